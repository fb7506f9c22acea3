/*
 * Hands the recorded quads to the program beside this one in a text file, and reads its frame
 * times back from its output.
 */
#include "bare_program.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "program.h"

namespace tilegrove::bench {

BareProgram::BareProgram(const std::vector<Quads>& frames) {
  std::ofstream file(file_);
  for (const Quads& quads : frames) {
    file << quads.size() << '\n';
    for (const auto [x, y, w, h] : quads) file << x << ' ' << y << ' ' << w << ' ' << h << '\n';
  }
}

std::vector<std::string> BareProgram::Command() const { return {Sibling("tilegrove-bare"), file_}; }

BareProgram::Result BareProgram::Run() const {
  const Program program(Command());
  std::istringstream output(program.Output());
  // The program closes its output after the last time but keeps running, so once all of it has
  // been read there is still a process whose peak can be asked for.
  return {{std::istream_iterator<double>(output), {}}, PeakMemory(program.id())};
}

}  // namespace tilegrove::bench

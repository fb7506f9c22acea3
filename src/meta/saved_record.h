// Reads a JSON record from the preferences without trusting it: each good value is taken, and each
// bad one leaves what was there and is reported.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/store/preferences.h"
#include "shell/progress.h"

namespace tilegrove {

class SavedRecord {
 public:
  SavedRecord(const Preferences& preferences, std::string key);

  // The list keeps its own length.
  void Read(const char* field, Flags& flags) const;
  void Read(const char* field, std::size_t& index, std::size_t largest) const;

 private:
  const nlohmann::json* Field(const char* field) const;

  const Preferences& preferences_;
  std::string key_;
  nlohmann::json record_;  // Null if there is none to read.
};

}  // namespace tilegrove

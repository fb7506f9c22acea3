/*
 * Damages a private copy of the shipped assets, one file at a time, and checks how the fault is
 * reported. Apply puts the last damaged file right, then runs a Damage, a function from a file's
 * bytes to new bytes or to nothing, over the next one. From there a test takes one of two roads:
 * Complaint runs the content check in this process and gives the error's text, while
 * StartAndExpectFailure runs a copy of the real program in a child process and gives what it wrote
 * to stderr. Both work on the same assets directory, so the damage must come before either call.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "driver/temporary_directory.h"
#include "platform/system/system.h"
#include "setup/content/content_check.h"

namespace tilegrove {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace fs = std::filesystem;

constexpr const char* kLanguageFile = "text/en/language.xml";
constexpr const char* kMapFile = "data/challenge_map.json";
constexpr const char* kSettingsFile = "data/settings.json";

// Gives a file's new contents, or nothing to remove it.
using Damage = std::function<std::optional<std::string>(std::string bytes)>;

Damage Remove() {
  return [](const std::string& /*bytes*/) { return std::nullopt; };
}

// The length is rounded down, so a file of 7 bytes keeps its first 3.
Damage CutInHalf() {
  return [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); };
}

// From the first `from` to the end of the first `through` at or after it.
Damage Replace(const std::string& from, const std::string& through, const std::string& with) {
  // If `from` does not occur, start is npos and replace throws std::out_of_range, so a case whose
  // text has vanished from the asset fails loudly instead of testing an undamaged file. Otherwise
  // the count reaches from start to the end of `through`: with "<hint>" and "</hint>" the first
  // hint goes, tags and all.
  return [=](std::string bytes) {
    const std::size_t start = bytes.find(from);
    return bytes.replace(start, bytes.find(through, start) + through.size() - start, with);
  };
}

// The search for the end begins at the start already found, so it meets the same occurrence, and
// just the first `text` in the file is replaced.
Damage Replace(const std::string& text, const std::string& with) {
  return Replace(text, text, with);
}

// Takes raw JSON text, quotes included, so that a caller can also pass an unquoted or unfinished
// value. The old value is cut up to the next comma, which is then put back to keep the rest of the
// object as it was.
Damage SetKey(const std::string& json) {
  return Replace(R"("advert_application_key")", ",", R"("advert_application_key": )" + json + ",");
}

// A private copy of the assets, beside which a copy of the program can be started.
class BadAssets : public testing::Test {
 protected:
  // The paths are members with initialisers, so they are ready before this body runs.
  BadAssets() { fs::copy(fs::canonical(shipped_), assets_, fs::copy_options::recursive); }

  // Undoes the damage before it.
  void Apply(const std::string& file, const Damage& damage) {
    // Empty until the first call. Copying the shipped file back mends altered contents and brings
    // back a removed file alike, so faults do not pile up from case to case.
    if (!damaged_.empty())
      fs::copy_file(shipped_ / damaged_, assets_ / damaged_, fs::copy_options::overwrite_existing);
    damaged_ = file;
    // The bytes must be read before the file is removed. If the damage gives nothing, the removal
    // is all that happens.
    const std::optional<std::string> bytes = damage(ReadAssetFile(assets_ / file));
    fs::remove(assets_ / file);
    if (bytes) std::ofstream(assets_ / file, std::ios::binary) << *bytes;
  }

  // Gives an empty text if the check passes. An exception of another type is not caught here and
  // so fails the test.
  std::string Complaint() const {
    try {
      CheckContent(Content(assets_));
      return "";
    } catch (const AssetError& error) {
      return error.what();
    }
  }

  // With no display. Gives what it wrote to stderr.
  std::string StartAndExpectFailure() const {
    const fs::path& home = directory_.path();
    // The program goes beside the directory named "assets". A test may call this several times,
    // hence skip_existing.
    fs::copy_file(shipped_.parent_path() / "tilegrove", home / "tilegrove",
                  fs::copy_options::skip_existing);
    // Runs in the child process that EXPECT_EXIT makes, so the redirected stderr and the alarm
    // leave the test itself alone. The environment holds nothing but XDG_DATA_HOME, so no display
    // variable of the caller's reaches the program. As creat empties the file, it holds the latest
    // run's output alone. execle returns only if it fails, and then the expected exit does not
    // come about.
    const auto start = [&] {
      const std::string program = home / "tilegrove";
      std::string data = "XDG_DATA_HOME=" + (home / "data").string();
      const std::array<char*, 2> environment = {data.data(), nullptr};
      dup2(creat((home / "stderr").c_str(), S_IRWXU), STDERR_FILENO);
      alarm(60);  // Ends it, should it find a display after all.
      execle(program.c_str(), program.c_str(), nullptr, environment.data());
    };
    // The pattern is empty because stderr goes to the file, which is read below. An end by the
    // alarm's signal is no exit with a code, so it fails here.
    EXPECT_EXIT(start(), testing::ExitedWithCode(EXIT_FAILURE), "");
    EXPECT_FALSE(fs::exists(home / "data/tilegrove/preferences.db"))
        << "a failed start must not use up the game's intro";
    std::string errors = ReadAssetFile(home / "stderr");
    // The whole output has to match: one line with the program's name in front, some text, and a
    // line break at the end.
    EXPECT_THAT(errors, testing::MatchesRegex("tilegrove: [^\n]+\n"));
    return errors;
  }

  const fs::path shipped_ = AssetDirectory("tilegrove");
  TemporaryDirectory directory_;
  // Built from directory_, so it must be declared after it.
  const fs::path assets_ = directory_.path() / "assets";
  std::string damaged_;
};

TEST_F(BadAssets, EachFaultGivesOneLineThatNamesTheFileAndThePlace) {
  struct Case {
    std::string file;
    Damage damage;
    std::string says;
  };
  // Damage is kept small, so that the file still passes the checks that come before the one meant.
  // Dropping "0, " from the prices leaves one too few of the 10, and 3 difficulties from 35 would
  // run to 37, past the limit of 36.
  const std::vector<Case> cases = {
      {"art/tutorial_13.svg", Remove(), "missing"},
      {"art/coin.svg", CutInHalf(), "not an SVG picture"},
      {"art/coin.svg", Replace(" width=", " girth="), "a width and a height"},
      {"sound/wheel.wav", Remove(), "missing"},
      {"sound/wheel.wav", CutInHalf(), "not a whole"},
      {"sound/wheel.wav", Replace("RIFF", "OggS"), "WAV"},

      {"text/ru/tutorial.xml", Remove(), "missing"},
      {"text/ru/tutorial.xml", Replace("<description>", "</description>", ""),
       "/tutorial/page needs at least 2 children"},
      {kLanguageFile, CutInHalf(), "malformed XML at byte"},
      {kLanguageFile, Replace("<hints>", "</hints>", ""), "/MySerialize lacks the element <hints>"},
      {kLanguageFile, Replace("<shop>\n", "</shop>", ""), "/MySerialize lacks the element <shop>"},
      {kLanguageFile, Replace("<hint>", "</hint>", ""),
       "/MySerialize/hints needs at least 6 children"},
      {kLanguageFile, Replace("<level>", "</level>", ""),
       "/story_part_1_levels needs at least 10 children"},
      {kLanguageFile, Replace(R"(task="5")", R"(task="5th")"),
       R"(/event/task needs a whole number in "task")"},
      {kLanguageFile, Replace(R"(reward=")", R"(reward="-)"), "/event/task has a negative reward"},
      {kLanguageFile, Replace(R"("completed")", R"("active")"),
       "/MySerialize/event needs 5 events"},
      {"text/en/game_intro.xml", Replace("<?xml", "?>", ""), "XML declaration"},
      {"text/en/story_intro.xml", Replace("<intro>", "</intro>", "<intro/>"),
       "/intro needs at least 1"},
      {"text/en/dialogs_end.xml", Replace(R"(hero_num=")", R"(hero_num="9)"),
       "/phrase names a hero who has no portrait"},
      {"text/en/dialogs_begin.xml", Replace("hero_name=", "name="),
       R"(/phrase lacks the attribute "hero_name")"},

      {"data/prices.json", Remove(), "missing"},
      {"data/prices.json", CutInHalf(), "malformed JSON at byte"},
      {"data/prices.json", Replace("boosters", "busters"), R"("boosters" is missing)"},
      {"data/prices.json", Replace("[0, ", "["), "needs 10 story_levels"},
      {"data/prices.json", Replace("[5,", "[-5,"), R"("roulette_prizes" takes whole numbers)"},
      {"data/shapes.json", Replace(R"("##")", R"("###")"), "shape 1: is not drawn as"},
      {"data/shapes.json", Replace(R"("angle": 90)", R"("angle": "90")"),
       R"(shape 2: "angle" takes)"},
      {kMapFile, Replace(R"("mode": 6)", R"("mode": 4)"),
       "story level 0: slot 2: mode 4 is not a story mode"},
      {kMapFile, Replace(R"({"mode": 10)", "},", ""), "story level 1: needs 7 slots"},
      {kMapFile, Replace(R"(Begin": 1)", R"(Begin": 35)"),
       "mode 2 has difficulties 1 to 36, not 3 from 35"},
      {kMapFile, Replace(R"(Begin": 1)", R"(Begin": 0)"),
       "mode 2 has difficulties 1 to 36, not 3 from 0"},
      {"data/pictures.json", Replace("FFCBB", R"(FF\nCBB)"),
       "picture 1: needs 5 letters in each row"},
      {"data/pictures.json", Replace("CCDDD", "BCDDD"),
       "picture 0: has a piece that is none of the game's shapes"},
      {kSettingsFile, Replace(R"("classic")", "7"), R"("leaderboard_id" takes a text)"},
  };
  // The undamaged copy must pass first, or a complaint below might have nothing to do with the
  // damage.
  EXPECT_EQ(Complaint(), "");
  for (const auto& [file, damage, says] : cases) {
    Apply(file, damage);
    EXPECT_THAT(Complaint(), AllOf(StartsWith((assets_ / file).string() + ": "), HasSubstr(says),
                                   Not(HasSubstr("\n"))));
  }
}

TEST_F(BadAssets, ABadApplicationKeyIsRefusedWithoutBeingRepeated) {
  // 15 characters and 33 zeros make 48, all of them hexadecimal digits. This form has to be
  // accepted before the spoilt ones mean anything.
  const std::string key = "4242e4242abcdef" + std::string(33, '0');
  Apply(kSettingsFile, SetKey('"' + key + '"'));
  EXPECT_EQ(Complaint(), "");
  // In turn: one digit too many, a letter that is no hexadecimal digit, a missing closing quote,
  // no quotes at all, and the key inside a list.
  for (const std::string& json :
       {'"' + key + "0\"", "\"G" + key.substr(1) + '"', '"' + key, key, "[\"" + key + "\"]"}) {
    Apply(kSettingsFile, SetKey(json));
    // "e4242" stands near the front of the key and is left intact in all five variants, so a
    // message that quotes the value, even in part, would show it.
    EXPECT_THAT(Complaint(), AllOf(HasSubstr(kSettingsFile), Not(HasSubstr("e4242")))) << json;
  }
}

TEST_F(BadAssets, TheProgramSaysInOneLineWhatKeepsItFromStarting) {
  // With whole assets the missing display is what stops the program. It is missing in the later
  // starts too, so those also show that a fault in the assets is reported ahead of it.
  EXPECT_THAT(StartAndExpectFailure(), HasSubstr("no display"));
  Apply(kSettingsFile, Replace("/usr/share", "/nowhere"));
  EXPECT_THAT(StartAndExpectFailure(), AllOf(HasSubstr("/nowhere"), HasSubstr("fonts-comfortaa")));
  Apply(kLanguageFile, Replace("<level>", "</level>", ""));
  EXPECT_THAT(StartAndExpectFailure(),
              AllOf(HasSubstr(kLanguageFile), HasSubstr("story_part_1_levels")));
  // Comes last, since Apply needs the directory to put files back into.
  fs::remove_all(assets_);
  EXPECT_THAT(StartAndExpectFailure(), HasSubstr("the assets are neither in"));
}

}  // namespace
}  // namespace tilegrove

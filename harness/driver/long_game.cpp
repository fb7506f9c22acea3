/*
 * Builds an SQLite store by saving to it many times over, and copies the file's bytes after chosen
 * saves. The saves share one prepared statement and run inside an open transaction, which is
 * committed and merged into the file before each copy and then begun anew. Keys are picked by a
 * seeded generator, so the same settings repeat the same saves.
 */
#include "driver/long_game.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tilegrove {
namespace {

class Store {
 public:
  Store(const std::filesystem::path& file, std::size_t page_size) {
    sqlite3* opened = nullptr;
    sqlite3_open(file.c_str(), &opened);
    handle_.reset(opened);
    // Only a store that has no table yet takes the size.
    Run(("PRAGMA page_size=" + std::to_string(page_size)).c_str());
    // This has to follow the page size, which can no longer change in WAL mode. The table must
    // exist before the statement below is prepared against it.
    Run("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;"
        "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY, value)");
    sqlite3_stmt* prepared = nullptr;
    // Replacing deletes the old row and inserts a new one: with three keys in rows 1 to 3, saving
    // the first again moves it to row 4.
    Check(sqlite3_prepare_v2(handle_.get(),
                             "INSERT OR REPLACE INTO preferences(key, value) VALUES(?, ?)", -1,
                             &prepared, nullptr));
    insert_.reset(prepared);
  }

  void Run(const char* sql) { Check(sqlite3_exec(handle_.get(), sql, nullptr, nullptr, nullptr)); }

  // In the order of the keys, as the game writes them.
  void Save(const PreferenceMap& written) {
    for (const auto& [key, value] : written) {
      sqlite3_bind_text(insert_.get(), 1, key.data(), static_cast<int>(key.size()),
                        SQLITE_TRANSIENT);
      if (const auto* text = std::get_if<std::string>(&value)) {
        sqlite3_bind_text(insert_.get(), 2, text->data(), static_cast<int>(text->size()),
                          SQLITE_TRANSIENT);
      } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(insert_.get(), 2, *number);
      } else {
        // Bindings survive a reset, so without this the value of the key before would be written
        // again.
        sqlite3_bind_null(insert_.get(), 2);
      }
      if (sqlite3_step(insert_.get()) != SQLITE_DONE) Check(sqlite3_errcode(handle_.get()));
      // A statement that has been stepped takes no new bindings until it is reset.
      sqlite3_reset(insert_.get());
    }
  }

 private:
  void Check(int code) const {
    if (code != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(handle_.get()));
  }

  // Declared before the statement so that it is destroyed after it: `sqlite3_close` refuses while
  // a statement is still open.
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> handle_{nullptr, sqlite3_close};
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> insert_{nullptr, sqlite3_finalize};
};

std::string Bytes(const std::filesystem::path& file) {
  std::ostringstream bytes;
  bytes << std::ifstream(file, std::ios::binary).rdbuf();
  return bytes.str();
}

}  // namespace

std::map<int, std::string> PlayLongGame(const std::filesystem::path& file, const LongGame& game) {
  std::filesystem::create_directories(file.parent_path());
  std::mt19937 random(game.seed);
  PreferenceMap first = game.first;
  std::vector<std::string> challenges;
  for (int key = 0; key < game.keys; ++key) {
    const std::string name =
        "story_progress_p0_l" + std::to_string(key % 10) + "_m" + std::to_string(key) + "_c0";
    // Mixes text and numbers: key 12 stores "True" under `story_progress_p0_l2_m12_c0`, and key 13
    // stores the number 13 under `story_progress_p0_l3_m13_c0`.
    first[name] = key % 3 == 0 ? PreferenceValue("True") : PreferenceValue(std::int64_t{key});
    challenges.push_back(name);
  }
  std::ranges::sort(challenges);
  std::map<int, std::string> stood;
  Store store(file, game.page_size);
  store.Run("BEGIN");
  store.Save(first);
  for (int save = 1; save <= game.saves; ++save) {
    PreferenceMap written{{"coins", std::int64_t{save}}};
    for (int change = 0; change < 3; ++change) {
      // Needs at least one challenge. The same one can be picked twice, and a save then writes
      // fewer than three.
      written[challenges[random() % challenges.size()]] = std::int64_t{save};
    }
    store.Save(written);
    if (game.seen.contains(save)) {
      // A checkpoint cannot run inside the open transaction, so the commit comes first. Until the
      // log is merged, the file alone would lack the latest saves.
      store.Run("COMMIT; PRAGMA wal_checkpoint(TRUNCATE); BEGIN");
      stood[save] = Bytes(file);
    }
  }
  // Brings in the saves made after the last copy.
  store.Run("COMMIT; PRAGMA wal_checkpoint(TRUNCATE)");
  return stood;
}

}  // namespace tilegrove

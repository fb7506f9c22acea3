// The key-value store that holds everything the game remembers. A write can be read back at once;
// `Commit` saves all writes since the last one together, or none of them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/system/log.h"

namespace tilegrove {

// The empty state stands for a stored value of a type that the game never writes.
using PreferenceValue = std::variant<std::monostate, std::int64_t, std::string>;
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

struct PreferenceChanges {
  bool erase_all_first = false;
  PreferenceMap written;
};

class PreferenceStorage {
 public:
  virtual ~PreferenceStorage() = default;

  // Empty if there may be values that cannot be had now. Saving would then write over them.
  virtual std::optional<PreferenceMap> Load() = 0;
  // False if nothing was saved; the same changes, and any since, will be offered again.
  virtual bool Save(const PreferenceChanges& changes) = 0;
  // False once a load has found that this run must write nothing, though it gave values.
  virtual bool SavesThisRun() const { return true; }
};

class Preferences {
 public:
  // How soon `Commit` should be called again while something is unsaved.
  static constexpr std::chrono::microseconds kRetryPeriod = std::chrono::seconds(2);

  // Without storage, or if it cannot be loaded or written, the values last only as long as this
  // object.
  explicit Preferences(Log debug_log, std::unique_ptr<PreferenceStorage> storage = nullptr);

  bool Has(const std::string& key) const { return values_.contains(key); }
  // Empty for a missing key and, with a debug line, for a value of another kind.
  std::optional<int> GetCount(const std::string& key) const;  // An integer, not negative.
  std::optional<std::string> GetString(const std::string& key) const;
  std::optional<bool> GetFlag(const std::string& key) const;
  // Flag i from the key `prefix` + i, where there is a good one.
  void LoadFlags(const std::string& prefix, std::vector<bool>& flags) const;
  // For readers with further demands on a value.
  void ReportBadValue(const std::string& key) const;

  void SetInt(const std::string& key, int value) { Set(key, std::int64_t{value}); }
  void SetString(const std::string& key, std::string value) { Set(key, std::move(value)); }
  // Stored as the text "True" or "False".
  void SetFlag(const std::string& key, bool value);
  void DeleteAll();

  void Commit();
  bool IsSaved() const { return !unsaved_.erase_all_first && unsaved_.written.empty(); }
  const PreferenceMap& values() const { return values_; }

 private:
  template <class T>
  const T* Find(const std::string& key) const;
  void Set(const std::string& key, PreferenceValue value);

  Log debug_log_;
  std::unique_ptr<PreferenceStorage> storage_;
  PreferenceMap values_;
  PreferenceChanges unsaved_;
};

}  // namespace tilegrove

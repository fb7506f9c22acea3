/*
 * Answers reads from `values_` in memory and gathers writes in `unsaved_` until `Commit` offers
 * them to the storage. Getters check a value's type and range, and report a bad one instead of
 * failing.
 */
#include "platform/store/preferences.h"

#include <utility>

namespace tilegrove {
namespace {

constexpr const char* kTrue = "True";
constexpr const char* kFalse = "False";

}  // namespace

Preferences::Preferences(Log debug_log, std::unique_ptr<PreferenceStorage> storage)
    : debug_log_(std::move(debug_log)), storage_(std::move(storage)) {
  std::optional<PreferenceMap> loaded = storage_ ? storage_->Load() : std::nullopt;
  if (loaded) values_ = std::move(*loaded);
  // `loaded` still counts as full after the move above, and is empty without storage, so
  // `storage_` is never used while null.
  if (!loaded || !storage_->SavesThisRun()) storage_.reset();
}

template <class T>
const T* Preferences::Find(const std::string& key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return nullptr;
  const T* value = std::get_if<T>(&found->second);
  if (value == nullptr) ReportBadValue(key);
  return value;
}

std::optional<int> Preferences::GetCount(const std::string& key) const {
  const auto* value = Find<std::int64_t>(key);
  if (value == nullptr) return std::nullopt;
  // 3000000000, say, fits the stored 64 bits but not a 32-bit `int`, and is reported.
  if (*value >= 0 && std::in_range<int>(*value)) return static_cast<int>(*value);
  ReportBadValue(key);
  return std::nullopt;
}

std::optional<std::string> Preferences::GetString(const std::string& key) const {
  const auto* value = Find<std::string>(key);
  return value != nullptr ? std::optional(*value) : std::nullopt;
}

std::optional<bool> Preferences::GetFlag(const std::string& key) const {
  const auto* value = Find<std::string>(key);
  if (value == nullptr) return std::nullopt;
  // The match is exact: "true" is a bad value.
  if (*value == kTrue || *value == kFalse) return *value == kTrue;
  ReportBadValue(key);
  return std::nullopt;
}

void Preferences::LoadFlags(const std::string& prefix, std::vector<bool>& flags) const {
  for (std::size_t i = 0; i < flags.size(); ++i) {
    // Flags without a good stored value keep what the caller put there.
    if (const std::optional<bool> stored = GetFlag(prefix + std::to_string(i))) flags[i] = *stored;
  }
}

void Preferences::ReportBadValue(const std::string& key) const {
  debug_log_("Ignoring a bad saved value in \"" + key + "\"");
}

void Preferences::SetFlag(const std::string& key, bool value) {
  SetString(key, value ? kTrue : kFalse);
}

void Preferences::DeleteAll() {
  values_.clear();
  // Also drops writes not yet saved, which the erase would undo; later ones are gathered to follow
  // it.
  unsaved_ = {.erase_all_first = true};
}

void Preferences::Commit() {
  // A failed save keeps the changes for the next call. Without storage they are simply forgotten,
  // so that `IsSaved` turns true.
  if (!IsSaved() && (!storage_ || storage_->Save(unsaved_))) unsaved_ = {};
}

void Preferences::Set(const std::string& key, PreferenceValue value) {
  // A missing key starts in the empty state, which differs from any number or text, so its first
  // write is recorded even if it is 0.
  PreferenceValue& current = values_[key];
  if (current == value) return;
  current = value;
  unsaved_.written[key] = std::move(value);
}

}  // namespace tilegrove

/*
 * Parses a stored record once, then hands out its fields one by one into values the caller has
 * already filled with defaults. Whatever is missing or unfit leaves the default in place.
 */
#include "meta/saved_record.h"

namespace tilegrove {

SavedRecord::SavedRecord(const Preferences& preferences, std::string key)
    : preferences_(preferences), key_(std::move(key)) {
  const std::optional<std::string> text = preferences_.GetString(key_);
  if (!text) return;
  // Without exceptions, broken text yields a discarded value, which is not an object and so takes
  // the same path as a stray list or number.
  record_ = nlohmann::json::parse(*text, /*cb=*/nullptr, /*allow_exceptions=*/false);
  if (record_.is_object()) return;
  // Null makes `Field` return early, so a broken record is reported once and not again for each
  // field.
  record_ = nullptr;
  preferences_.ReportBadValue(key_);
}

void SavedRecord::Read(const char* field, Flags& flags) const {
  const nlohmann::json* stored = Field(field);
  if (stored == nullptr) return;
  bool sound = stored->is_array() && stored->size() == flags.size();
  // Takes what it can: for three flags, a stored [true, 5] sets the first, leaves the other two
  // and is reported once.
  for (std::size_t i = 0; stored->is_array() && i < std::min(flags.size(), stored->size()); ++i) {
    const nlohmann::json& entry = (*stored)[i];
    if (entry.is_boolean()) {
      flags[i] = entry.get<bool>();
    } else {
      sound = false;
    }
  }
  if (!sound) preferences_.ReportBadValue(key_);
}

void SavedRecord::Read(const char* field, std::size_t& index, std::size_t largest) const {
  const nlohmann::json* stored = Field(field);
  if (stored == nullptr) return;
  // Negative numbers and fractions are refused; `largest` itself is accepted.
  if (stored->is_number_unsigned() && stored->get<std::size_t>() <= largest) {
    index = stored->get<std::size_t>();
  } else {
    preferences_.ReportBadValue(key_);
  }
}

const nlohmann::json* SavedRecord::Field(const char* field) const {
  // No record at all is normal and goes unreported, but a record that lacks a field is reported.
  if (record_.is_null()) return nullptr;
  const auto found = record_.find(field);
  if (found != record_.end()) return &*found;
  preferences_.ReportBadValue(key_);
  return nullptr;
}

}  // namespace tilegrove

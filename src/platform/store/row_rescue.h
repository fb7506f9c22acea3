// What a damaged store still gives: every row of its table that SQLite returns when asked for it by
// its rowid, however many pages of the table and of the index of keys cannot be read.
#pragma once

#include "platform/store/sqlite_database.h"

namespace tilegrove {

PreferenceMap RescueRows(Database& database);

}  // namespace tilegrove

// The Croatian case-insensitive collation of the case-insensitive keys' text columns.
#pragma once

struct sqlite3;

namespace kalvion::store {

// The collation's name in the schema. Tools that write the tables must register a collation of
// this name (see docs/schema.md).
inline constexpr const char* CollationName = "KV_HR_CI";

// Registers the collation on one connection: Croatian alphabetical order ("č" after "c", "ć"
// after "č", "dž" and "đ" after "d", "š" after "s", "ž" after "z"), letter case ignored. The
// collator belongs to the connection and is released with it. False when SQLite refused.
bool registerCollation(sqlite3* db);

} // namespace kalvion::store

// The upgrade of an existing file's activity log to the shape the file keeps it in now: its
// numbers as the table's row ids (schema.h, rowIdField).
#pragma once

#include "connection.h"

#include <QSet>
#include <QString>

namespace kalvion::store {

// Whether the file's log needs the upgrade: a log table of an older version (a counter of its
// own, an index of its numbers), or, in a file of an earlier schema version (`behind`), rows
// whose row id is not their number. A file of this version is written only by this version's
// log writer, restore and copy-from, which give every record its number as its row id, so its
// rows are not looked at. `present` holds the names of the file's objects (upper case). False,
// with the connection's lastError(), when the file cannot be read.
bool logUpgradeNeeded(Connection& c, const QSet<QString>& present, bool behind, bool& needed);

// Whether some record of the file's log has a row id that is not its number (the file reads
// in the current shape). False, with the connection's lastError(), when it cannot be read.
bool logRowIdsDiffer(Connection& c, bool& differ);

// Rebuilds the log table with every record, its revision and chain value unchanged and its
// number as its row id, with the log's indexes and trigger; inside the caller's write
// transaction. False, with the connection's lastError(), when it cannot (two records with one
// number): nothing is then changed once the caller rolls back.
bool upgradeLog(Connection& c);

} // namespace kalvion::store

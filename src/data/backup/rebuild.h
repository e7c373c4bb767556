// A restore takes a copy's rows, never its schema: the restored file is built fresh from the
// schema the dictionary derives (tables, indexes, triggers), and the rows of the program's
// tables are carried over column by column. Whatever else a copy holds (a trigger or a view
// someone added, a table of another program, an own object redefined under its name, the copy's
// stamp GGKOPIJA) stays behind, so nothing of it can run in the restored data.
#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace kalvion::backup {

class SqliteFile;

// The objects of `copy` the program does not create, as "okidač X (GGLOG)", "pogled Y", …
QStringList foreignObjects(sqlite3* copy);

// Writes the program's schema into `dest` (open for writing, empty) and the rows of every table
// of `copy` into it, in one step without a journal (safe only for a new file under a temporary
// name, see SqliteFile::copyFrom). False, with `error`, when a row does not fit the schema.
bool rebuildFromRows(sqlite3* copy, SqliteFile& dest, QString& error);

} // namespace kalvion::backup

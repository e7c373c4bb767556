// Guarding the database file: whether it can be written, whether it is sound, and what this
// process already knows about it. A damaged file is opened for reading at most and never written.
#pragma once

#include "error.h"

#include <QString>

struct sqlite3;

namespace kalvion::store {

// Up to this many pages (48 MiB of 4 KiB pages) the check at open is SQLite's full
// integrity_check, which also compares every index with its table; a file of 100,000 consents and
// the other registers has about 10,000 pages and is checked in about 0.7 s. A larger file gets
// the quick_check, about ten times faster, which checks the pages but not the index contents.
inline constexpr qint64 FullCheckPages = 12288;

// True when SQLite can write the file: the file and its folder (where the write-ahead log and
// its shared-memory file are kept) are writable.
bool writable(const QString& file);

// True when a write-ahead log or a rollback journal lies next to `file`: a program writes it,
// or one that wrote it ended before it had finished.
bool hasJournal(const QString& file);

struct IntegrityResult
{
    bool checked = false; // false: the check could not run (error tells why)
    bool sound = false;
    QString problem; // SQLite's first finding when the file is damaged
    StoreError error;
};

// Runs the check at open on `db` (full or quick by the page count).
IntegrityResult checkIntegrity(sqlite3* db);

// What this process knows about a file, by its absolute path: each file is checked once, by the
// first connection that opens it; a file found damaged stays damaged for every later connection.
enum class FileState { Unchecked, Sound, Damaged };
FileState knownState(const QString& file);
void remember(const QString& file, FileState state);

} // namespace kalvion::store

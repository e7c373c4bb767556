// Guarding the database file: whether it can be written, whether it is sound, and what this
// process already knows about it. A damaged file is opened for reading at most and never written.
#pragma once

#include "error.h"

#include <QObject>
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

// SQLite's finding of a check, for a message: one damaged page alone can give a line for each of
// its cells, and a message must fit on the screen. The first three lines, then the count of all.
QString shortFinding(const QString& finding);

// Runs the check at open on `db` (full or quick by the page count).
IntegrityResult checkIntegrity(sqlite3* db);

// What this process knows about a file, by its absolute path: each file is checked once, for the
// first connection that opens it; a file found damaged stays damaged for every later connection.
// Checking: the check runs on a worker thread (startCheck); it is not known yet.
enum class FileState { Unchecked, Checking, Sound, Damaged };
FileState knownState(const QString& file);
// `problem`: SQLite's finding on a damaged file.
void remember(const QString& file, FileState state, const QString& problem = {});
// SQLite's finding on a file found damaged (empty for any other).
QString damageFinding(const QString& file);
// True for the first caller after `file` was found damaged: that caller tells the user, so the
// user is told once per run whichever window meets the damage first.
bool claimDamageNotice(const QString& file);

// Where the first connection on a file has its check: before it is used (the default, and
// what the tools keep), or on a worker thread while the connection is used for reading (the
// program, whose first window then shows at once). Writes wait for the check either way.
void setCheckInBackground(bool on);
bool checkInBackground();

// Starts the check of `file` on a worker thread, on a connection of its own that only reads
// (`unchanging`: read as on a read-only medium, without locks and without the journal files a
// reading connection would otherwise leave in the folder); the file is Checking until it ends.
// False when the file is being checked, or its state is known.
bool startCheck(const QString& file, bool unchanging);
// Waits at most `ms` milliseconds (-1: until it ends) for a check that runs; the state then.
FileState awaitCheck(const QString& file, int ms);
// Why the last check of `file` could not run (a check that ran has no error).
StoreError checkError(const QString& file);
// Stops the checks that run (the run ends); a stopped check leaves its file Unchecked.
void stopChecks();

// Tells of each check's end (checked(file), emitted on the worker thread: a receiver on another
// thread gets it queued, after the file's state is known).
class CheckEvents : public QObject
{
    Q_OBJECT
signals:
    void checked(const QString& file);
};
CheckEvents& checkEvents();

// Called with true before a store on the GUI thread starts to wait for a check and with false
// when it stops waiting (the program shows a busy cursor meanwhile); none by default.
using CheckWaitIndicator = void (*)(bool waiting);
void setCheckWaitIndicator(CheckWaitIndicator indicator);
CheckWaitIndicator checkWaitIndicator();

} // namespace kalvion::store

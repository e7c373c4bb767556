// The store's errors as the messages report them.
#pragma once

#include "../messages/messages.h"

#include <QString>

class QSqlError;
struct sqlite3;

namespace kalvion::store {

// The store's errors are told in SQLite's result codes whatever the back-end: the server
// back-end translates its own conditions to these (see docs/schema.md), so that every message
// is chosen the same way. The values are SQLite's.
namespace ErrorCode {
inline constexpr int Error = 1;
inline constexpr int Perm = 3;
inline constexpr int Abort = 4;
inline constexpr int Busy = 5;
inline constexpr int ReadOnly = 8;
inline constexpr int Corrupt = 11;
inline constexpr int CantOpen = 14;
inline constexpr int Constraint = 19;
inline constexpr int Misuse = 21;
inline constexpr int Auth = 23;
inline constexpr int NotADb = 26;
inline constexpr int ConstraintUnique = Constraint | (8 << 8);
} // namespace ErrorCode

struct StoreError
{
    int code = 0;            // SQLite's primary result code; 0 when there was no error
    int extended = 0;        // SQLite's extended result code
    QString text;            // SQLite's own text
    bool fromDriver = false; // the failure came from Qt's driver, not from SQLite
    // The server back-end's words for one of the server's common failures (pg_errors.h); the
    // messages show it in place of their text, with `text` as the detail.
    QString notice;

    bool failed() const { return code != 0 || fromDriver; }
    bool busy() const;     // a lock held by another connection past the wait
    bool readOnly() const; // the file (or its folder) can only be read
    bool denied() const;   // the operating system denied access
    bool unique() const;   // a unique key would be duplicated
    bool notDatabase() const;

    // %File and %ErrorText for a message about `fileLabel`.
    MessageArgs args(const QString& fileLabel) const;
};

// The message for a write that failed with `e`: Poruka24 when the lock was held past the wait,
// Poruka32 when the file can only be read, Poruka2 when access is denied, else `otherwise`.
int writeFailureMessage(const StoreError& e, int otherwise);

StoreError fromQt(const QSqlError& error);
// The connection's last error, read from SQLite itself.
StoreError fromHandle(sqlite3* db);
// An error the data layer states itself (e.g. the file cannot be read), in the same form.
StoreError ownError(int code, const QString& text);

} // namespace kalvion::store

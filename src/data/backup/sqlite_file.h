// A plain SQLite connection on a copy (not a store connection: no schema is made, nothing is
// primed), closed with the object.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct sqlite3;

namespace kalvion::backup {

class SqliteFile
{
public:
    SqliteFile() = default;
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Opens an existing file for reading only; with `followLinks` false a link at the name is
    // refused.
    bool openForReading(const QString& file, bool followLinks = true);
    // Opens a data file for reading its own bytes only: its write-ahead log is not read and no
    // lock is taken, so what is read is the file as it stands; for a caller who holds it still.
    bool openFileOnly(const QString& file);
    // Opens an existing (possibly empty) file for writing; never creates one, never follows a
    // link at the name.
    bool openForWriting(const QString& file);
    void close();

    sqlite3* handle() const { return m_db; }
    QString error() const { return m_error; }

    // Writes every page of `source`, as its connection sees them now, into this file (open for
    // writing, empty) in one step, and leaves the file in rollback-journal mode: a file on its
    // own, not a part of the source's write-ahead log. The file is written without a journal
    // and without syncs, which is safe only for a new file under a temporary name that is
    // checked and synced before it takes its name (durable.h); half written, it is removed.
    bool copyFrom(sqlite3* source);
    // The same for pages already in the file (copied as bytes): written from now on without a
    // journal and without syncs, and out of the source's write-ahead log.
    bool writeUnguarded();
    bool leaveSourceLog();

    bool exec(const char* sql);
    // The first column of the first row, or nothing when the statement fails.
    std::optional<qint64> number(const QByteArray& sql);

private:
    bool open(const QString& file, int flags);
    sqlite3* m_db = nullptr;
    QString m_error;
};

} // namespace kalvion::backup

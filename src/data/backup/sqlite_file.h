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

    // Opens an existing file for reading only.
    bool openForReading(const QString& file);
    // Opens an existing (possibly empty) file for writing; never creates one.
    bool openForWriting(const QString& file);
    void close();

    sqlite3* handle() const { return m_db; }
    QString error() const { return m_error; }

    bool exec(const char* sql);
    // The first column of the first row, or nothing when the statement fails.
    std::optional<qint64> number(const QByteArray& sql);

private:
    bool open(const QString& file, int flags);
    sqlite3* m_db = nullptr;
    QString m_error;
};

} // namespace kalvion::backup

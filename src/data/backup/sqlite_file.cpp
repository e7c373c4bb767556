#include "sqlite_file.h"

#include <sqlite3.h>

namespace kalvion::backup {

SqliteFile::~SqliteFile()
{
    close();
}

void SqliteFile::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool SqliteFile::open(const QString& file, int flags)
{
    close();
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    return true;
}

bool SqliteFile::openForReading(const QString& file)
{
    return open(file, SQLITE_OPEN_READONLY);
}

bool SqliteFile::openForWriting(const QString& file)
{
    return open(file, SQLITE_OPEN_READWRITE);
}

bool SqliteFile::exec(const char* sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        m_error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::optional<qint64> SqliteFile::number(const QByteArray& sql)
{
    sqlite3_stmt* s = nullptr;
    std::optional<qint64> value;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        value = sqlite3_column_int64(s, 0);
    else
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_finalize(s);
    return value;
}

} // namespace kalvion::backup

/*
 * Wraps one SQLite connection, used to read a file or to fill a copy page by page. The public open
 * calls differ only in their flags and go through one private open, which drops the previous
 * connection first. copyFrom() turns off the journal and syncs, runs the online backup, then takes
 * the file out of write-ahead mode. Failures come back as false or an empty value, with the text
 * kept in m_error.
 */
#include "sqlite_file.h"

#include <QUrl>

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
        // A failed open usually still yields a handle that holds the message, so the text is read
        // before close() frees it.
        m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    return true;
}

bool SqliteFile::openForReading(const QString& file, bool followLinks)
{
    return open(file, SQLITE_OPEN_READONLY | (followLinks ? 0 : SQLITE_OPEN_NOFOLLOW));
}

bool SqliteFile::openFileOnly(const QString& file)
{
    QByteArray uri = QUrl::fromLocalFile(file).toEncoded();
    // toEncoded() has escaped a "?" in the file name, so this one starts the URI parameters.
    uri += "?immutable=1";
    return open(QString::fromUtf8(uri), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

bool SqliteFile::openForWriting(const QString& file)
{
    return open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
}

bool SqliteFile::writeUnguarded()
{
    // leaveSourceLog() reports an unexpected mode only while m_error is empty, so an old message
    // must not linger.
    m_error.clear();
    return exec("PRAGMA synchronous=OFF") && exec("PRAGMA journal_mode=OFF");
}

bool SqliteFile::copyFrom(sqlite3* source)
{
    if (!writeUnguarded())
        return false;
    // The new file takes the source's page size with its first page.
    sqlite3_backup* b = sqlite3_backup_init(m_db, "main", source, "main");
    if (!b) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    const int step = sqlite3_backup_step(b, -1);
    // Finishing frees the backup object whatever the step returned. After SQLITE_BUSY it can still
    // answer SQLITE_OK, so both results are checked.
    const int finish = sqlite3_backup_finish(b);
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errstr(step != SQLITE_DONE ? step : finish));
        return false;
    }
    return leaveSourceLog();
}

bool SqliteFile::leaveSourceLog()
{
    // The first page came with the source's mark of the write-ahead log; this turns it back.
    // The pragma answers with the mode it left the file in, which is not always the one asked.
    sqlite3_stmt* s = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=DELETE", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    else
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_finalize(s);
    // An answer of "wal" gives the error "journal_mode=wal" and false.
    if (mode != QLatin1String("delete") && m_error.isEmpty())
        m_error = QStringLiteral("journal_mode=%1").arg(mode);
    return mode == QLatin1String("delete");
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

// No row also gives nothing, while an SQL NULL reads as 0.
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

/*
 * Carries a copy's stamp between a CopyStamp in memory and the single row of GGKOPIJA, through
 * SQLite's C interface. stampOf only reads the source database, writeStamp then puts the result
 * into the copy, and readStamp gets it back. Writing and reading use the same ISO form with
 * milliseconds, so the moment survives the round trip.
 */
#include "copy_stamp.h"

#include "../activity/activity_log.h"

#include <sqlite3.h>

namespace kalvion::backup {

namespace {

QString columnText(sqlite3_stmt* s, int column)
{
    if (sqlite3_column_type(s, column) == SQLITE_NULL)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
}

} // namespace

QString stampText(const QDateTime& time)
{
    // The conversion to UTC gives the text its final Z: 16:30:12.345 at two hours ahead of UTC
    // becomes 14:30:12.345Z.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

CopyStamp stampOf(sqlite3* source, const QDateTime& moment)
{
    CopyStamp stamp;
    stamp.time = moment.toUTC();
    // The log's head, where the log has its chain column; otherwise the columns stay empty.
    const QByteArray sql = activity::lastRecordSql(store::Backend::Sqlite).toUtf8();
    sqlite3_stmt* s = nullptr;
    // A log without the chain column fails at prepare, so the step is skipped and the stamp keeps
    // only its time.
    if (sqlite3_prepare_v2(source, sql.constData(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        stamp.logNumber = sqlite3_column_int64(s, 0);
        stamp.logChain = columnText(s, 1);
    }
    sqlite3_finalize(s);
    return stamp;
}

bool writeStamp(sqlite3* copy, const CopyStamp& stamp, QString& error)
{
    const QByteArray create = QByteArrayLiteral("CREATE TABLE ") + StampTable +
                              QByteArrayLiteral(" (VRIJEME TEXT NOT NULL, LOGBROJ INTEGER, LOGLANAC TEXT)");
    const QByteArray insert = QByteArrayLiteral("INSERT INTO ") + StampTable +
                              QByteArrayLiteral(" (VRIJEME, LOGBROJ, LOGLANAC) VALUES (?, ?, ?)");
    sqlite3_stmt* s = nullptr;
    // The order matters: the insert can be prepared only once the table exists. A copy that
    // already has GGKOPIJA fails at the create.
    bool ok = sqlite3_exec(copy, create.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(copy, insert.constData(), -1, &s, nullptr) == SQLITE_OK;
    if (ok) {
        const QByteArray time = stampText(stamp.time).toUtf8();
        const QByteArray chain = stamp.logChain.toUtf8();
        sqlite3_bind_text(s, 1, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        // A parameter left unbound is stored as NULL, which readStamp turns back into an empty
        // value.
        if (stamp.logNumber)
            sqlite3_bind_int64(s, 2, *stamp.logNumber);
        if (!stamp.logChain.isEmpty())
            sqlite3_bind_text(s, 3, chain.constData(), int(chain.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    // Read before the finalize, which may replace the connection's message.
    if (!ok)
        error = QString::fromUtf8(sqlite3_errmsg(copy));
    sqlite3_finalize(s);
    return ok;
}

std::optional<CopyStamp> readStamp(sqlite3* copy)
{
    const QByteArray sql = QByteArrayLiteral("SELECT VRIJEME, LOGBROJ, LOGLANAC FROM ") + StampTable +
                           QByteArrayLiteral(" LIMIT 1");
    sqlite3_stmt* s = nullptr;
    std::optional<CopyStamp> stamp;
    if (sqlite3_prepare_v2(copy, sql.constData(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        CopyStamp read;
        read.time = QDateTime::fromString(columnText(s, 0), Qt::ISODateWithMs);
        if (sqlite3_column_type(s, 1) != SQLITE_NULL)
            read.logNumber = sqlite3_column_int64(s, 1);
        read.logChain = columnText(s, 2);
        // Without a valid time the log's number and chain are dropped too.
        if (read.time.isValid())
            stamp = read;
    }
    sqlite3_finalize(s);
    return stamp;
}

} // namespace kalvion::backup

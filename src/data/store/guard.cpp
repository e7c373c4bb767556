/*
 * Tells whether a database file can be written, whether a journal lies beside it and whether its
 * content is sound. checkIntegrity() counts the pages first and picks the full or the quick check
 * by that number. Results are kept per path through remember() and knownState(), which share one
 * table under a mutex, so connections of different threads can use them.
 */
#include "guard.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sqlite3.h>

namespace kalvion::store {

namespace {

QMutex statesLock;
QHash<QString, FileState>& states()
{
    static QHash<QString, FileState> s;
    return s;
}

qint64 pageCount(sqlite3* db, StoreError* error)
{
    sqlite3_stmt* s = nullptr;
    qint64 n = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    else
        *error = fromHandle(db);
    // Finalizing comes after fromHandle() has read the error; a statement that was never prepared
    // is null, which SQLite accepts here.
    sqlite3_finalize(s);
    return n;
}

} // namespace

bool writable(const QString& file)
{
    const QFileInfo info(file);
    return info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
}

bool hasJournal(const QString& file)
{
    return QFileInfo::exists(file + QStringLiteral("-wal")) ||
           QFileInfo::exists(file + QStringLiteral("-journal"));
}

IntegrityResult checkIntegrity(sqlite3* db)
{
    IntegrityResult r;
    const qint64 pages = pageCount(db, &r.error);
    if (pages < 0) {
        r.checked = r.error.notDatabase(); // a header SQLite cannot read is a damaged file
        r.problem = r.error.text;
        return r;
    }
    // A file of 12288 pages still gets the full check, one of 12289 the quick one. The argument 1
    // stops either at its first finding.
    const char* pragma = pages <= FullCheckPages ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)";
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, pragma, -1, &s, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        r.checked = true;
        r.problem = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        r.sound = r.problem == QLatin1String("ok");
        if (r.sound)
            r.problem.clear();
    } else {
        r.error = fromHandle(db);
        // The handle may hold no error although the call failed; the result code then supplies
        // code and text.
        if (r.error.code == 0)
            r.error = ownError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        // The check stopped on a page it could not read: that is its finding.
        r.checked = r.error.notDatabase();
        r.problem = r.error.text;
    }
    sqlite3_finalize(s);
    return r;
}

FileState knownState(const QString& file)
{
    QMutexLocker lock(&statesLock);
    return states().value(file, FileState::Unchecked);
}

void remember(const QString& file, FileState state)
{
    QMutexLocker lock(&statesLock);
    states().insert(file, state);
}

} // namespace kalvion::store

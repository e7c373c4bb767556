#include "sqlite_copy.h"

#include "../context.h"
#include "../dictionary.h"
#include "../private_files.h"
#include "sqlite_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace kalvion::backup {

namespace {

// Rows per table on the source connection (inside the snapshot of the copy).
std::optional<RowCounts> countRows(sqlite3* db)
{
    RowCounts rows;
    for (const TableDef* t : allTables()) {
        const QByteArray sql = QStringLiteral("SELECT count(*) FROM %1").arg(t->diskName).toUtf8();
        sqlite3_stmt* s = nullptr;
        std::optional<qint64> n;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        if (!n)
            return std::nullopt;
        rows.append({t->diskName, *n});
    }
    return rows;
}

void removeCopy(const QString& file)
{
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(file + suffix);
}

// Copies every page of `source` into `dest` in one step, so the copy is one snapshot of the
// source, and counts the source's rows in that same snapshot.
bool copyPages(sqlite3* source, sqlite3* dest, RowCounts& rows, QString& error)
{
    // A read transaction of our own holds the snapshot; inside the caller's transaction the
    // caller's snapshot is copied.
    const bool own = sqlite3_get_autocommit(source) != 0;
    if (own && sqlite3_exec(source, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(source));
        return false;
    }
    bool done = false;
    if (const std::optional<RowCounts> counted = countRows(source)) {
        rows = *counted;
        if (sqlite3_backup* b = sqlite3_backup_init(dest, "main", source, "main")) {
            const int step = sqlite3_backup_step(b, -1);
            const int finish = sqlite3_backup_finish(b);
            done = step == SQLITE_DONE && finish == SQLITE_OK;
            if (!done)
                error = QString::fromUtf8(sqlite3_errstr(step != SQLITE_DONE ? step : finish));
        } else {
            error = QString::fromUtf8(sqlite3_errmsg(dest));
        }
    } else {
        error = QString::fromUtf8(sqlite3_errmsg(source));
    }
    if (own)
        sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
    return done;
}

} // namespace

BackupResult copySqliteStore(DataContext& context, const QString& target)
{
    BackupResult r;
    r.file = target;
    const QString shown = QDir::toNativeSeparators(target);
    if (context.connect(QFileInfo(context.databaseFile()).fileName()) != Outcome::Done || !context.handle()) {
        r.problem = QStringLiteral("Podaci %1 se ne mogu otvoriti.")
                        .arg(QDir::toNativeSeparators(context.databaseFile()));
        return r;
    }
    if (context.isDamaged()) {
        // A copy of a damaged file must never push a good copy out of the rotation.
        r.problem =
            QStringLiteral("Datoteka %1 je oštećena; kopija se ne radi. Vratite zadnju ispravnu kopiju.")
                .arg(QDir::toNativeSeparators(context.databaseFile()));
        return r;
    }
    if (QFileInfo::exists(target)) {
        r.problem = QStringLiteral("Datoteka %1 već postoji; kopija je ne zamjenjuje.").arg(shown);
        return r;
    }
    // Written beside the target and renamed when verified: a copy under its final name is whole.
    const QString part = target + QStringLiteral(".nepotpuna");
    removeCopy(part);
    QString error;
    if (!ensurePrivateFile(part, &error)) {
        r.problem = QStringLiteral("Kopija %1 se ne može zapisati: %2.").arg(shown, error);
        return r;
    }
    {
        SqliteFile dest;
        RowCounts rows;
        bool copied = dest.openForWriting(part) && copyPages(context.handle(), dest.handle(), rows, error);
        // The copy is a file on its own: a rollback journal, not the source's write-ahead log.
        copied = copied && dest.exec("PRAGMA journal_mode=DELETE");
        if (!copied) {
            if (error.isEmpty())
                error = dest.error();
            dest.close();
            removeCopy(part);
            r.problem = QStringLiteral("Kopija %1 nije napravljena: %2.").arg(shown, error);
            return r;
        }
        r.rows = rows;
    }
    const CopyCheck check = checkCopy(part, r.rows);
    if (!check.sound) {
        removeCopy(part);
        r.problem = QStringLiteral("Kopija nije prošla provjeru i uklonjena je: %1").arg(check.problem);
        return r;
    }
    if (!QFile::rename(part, target)) {
        removeCopy(part);
        r.problem = QStringLiteral("Kopija %1 se ne može spremiti pod svojim imenom.").arg(shown);
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace kalvion::backup

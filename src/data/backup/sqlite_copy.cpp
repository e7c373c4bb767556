#include "sqlite_copy.h"

#include "../activity_anchors.h"
#include "../context.h"
#include "../dictionary.h"
#include "../private_files.h"
#include "durable.h"
#include "sqlite_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace kalvion::backup {

namespace {

std::optional<qint64> numberOf(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* s = nullptr;
    std::optional<qint64> n;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
}

// The figures of the source connection's data (inside the snapshot of the copy).
std::optional<CopyFigures> figuresOf(sqlite3* db)
{
    CopyFigures figures;
    const std::optional<qint64> version = numberOf(db, "PRAGMA user_version");
    const std::optional<qint64> pages = numberOf(db, "PRAGMA page_count");
    if (!version || !pages)
        return std::nullopt;
    figures.schemaVersion = *version;
    figures.pages = *pages;
    for (const TableDef* t : allTables()) {
        const std::optional<qint64> n =
            numberOf(db, QStringLiteral("SELECT count(*) FROM %1").arg(t->diskName).toUtf8());
        if (!n)
            return std::nullopt;
        figures.rows.append({t->diskName, *n});
    }
    return figures;
}

void removeCopy(const QString& file)
{
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(file + suffix);
}

// Copies every page of `source` into `dest` in one step, so the copy is one snapshot of the
// source, and takes the source's figures in that same snapshot.
bool copyPages(sqlite3* source, SqliteFile& dest, CopyFigures& figures, QString& error)
{
    // A read transaction of our own holds the snapshot; inside the caller's transaction the
    // caller's snapshot is copied.
    const bool own = sqlite3_get_autocommit(source) != 0;
    if (own && sqlite3_exec(source, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(source));
        return false;
    }
    bool done = false;
    if (const std::optional<CopyFigures> taken = figuresOf(source)) {
        figures = *taken;
        done = dest.copyFrom(source);
        if (!done)
            error = dest.error();
    } else {
        error = QString::fromUtf8(sqlite3_errmsg(source));
    }
    if (own)
        sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
    return done;
}

// The copy's own record of its moment: the one-row table GGKOPIJA (the time in ISO 8601 UTC, and
// the activity log's head at that moment, activity_anchors.h). A restore does not carry it into
// the data. The pages it takes are added to the figures the copy is checked against.
bool addCopyRecord(SqliteFile& dest, CopyFigures& figures, QString& error)
{
    if (!dest.exec("CREATE TABLE GGKOPIJA (VRIJEME TEXT NOT NULL, LOGBROJ INTEGER NOT NULL DEFAULT 0, "
                   "LOGLANAC TEXT NOT NULL DEFAULT '')")) {
        error = dest.error();
        return false;
    }
    sqlite3_stmt* s = nullptr;
    const QByteArray time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8();
    bool done = sqlite3_prepare_v2(dest.handle(), "INSERT INTO GGKOPIJA (VRIJEME) VALUES (?)", -1, &s, nullptr) ==
                SQLITE_OK;
    if (done) {
        sqlite3_bind_text(s, 1, time.constData(), int(time.size()), SQLITE_TRANSIENT);
        done = sqlite3_step(s) == SQLITE_DONE;
    }
    sqlite3_finalize(s);
    if (!done) {
        error = QString::fromUtf8(sqlite3_errmsg(dest.handle()));
        return false;
    }
    if (!activity::fillCopyAnchor(dest.handle(), &error))
        return false;
    const std::optional<qint64> pages = dest.number("PRAGMA page_count");
    if (!pages) {
        error = dest.error();
        return false;
    }
    figures.pages = *pages;
    return true;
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
    CopyFigures figures;
    {
        SqliteFile dest;
        if (!dest.openForWriting(part) || !copyPages(context.handle(), dest, figures, error) ||
            !addCopyRecord(dest, figures, error)) {
            if (error.isEmpty())
                error = dest.error();
            dest.close();
            removeCopy(part);
            r.problem = QStringLiteral("Kopija %1 nije napravljena: %2.").arg(shown, error);
            return r;
        }
    }
    // The pages are the source's, checked when it was opened: the quick check of the copy finds
    // what has gone wrong since, the figures that it is the moment copied (docs/schema.md,
    // "Backups"). It runs while the copy goes to the disk.
    const CopyCheck check =
        syncWhileChecking(part, [&] { return checkCopy(part, CheckDepth::Quick, figures); });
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
    r.rows = figures.rows;
    if (!syncFolder(QFileInfo(target).absolutePath(), &error)) {
        // Whole and checked, but its name may not survive a power cut: not a copy to rotate by.
        r.problem = QStringLiteral("Kopija %1 je spremljena, ali mapa se ne može zapisati na disk: %2.")
                        .arg(shown, error);
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace kalvion::backup

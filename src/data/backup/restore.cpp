/*
 * Replaces the data file with one rebuilt from a copy, keeping the old file under a new name.
 * restoreCopy() checks the copy, notes both log heads, locks the data file, has writeTemporary()
 * build and check a file beside it, gives the current file its name aside and then commits the new
 * one. The copy's check, the lock and the rebuild come before the data file's name is touched, so
 * a refusal there leaves it as it was. The result is filled in along the way, so a failed restore
 * still carries what was learnt up to that point.
 */
#include "restore.h"

#include "../activity/activity_anchors.h"
#include "../files/private_files.h"
#include "../store/schema.h"
#include "backup.h"
#include "durable.h"
#include "file_lock.h"
#include "rebuild.h"
#include "sqlite_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace kalvion::backup {

namespace {

// The -shm file is not listed: it is only an index of the write-ahead log, which SQLite rebuilds,
// so restoreCopy() deletes it instead of keeping it.
const QStringList JournalSuffixes{QStringLiteral("-wal"), QStringLiteral("-journal")};

void removeWithJournals(const QString& file)
{
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(file + suffix);
}

std::filesystem::path fsPath(const QString& file)
{
    return std::filesystem::path(file.toStdU16String());
}

// Builds `temp` (a new private file beside the data) from the copy's rows, puts it on the disk
// and checks it in full: it must hold the rows the copy was checked to hold.
bool writeTemporary(const QString& copy, const QString& temp, const CopyFigures& figures,
                    QStringList& leftBehind, QString& problem)
{
    QString error;
    bool written = false;
    CopyFigures expected;
    {
        // This block ends the life of both SqliteFile objects before the finished file is synced
        // and checked.
        SqliteFile source;
        SqliteFile dest;
        written = source.openForReading(copy) && dest.openForWriting(temp);
        if (written) {
            leftBehind = foreignObjects(source.handle());
            written = rebuildFromRows(source.handle(), dest, error);
        } else {
            error = dest.error().isEmpty() ? source.error() : dest.error();
        }
        const std::optional<qint64> pages = written ? dest.number("PRAGMA page_count") : std::nullopt;
        written = written && pages;
        // The rows must match the copy, but the version and page count cannot be taken from it:
        // the rebuild writes the program's schema and lays out its own pages. A copy of 120 pages
        // may become 95, and the check then expects 95.
        expected = {figures.rows, store::SchemaVersion, pages.value_or(0)};
    }
    const CopyCheck check =
        written ? syncWhileChecking(temp, [&] { return checkCopy(temp, CheckDepth::Full, expected); })
                : CopyCheck{};
    if (!written || !check.sound) {
        removeWithJournals(temp);
        problem = written ? check.problem
                          : QStringLiteral("Kopija se ne može prepisati u mapu s podacima: %1.").arg(error);
        return false;
    }
    return true;
}

} // namespace

QString asideName(const QDateTime& time)
{
    return QStringLiteral("kalvion-prije-vracanja-") + time.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
           QStringLiteral(".db");
}

RestoreResult restoreCopy(const QString& databaseFile, const QString& copy, const QDateTime& now)
{
    RestoreResult r;
    const QString data = QFileInfo(databaseFile).absoluteFilePath();
    const QString source = QFileInfo(copy).absoluteFilePath();
    // canonicalFilePath() resolves links, so a link to the data file is caught too. It is empty
    // for a missing file, and two missing files would compare equal, hence the test that the data
    // exists.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(data).canonicalFilePath() &&
        QFileInfo::exists(data)) {
        r.problem = QStringLiteral("Kopija i podaci su ista datoteka.");
        return r;
    }
    // Where a damaged copy would do harm: the full check, indexes against their tables.
    const CopyCheck check = checkCopy(source, CheckDepth::Full);
    if (!check.sound) {
        r.problem = check.problem + QStringLiteral(" Podaci nisu promijenjeni.");
        return r;
    }

    // What the log loses or gets back, for the restore's own log record (activity_acts.h).
    if (const std::optional<activity::Anchor> anchor = activity::copyAnchor(source)) {
        r.taken = anchor->time;
        r.restoredHead = anchor->head;
    } else {
        // Without an anchor the time comes from the copy's file name and the head from its log; if
        // that gives none, the head stays a default one.
        r.taken = copyTime(QFileInfo(source).fileName()).toUTC();
        r.restoredHead = activity::headOfFile(source).value_or(activity::Head{});
    }
    // Read before the lock is taken, because the exclusive lock would keep this reader out as
    // well.
    r.previousHead = activity::headOfFile(data).value_or(activity::Head{});

    // The lock lives until the function returns, so its destructor gives it back on each of the
    // exits below. With no data file there is nothing to lock.
    ExclusiveFileLock lock;
    const bool existed = QFileInfo::exists(data);
    if (existed) {
        const ExclusiveFileLock::Result locked = lock.acquire(data);
        if (locked == ExclusiveFileLock::Result::InUse) {
            r.problem =
                QStringLiteral("Datoteku %1 upravo koristi program Kalvion (ili drugi program). Zatvorite "
                               "ga na svim računalima i pokušajte ponovo; podaci nisu promijenjeni.")
                    .arg(QDir::toNativeSeparators(data));
            return r;
        }
        if (locked == ExclusiveFileLock::Result::Failed) {
            r.problem = QStringLiteral("Datoteka %1 se ne može zaključati (%2); podaci nisu promijenjeni.")
                            .arg(QDir::toNativeSeparators(data), lock.error());
            return r;
        }
    }

    // What a restore stopped half way left behind is removed, and said so.
    PrivateFileWriter writer(
        data, existed ? PrivateFileWriter::Existing::Replace : PrivateFileWriter::Existing::Keep,
        QStringLiteral(".vracanje"));
    const QString temp = writer.temporaryFile();
    const bool opened = writer.open();
    // SQLite could take a stale journal beside the new file as its own and play it back into it,
    // so none may remain under the temporary name.
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(temp + suffix);
    if (writer.leftoverRemoved())
        r.notes.append(QStringLiteral("Uklonjen je ostatak prekinutog vraćanja: %1.")
                           .arg(QDir::toNativeSeparators(temp)));
    if (!opened) {
        r.problem = QStringLiteral("U mapu s podacima se ne može pisati: %1.").arg(writer.error());
        return r;
    }
    writer.closeDevice();
    if (!writeTemporary(source, temp, check.figures, r.leftBehind, r.problem))
        return r;
    // The restored file is shared as the file it replaces was (a group's 0660 stays 0660).
    if (existed)
        QFile::setPermissions(temp, QFile::permissions(data));

    if (existed) {
        const QDir folder = QFileInfo(data).absoluteDir();
        QString aside = folder.filePath(asideName(now));
        // chopped(3) cuts ".db": if the name ending in 143012.db is taken, 143012-2.db is tried,
        // then 143012-3.db.
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = folder.filePath(asideName(now).chopped(3) + QStringLiteral("-%1.db").arg(n));
        // A second name for the current file first, so that the data file is never missing.
        std::error_code ec;
        std::filesystem::create_hard_link(fsPath(data), fsPath(aside), ec);
        if (ec && !QFile::rename(data, aside)) {
            writer.discard();
            r.problem =
                QStringLiteral("Trenutna datoteka se ne može spremiti kao %1; podaci nisu promijenjeni.")
                    .arg(QDir::toNativeSeparators(aside));
            return r;
        }
        // A log or journal belongs to the file it was written for: it goes aside with it.
        for (const QString& suffix : JournalSuffixes)
            if (QFileInfo::exists(data + suffix))
                QFile::rename(data + suffix, aside + suffix);
        QFile::remove(data + QStringLiteral("-shm"));
        r.keptAside = aside;
    }
    // A commit can report failure although the new file already has its place; committed() tells
    // the two apart. Only a file not in place counts as not restored here, while the other case
    // goes on below, with rows filled in, ok left false and a warning as the problem.
    if (!writer.commit() && !writer.committed()) {
        removeWithJournals(temp);
        r.problem = QStringLiteral("Kopija nije stavljena na mjesto podataka (%1).").arg(writer.error());
        if (!QFileInfo::exists(data) && !r.keptAside.isEmpty())
            QFile::rename(r.keptAside, data);
        return r;
    }
    // These counts come from the check of the copy, and hold for the restored file because
    // writeTemporary() had it compared with them.
    r.rows = check.figures.rows;
    if (!writer.error().isEmpty()) {
        r.problem = QStringLiteral("Podaci su vraćeni, ali mapa s podacima se ne može zapisati na disk (%1); "
                                   "provjerite disk prije daljnjeg rada.")
                        .arg(writer.error());
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace kalvion::backup

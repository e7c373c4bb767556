#include "backup.h"

#include "../activity/activity_acts.h"
#include "../files/private_files.h"
#include "../records/context.h"
#include "file_lock.h"
#include "known_copies.h"
#include "sqlite_copy.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

namespace kalvion::backup {

namespace {

const QString CopyPrefix = QStringLiteral("kalvion-");
const QString CopySuffix = QStringLiteral(".db");
const QString CopyTimeFormat = QStringLiteral("yyyy-MM-dd-HHmmss");

// The server's copy is its own dump (pg_dump), which the program does not take yet.
BackupResult serverNotCopied()
{
    BackupResult r;
    r.problem = QStringLiteral("Podaci su u bazi na poslužitelju; njezinu sigurnosnu kopiju radi "
                               "administrator alatima poslužitelja (pg_dump).");
    return r;
}

// The files of a copy's name whose name's time `wanted` takes, sorted into sound copies and
// others. A link is never followed: a copy is the regular file under its name. Each file is
// read once per process unless it changes (known_copies.h).
FolderCopies scan(const QString& folder, const std::function<bool(const QDateTime&)>& wanted)
{
    FolderCopies r;
    const QDir dir(folder);
    const QStringList names = dir.entryList({CopyPrefix + QLatin1Char('*') + CopySuffix},
                                            QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QDateTime named = copyTime(name);
        if (!named.isValid() || !wanted(named))
            continue;
        const CopyCheck check = checkKnownCopy(dir.filePath(name));
        if (!check.sound) {
            r.skipped.append(name);
            continue;
        }
        r.copies.append({name, check.stamp ? check.stamp->time.toLocalTime() : named});
    }
    return r;
}

const QString PartSuffix = QStringLiteral(".nepotpuna");

// Copies that a killed run left unfinished in the folder: removed, with their journals, unless
// another run is writing one of them now (it holds SQLite's lock on it). Returns their names.
QStringList removeUnfinished(const QString& folder)
{
    const QDir dir(folder);
    QStringList removed;
    const QStringList names = dir.entryList({CopyPrefix + QLatin1Char('*') + CopySuffix + PartSuffix},
                                            QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        if (!QFileInfo(path).isSymLink()) {
            ExclusiveFileLock lock;
            if (lock.acquire(path) == ExclusiveFileLock::Result::InUse)
                continue;
        }
        bool gone = false;
        for (const QString& suffix :
             {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            gone = QFile::remove(path + suffix) || gone;
        if (gone)
            removed.append(name);
    }
    // A journal whose copy is gone already.
    for (const QString& name : dir.entryList(
             {CopyPrefix + QLatin1Char('*') + CopySuffix + PartSuffix + QLatin1Char('-') + QLatin1Char('*')},
             QDir::Files | QDir::System | QDir::Hidden, QDir::Name)) {
        const QString base = name.section(PartSuffix, 0, 0) + PartSuffix;
        if (!QFileInfo::exists(dir.filePath(base)) && QFile::remove(dir.filePath(name)) &&
            !removed.contains(base))
            removed.append(base);
    }
    return removed;
}

} // namespace

QString unfinishedNote(const QStringList& names)
{
    return QStringLiteral("Uklonjeni su ostaci prekinutih kopija: %1.").arg(names.join(QStringLiteral(", ")));
}

QString copiesFolder(const QString& databaseFile)
{
    return QFileInfo(databaseFile).absoluteDir().absoluteFilePath(QStringLiteral("kopije"));
}

QString copyName(const QDateTime& time)
{
    return CopyPrefix + time.toString(CopyTimeFormat) + CopySuffix;
}

QDateTime copyTime(const QString& fileName)
{
    // A second copy within one second gets "-2", "-3", … after the time.
    static const QRegularExpression pattern(
        QStringLiteral("^kalvion-(\\d{4}-\\d{2}-\\d{2}-\\d{6})(-\\d+)?\\.db$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch())
        return {};
    return QDateTime::fromString(m.captured(1), CopyTimeFormat);
}

FolderCopies copiesIn(const QString& folder)
{
    return scan(folder, [](const QDateTime&) { return true; });
}

BackupResult takeBackup(DataContext& context, const QString& target, const QDateTime& moment)
{
    if (context.backend() != store::Backend::Sqlite)
        return serverNotCopied();
    BackupResult r = copySqliteStore(context, QFileInfo(target).absoluteFilePath(), moment);
    if (!r.ok)
        return r;
    // The copy is the first record after it; the anchor beside the data then holds that record.
    qint64 rows = 0;
    for (const auto& [table, count] : r.rows)
        rows += count;
    QString error;
    if (!activity::recordBackup(context, r.file, rows))
        r.notes.append(
            QStringLiteral("Kopija nije upisana u dnevnik aktivnosti: %1.").arg(context.lastError().text));
    else if (!activity::keepAnchorFile(context, &error))
        r.notes.append(
            QStringLiteral("Sidro dnevnika aktivnosti %1 se ne može zapisati: %2.")
                .arg(QDir::toNativeSeparators(activity::anchorFileOf(context.databaseFile())), error));
    return r;
}

BackupResult takeFolderBackup(DataContext& context, const QDateTime& now)
{
    if (context.backend() != store::Backend::Sqlite)
        return serverNotCopied();
    const QString folder = copiesFolder(context.databaseFile());
    QString error;
    if (!ensurePrivateFolder(folder, &error)) {
        BackupResult r;
        r.problem = QStringLiteral("Mapa za kopije %1 se ne može napraviti: %2.")
                        .arg(QDir::toNativeSeparators(folder), error);
        return r;
    }
    const QStringList unfinished = removeUnfinished(folder);
    QString name = copyName(now);
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(name)); ++n)
        name = copyName(now).chopped(CopySuffix.size()) + QStringLiteral("-%1").arg(n) + CopySuffix;
    BackupResult r = takeBackup(context, QDir(folder).filePath(name), now);
    if (!unfinished.isEmpty())
        r.notes.prepend(unfinishedNote(unfinished));
    // Only a verified copy may push an older one out, and never itself.
    if (r.ok) {
        const Rotation rotation = rotate(folder, name);
        r.removed = rotation.removed;
        if (!rotation.skipped.isEmpty())
            r.notes.append(QStringLiteral("Ove datoteke nisu ispravne kopije i ostavljene su kako jesu: %1.")
                               .arg(rotation.skipped.join(QStringLiteral(", "))));
    }
    return r;
}

bool dailyBackupDue(const QString& databaseFile, const QDate& today)
{
    // Only the copies named for today are read: a copy of today carries today's name.
    const FolderCopies ofToday =
        scan(copiesFolder(databaseFile), [&](const QDateTime& named) { return named.date() == today; });
    return std::none_of(ofToday.copies.begin(), ofToday.copies.end(),
                        [&](const CopyFile& c) { return c.time.date() == today; });
}

Rotation rotate(const QString& folder, const QString& kept)
{
    Rotation r;
    const FolderCopies found = copiesIn(folder);
    r.skipped = found.skipped;
    const QDir dir(folder);
    for (const CopyFile& c : copiesToRemove(found.copies, kept))
        if (QFile::remove(dir.filePath(c.name)))
            r.removed.append(c.name);
    return r;
}

} // namespace kalvion::backup

#include "backup.h"

#include "../activity_acts.h"
#include "../context.h"
#include "../private_files.h"
#include "sqlite_copy.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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

} // namespace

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

QList<CopyFile> copiesIn(const QString& folder)
{
    QList<CopyFile> copies;
    const QStringList names =
        QDir(folder).entryList({CopyPrefix + QLatin1Char('*') + CopySuffix}, QDir::Files);
    for (const QString& name : names) {
        const QDateTime time = copyTime(name);
        if (time.isValid())
            copies.append({name, time});
    }
    return copies;
}

BackupResult takeBackup(DataContext& context, const QString& target)
{
    if (context.backend() != store::Backend::Sqlite)
        return serverNotCopied();
    BackupResult r = copySqliteStore(context, QFileInfo(target).absoluteFilePath());
    if (!r.ok)
        return r;
    // The copy is the first record after it; the anchor beside the data then holds that record.
    qint64 rows = 0;
    for (const auto& [table, count] : r.rows)
        rows += count;
    QString error;
    if (!activity::recordBackup(context, r.file, rows))
        r.note = QStringLiteral("Kopija nije upisana u dnevnik aktivnosti: %1.").arg(context.lastError().text);
    else if (!activity::keepAnchorFile(context, &error))
        r.note = QStringLiteral("Sidro dnevnika aktivnosti %1 se ne može zapisati: %2.")
                     .arg(QDir::toNativeSeparators(activity::anchorFileOf(context.databaseFile())), error);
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
    QString name = copyName(now);
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(name)); ++n)
        name = copyName(now).chopped(CopySuffix.size()) + QStringLiteral("-%1").arg(n) + CopySuffix;
    BackupResult r = takeBackup(context, QDir(folder).filePath(name));
    // Only a verified copy may push an older one out.
    if (r.ok)
        r.removed = rotate(folder);
    return r;
}

bool dailyBackupDue(const QString& databaseFile, const QDate& today)
{
    const QList<CopyFile> copies = copiesIn(copiesFolder(databaseFile));
    return std::none_of(copies.begin(), copies.end(),
                        [&](const CopyFile& c) { return c.time.date() == today; });
}

QStringList rotate(const QString& folder)
{
    QStringList removed;
    const QDir dir(folder);
    for (const CopyFile& c : copiesToRemove(copiesIn(folder)))
        if (QFile::remove(dir.filePath(c.name)))
            removed.append(c.name);
    return removed;
}

} // namespace kalvion::backup

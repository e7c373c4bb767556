/*
 * Runs a backup or a restore through the backup library and turns its result into lines for the
 * user. Both functions return false with `error` set on failure and otherwise fill `lines`. A
 * restore has a second half: once the file is in place, a context is opened on it to log the act
 * and renew the anchor.
 */
#include "backup_commands.h"

#include "data/activity/activity_acts.h"
#include "data/backup/backup.h"
#include "data/backup/restore.h"
#include "data/records/context.h"
#include "data/values/plural.h"

#include <QDir>
#include <QFileInfo>

namespace kalvion::admin {

namespace {

// Adds the counts of all tables, in 64 bits: tables with 3 and 4 rows give 7, and no tables give
// 0.
qint64 total(const backup::RowCounts& rows)
{
    qint64 n = 0;
    for (const auto& [table, count] : rows)
        n += count;
    return n;
}

} // namespace

bool backupData(MessageService& service, const store::Location& location, const QString& target,
                QStringList& lines, QString& error)
{
    DataContext context(service, location);
    const backup::BackupResult r =
        target.isEmpty() ? backup::takeFolderBackup(context) : backup::takeBackup(context, target);
    if (!r.ok) {
        error = r.problem;
        return false;
    }
    lines.append(QStringLiteral("Kopija je spremljena i provjerena: %1 (%2).")
                     .arg(QDir::toNativeSeparators(r.file), plural::records(total(r.rows))));
    for (const QString& name : r.removed)
        lines.append(QStringLiteral("Uklonjena starija kopija: %1").arg(name));
    lines.append(r.notes);
    return true;
}

bool restoreData(MessageService& service, const QString& databaseFile, const QString& copy,
                 QStringList& lines, QString& error)
{
    const backup::RestoreResult r = backup::restoreCopy(databaseFile, copy);
    lines.append(r.notes);
    if (!r.ok) {
        // The notes stand in front of the problem here as well as in `lines`, so `error` alone
        // tells the whole story.
        error = QStringList(r.notes + QStringList{r.problem}).join(QLatin1Char('\n'));
        return false;
    }
    lines.append(QStringLiteral("Podaci su vraćeni iz kopije %1 (%2).")
                     .arg(QDir::toNativeSeparators(QFileInfo(copy).absoluteFilePath()), plural::records(total(r.rows))));
    if (!r.keptAside.isEmpty())
        lines.append(QStringLiteral("Dosadašnja datoteka je sačuvana kao %1.")
                         .arg(QDir::toNativeSeparators(r.keptAside)));
    activity::RestoreFacts facts;
    facts.copy = QFileInfo(copy).absoluteFilePath();
    facts.taken = r.taken;
    facts.rows = total(r.rows);
    facts.before = r.previousHead;
    facts.restored = r.restoredHead;
    facts.keptAside = r.keptAside;
    if (const QString rewound = activity::rewindText(facts); !rewound.isEmpty())
        lines.append(rewound);
    // Made only after restoreCopy() has returned: a restore is refused while the data is open, and
    // the act belongs in the log of the restored data.
    DataContext context(service, store::Location::embedded(databaseFile));
    // False from here on does not mean that the old data is back: the copy stays in place, and
    // `lines` already says so.
    if (!activity::recordRestore(context, facts)) {
        error = QStringLiteral("Podaci su vraćeni, ali vraćanje se ne može upisati u dnevnik aktivnosti: %1")
                    .arg(context.lastError().text);
        return false;
    }
    QString why;
    // A missing anchor costs only a note; the restore still counts as done.
    if (!activity::keepAnchorFile(context, &why))
        lines.append(QStringLiteral("Napomena: sidro dnevnika aktivnosti se ne može zapisati: %1.").arg(why));
    if (!r.leftBehind.isEmpty())
        lines.append(QStringLiteral("Iz kopije nije preneseno ono što program ne stvara: %1.")
                         .arg(r.leftBehind.join(QStringLiteral(", "))));
    return true;
}

} // namespace kalvion::admin

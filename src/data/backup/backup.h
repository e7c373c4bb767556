// Backups of the store: a consistent copy taken while the program runs, verified after it is
// written, kept in the folder `kopije/` beside the data and thinned out by the rotation.
//
// The entry point takes a data context and knows nothing of windows. Each back-end copies its
// own way: the SQLite file as one snapshot of the context's connection, its bytes copied in the
// kernel or its pages through SQLite's online backup (writers go on meanwhile); a shared server store is to
// write its server's dump here instead. Every file made here is private (0600, the folder 0700).
#pragma once

#include "copy_check.h"
#include "rotation.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kalvion {
class DataContext;
}

namespace kalvion::backup {

struct BackupResult
{
    bool ok = false;
    QString file;        // the copy written (absolute path)
    QString problem;     // in Croatian, when not ok
    RowCounts rows;      // rows per table in the copy
    QStringList removed; // older copies the rotation removed
    QStringList notes;   // in Croatian, one line each: leftovers removed, files the rotation left
};

// The copies folder of a data file: `kopije` beside it.
QString copiesFolder(const QString& databaseFile);

// "kalvion-2024-05-25-143012.db"; the time of a name of that form (invalid otherwise).
QString copyName(const QDateTime& time);
QDateTime copyTime(const QString& fileName);

// The copies in a folder: files named as above that are regular files (not links) and pass the
// quick check, each with the time of its stamp (its name's for a copy without a stamp). Files
// of that name that are not such copies are `skipped`; files of other names are not looked at.
struct FolderCopies
{
    QList<CopyFile> copies;
    QStringList skipped;
};
FolderCopies copiesIn(const QString& folder);

// The line that names the unfinished copies of killed runs removed.
QString unfinishedNote(const QStringList& names);

// Copies the context's store into `target`, which must not exist yet, stamps it (GGKOPIJA with
// `moment`), puts it on the disk and verifies it (the quick check, every table and column, and
// the same schema version, pages and rows per table as the data had at the moment of the copy).
// A copy that fails the check is removed. A store found damaged at open is not copied.
BackupResult takeBackup(DataContext& context, const QString& target,
                        const QDateTime& moment = QDateTime::currentDateTimeUtc());

// A copy named by `now` in the copies folder of the context's file, then the rotation.
BackupResult takeFolderBackup(DataContext& context, const QDateTime& now = QDateTime::currentDateTime());

// True when the copies folder holds no sound copy taken on `today`: the day's automatic copy is
// due.
bool dailyBackupDue(const QString& databaseFile, const QDate& today = QDate::currentDate());

// Removes the copies the rotation does not keep, never the one named `kept`.
struct Rotation
{
    QStringList removed;
    QStringList skipped; // files of a copy's name that are not sound copies, left alone
};
Rotation rotate(const QString& folder, const QString& kept = {});

} // namespace kalvion::backup

// Restoring a copy over the data file. Refused for a file that is not a sound copy of this
// program's data, and while any program has the data file open. The restored file is rebuilt
// from the copy's rows into the program's own schema (rebuild.h). The current file is kept
// beside it under a new name (with its write-ahead log, which belongs to it), and the copy
// takes the data file's place in one rename, so the data file is never missing or half written.
#pragma once

#include "../activity/activity_anchors.h"
#include "copy_check.h"

#include <QDateTime>
#include <QString>

namespace kalvion::backup {

struct RestoreResult
{
    bool ok = false;
    QString problem;             // in Croatian, when not ok
    QString keptAside;           // where the replaced file is now (empty when there was none)
    RowCounts rows;              // rows per table of the restored data
    QDateTime taken;             // when the copy was taken (invalid when it does not say)
    activity::Head restoredHead; // the activity log's head in the copy
    activity::Head previousHead; // and in the data it replaced
    QStringList leftBehind;      // objects of the copy the program does not create, not restored
    QStringList notes;           // in Croatian: leftovers of an earlier restore removed
};

// "kalvion-prije-vracanja-2024-05-25-143012.db" beside the data file.
QString asideName(const QDateTime& time);

RestoreResult restoreCopy(const QString& databaseFile, const QString& copy,
                          const QDateTime& now = QDateTime::currentDateTime());

} // namespace kalvion::backup

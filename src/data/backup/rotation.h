// Which copies of the copies folder are kept: the newest copy of each of the last ten days that
// have copies, and the newest copy of each of the last twelve months that have copies, by the
// moment recorded inside each copy (copy_stamp.h). A pure function of the copies' times, so that
// a whole year can be tried without waiting for it.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace kalvion::backup {

inline constexpr int KeptDays = 10;
inline constexpr int KeptMonths = 12;

struct CopyFile
{
    QString name;   // file name in the copies folder
    QDateTime time; // when it was taken: its stamp, or its name for a copy without a stamp
};

// The copies to remove, in the order given. Two copies of the same time are told apart by name.
// The copy named `kept` (the one just taken) is never among them.
QList<CopyFile> copiesToRemove(const QList<CopyFile>& copies, const QString& kept = {});

} // namespace kalvion::backup

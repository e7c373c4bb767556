/*
 * Walks the copies from newest to oldest, so the first one met for a day or a month is the newest
 * of it and claims its slot; one copy may claim both. What claims nothing and is not `kept` is
 * returned in input order.
 */
#include "rotation.h"

#include <QSet>
#include <algorithm>

namespace kalvion::backup {

QList<CopyFile> copiesToRemove(const QList<CopyFile>& copies, const QString& kept)
{
    QList<CopyFile> newestFirst = copies;
    std::stable_sort(newestFirst.begin(), newestFirst.end(), [](const CopyFile& a, const CopyFile& b) {
        return a.time != b.time ? a.time > b.time : a.name > b.name;
    });
    QSet<QString> keptNames{kept};
    QSet<QDate> days;
    QSet<int> months;
    for (const CopyFile& c : newestFirst) {
        const QDate day = c.time.toLocalTime().date();
        // Numbers months without a break across years: December 2024 gives 24300 and January 2025
        // gives 24301.
        const int month = day.year() * 12 + day.month();
        bool keep = false;
        if (!days.contains(day) && days.size() < KeptDays) {
            days.insert(day);
            keep = true;
        }
        if (!months.contains(month) && months.size() < KeptMonths) {
            months.insert(month);
            keep = true;
        }
        if (keep)
            keptNames.insert(c.name);
    }
    QList<CopyFile> removed;
    for (const CopyFile& c : copies)
        if (!keptNames.contains(c.name))
            removed.append(c);
    return removed;
}

} // namespace kalvion::backup

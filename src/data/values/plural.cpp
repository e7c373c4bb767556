/*
 * Picks the noun form from the last two digits of the count.
 */
#include "plural.h"

namespace kalvion::plural {

QString form(qint64 n, const QString& one, const QString& few, const QString& many)
{
    // The remainder is taken before the sign is changed, so even the lowest qint64 cannot
    // overflow; -21 gives 21.
    const qint64 m = n < 0 ? -(n % 100) : n % 100;
    const qint64 last = m % 10;
    if (last == 1 && m != 11)
        return one;
    if (last >= 2 && last <= 4 && (m < 12 || m > 14))
        return few;
    return many;
}

QString recordWord(qint64 n)
{
    return form(n, QStringLiteral("zapis"), QStringLiteral("zapisa"), QStringLiteral("zapisa"));
}

QString records(qint64 n)
{
    return QStringLiteral("%1 %2").arg(n).arg(recordWord(n));
}

} // namespace kalvion::plural

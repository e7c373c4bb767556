/*
 * Converts between the store's integers and Qt's dates and times, and reads and writes dates as
 * text. In both number forms 0 means no value, and invalid or out-of-range input maps to it or to
 * a null date or time. Local times are built from a UTC offset remembered per thread.
 */
#include "dates.h"

#include <QRegularExpression>
#include <limits>

namespace kalvion::dates {

namespace {

// Julian day of day number 0: day 4 is 1 January 1801.
qint64 base()
{
    static const qint64 b = QDate(1801, 1, 1).toJulianDay() - 4;
    return b;
}

constexpr qint32 HundredthsPerDay = 24 * 60 * 60 * 100;

} // namespace

QDate toDate(qint32 day)
{
    if (day <= 0)
        return {};
    return QDate::fromJulianDay(base() + day);
}

qint32 fromDate(QDate date)
{
    if (!date.isValid())
        return 0;
    // 1 January 1801 gives 4, so 29 December 1800, day 1, is the earliest date with a number;
    // anything before it returns 0, like no date.
    const qint64 day = date.toJulianDay() - base();
    if (day <= 0 || day > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(day);
}

qint32 firstDay()
{
    return fromDate(QDate(1801, 1, 1));
}

qint32 lastDay()
{
    return fromDate(QDate(9999, 12, 31));
}

qint32 today()
{
    return fromDate(QDate::currentDate());
}

namespace {

// The zone's offset from UTC over [from, to): the offset at both ends of the stretch.
struct ZoneOffset
{
    qint64 from = 0;
    qint64 to = 0;
    int seconds = 0;
};

constexpr qint64 OffsetReuse = 60 * 1000;

int offsetAt(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime().offsetFromUtc();
}

} // namespace

QDateTime localTime(qint64 ms)
{
    thread_local ZoneOffset known;
    // A stretch with equal ends matches no time, so the initial state and an offset that changes
    // within the minute both lead to a fresh lookup.
    if (ms < known.from || ms >= known.to) {
        const int here = offsetAt(ms);
        // Reused only when the offset a minute on is the same: a zone never changes twice in it.
        known = here == offsetAt(ms + OffsetReuse) ? ZoneOffset{ms, ms + OffsetReuse, here}
                                                   : ZoneOffset{ms, ms, here};
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, known.seconds);
}

QDateTime localNow()
{
    return localTime(QDateTime::currentMSecsSinceEpoch());
}

QTime toTime(qint32 time)
{
    if (time <= 0 || time > HundredthsPerDay)
        return {};
    // Times count hundredths of a second from 1, which keeps 0 free: 1 is midnight, 4500001 is
    // 12:30 and 8640000 is 23:59:59.99.
    return QTime::fromMSecsSinceStartOfDay((time - 1) * 10);
}

qint32 fromTime(QTime time)
{
    if (!time.isValid())
        return 0;
    // Milliseconds below a full hundredth are dropped: 19 ms after midnight gives 2.
    return time.msecsSinceStartOfDay() / 10 + 1;
}

QString formatDate(qint32 day)
{
    const QDate d = toDate(day);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy.")) : QString();
}

QString shortDateHint()
{
    return QStringLiteral("dd.mm.gggg. (npr. 02.09.2019.)");
}

bool parseDate(const QString& text, qint32& day)
{
    const QString t = text.trimmed();
    // Empty text is valid input and means no date. When the function returns false, `day` keeps
    // its old value.
    if (t.isEmpty()) {
        day = 0;
        return true;
    }
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\.?$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return false;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // The pattern checks only the shape. 31.02.2020 passes it but makes an invalid date, which
    // becomes 0 and is rejected.
    const qint32 n = fromDate(d);
    if (n == 0)
        return false;
    day = n;
    return true;
}

} // namespace kalvion::dates

// Day numbers and times as the tables store them.
// Day 4 is 1 January 1801 and each day adds one (day 1 is 29 December 1800); 0 is no date.
// A time is hundredths of a second since midnight plus one (1 is 00:00:00.00); 0 is no time.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace kalvion::dates {

QDate toDate(qint32 day);    // invalid QDate for 0 (and for negative days)
qint32 fromDate(QDate date); // 0 for an invalid date
qint32 today();
// The days a date field may hold besides 0: 1 January 1801 to 31 December 9999.
qint32 firstDay();
qint32 lastDay();

// The local wall-clock date and time of an instant (milliseconds since 1970 UTC), as the system's
// time zone gives it, with a fixed offset from UTC. The zone is looked up about once a minute (each
// lookup reads the zone file's status) and its offset reused only within a stretch over which it
// does not change, so a change to or from summer time is never missed.
QDateTime localTime(qint64 msecsSinceEpoch);
// localTime() of now.
QDateTime localNow();

QTime toTime(qint32 time);   // invalid QTime for 0
qint32 fromTime(QTime time); // 0 for an invalid time

// The short date form as Croatians write it, with its closing full stop: "02.09.2019.".
// Lists, forms and documents all show dates through formatDate; empty for 0.
QString formatDate(qint32 day);
// Characters of the short date form; a date entry holds this many.
constexpr int ShortDateLength = 11;
// How a message asks for a date: "dd.mm.gggg. (npr. 02.09.2019.)".
QString shortDateHint();
// Accepts "d.M.yyyy" and "dd.MM.yyyy", each with or without the closing full stop; empty text
// gives 0. Returns false for anything else (the day number is then left unchanged).
bool parseDate(const QString& text, qint32& day);

} // namespace kalvion::dates

// Day numbers and times as the tables store them.
#include "data/values/dates.h"

#include <QTest>

using namespace kalvion;

// Checks the conversions between stored numbers and Qt's dates and times, where day 0 stands for
// no date. Qt Test fills a table in each slot ending in _data and then runs the slot of the same
// name once per row, reading the columns by name with QFETCH. Conversions are tested in both
// directions, and formatted dates are parsed back. The zone test changes the process's TZ variable
// and must put it back before anything can fail.
class TestDates : public QObject
{
    Q_OBJECT

private slots:
    void dayNumbers_data();
    void dayNumbers();
    void noDate();
    void roundTrip();
    void times_data();
    void times();
    void format_data();
    void format();
    void parse_data();
    void parse();
    void todayIsNow();
    void localTimeAcrossZoneChanges_data();
    void localTimeAcrossZoneChanges();
};

void TestDates::dayNumbers_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QDate>("date");
    // Day 1 is 29 December 1800, so 31 December is day 3 and 1 January 1801 is day 4.
    QTest::newRow("day 1") << 1 << QDate(1800, 12, 29);
    QTest::newRow("day 3") << 3 << QDate(1800, 12, 31);
    QTest::newRow("day 4") << 4 << QDate(1801, 1, 1);
    // Consecutive numbers for 28 February and 1 March leave no room for a 29th in 1900; in 2000
    // the 29th takes 72746 and 1 March follows with 72747.
    QTest::newRow("1900 is not leap: 28 Feb") << 36221 << QDate(1900, 2, 28);
    QTest::newRow("1900 is not leap: 1 Mar") << 36222 << QDate(1900, 3, 1);
    QTest::newRow("2000 is leap: 29 Feb") << 72746 << QDate(2000, 2, 29);
    QTest::newRow("2000 is leap: 1 Mar") << 72747 << QDate(2000, 3, 1);
    QTest::newRow("2024-01-01") << 81453 << QDate(2024, 1, 1);
}

void TestDates::dayNumbers()
{
    QFETCH(int, day);
    QFETCH(QDate, date);
    QCOMPARE(dates::toDate(day), date);
    QCOMPARE(dates::fromDate(date), day);
}

void TestDates::noDate()
{
    // Zero and negative numbers both give an invalid date, while the way back yields 0 for
    // whatever has no day number.
    QVERIFY(!dates::toDate(0).isValid());
    QVERIFY(!dates::toDate(-5).isValid());
    QCOMPARE(dates::fromDate(QDate()), 0);
    // Before day 1 there is no day number.
    QCOMPARE(dates::fromDate(QDate(1800, 12, 28)), 0);
    QCOMPARE(dates::formatDate(0), QString());
}

void TestDates::roundTrip()
{
    // Every day of a leap and a common year, and the years around them.
    for (qint32 day = dates::fromDate(QDate(1899, 12, 1)); day < dates::fromDate(QDate(1901, 3, 1)); ++day)
        QCOMPARE(dates::fromDate(dates::toDate(day)), day);
    for (qint32 day = dates::fromDate(QDate(1999, 12, 1)); day < dates::fromDate(QDate(2001, 3, 1)); ++day) {
        QCOMPARE(dates::fromDate(dates::toDate(day)), day);
        // A round trip alone would pass if both directions were wrong by the same amount, so each
        // step is also held against Qt's own calendar.
        QCOMPARE(dates::toDate(day + 1), dates::toDate(day).addDays(1));
    }
    QCOMPARE(dates::fromDate(QDate(2001, 1, 1)) - dates::fromDate(QDate(2000, 1, 1)), 366);
    QCOMPARE(dates::fromDate(QDate(1901, 1, 1)) - dates::fromDate(QDate(1900, 1, 1)), 365);
}

void TestDates::times_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<QTime>("clock");
    // Times count hundredths of a second starting from 1, so midnight is 1, not 0.
    QTest::newRow("midnight") << 1 << QTime(0, 0, 0, 0);
    QTest::newRow("one hundredth") << 2 << QTime(0, 0, 0, 10);
    QTest::newRow("one second") << 101 << QTime(0, 0, 1, 0);
    // 12 × 3600 × 100 = 4320000 hundredths since midnight, plus 1. The day's last value is 24 ×
    // 3600 × 100 = 8640000.
    QTest::newRow("noon") << 4320001 << QTime(12, 0, 0, 0);
    QTest::newRow("last hundredth") << 8640000 << QTime(23, 59, 59, 990);
}

void TestDates::times()
{
    QFETCH(int, time);
    QFETCH(QTime, clock);
    QCOMPARE(dates::toTime(time), clock);
    QCOMPARE(dates::fromTime(clock), time);
}

void TestDates::format_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("text");
    QTest::newRow("day 4") << 4 << "01.01.1801.";
    QTest::newRow("leap day") << 72746 << "29.02.2000.";
    QTest::newRow("one-digit day and month") << dates::fromDate(QDate(2019, 9, 2)) << "02.09.2019.";
    QTest::newRow("none") << 0 << "";
}

void TestDates::format()
{
    QFETCH(int, day);
    QFETCH(QString, text);
    QCOMPARE(dates::formatDate(day), text);
    // What is shown can be typed back.
    qint32 back = -1;
    // Starting from -1 shows that parsing really writes the result, also for the empty text, which
    // must give 0.
    QVERIFY(dates::parseDate(text, back));
    QCOMPARE(back, day);
}

void TestDates::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDate>("date");
    QTest::newRow("dd.MM.yyyy") << "29.02.2000" << true << QDate(2000, 2, 29);
    QTest::newRow("d.M.yyyy") << "1.3.2024" << true << QDate(2024, 3, 1);
    QTest::newRow("final dot") << "1.3.2024." << true << QDate(2024, 3, 1);
    QTest::newRow("as shown") << "02.09.2019." << true << QDate(2019, 9, 2);
    // One final dot is accepted, a second one is not.
    QTest::newRow("two full stops") << "02.09.2019.." << false << QDate();
    QTest::newRow("full stop only") << "." << false << QDate();
    QTest::newRow("spaces around") << "  05.06.2023 " << true << QDate(2023, 6, 5);
    // Blank text is accepted and means no date: ok is true with an invalid date, for which parse()
    // expects day 0.
    QTest::newRow("empty") << "" << true << QDate();
    QTest::newRow("spaces only") << "   " << true << QDate();
    QTest::newRow("1900-02-29") << "29.02.1900" << false << QDate();
    QTest::newRow("31 April") << "31.04.2024" << false << QDate();
    QTest::newRow("month 13") << "01.13.2024" << false << QDate();
    QTest::newRow("two-digit year") << "01.01.24" << false << QDate();
    // A real calendar date, refused because it lies before day 1.
    QTest::newRow("before day 1") << "01.01.1800" << false << QDate();
    QTest::newRow("words") << "sutra" << false << QDate();
    QTest::newRow("iso") << "2024-01-01" << false << QDate();
}

void TestDates::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QDate, date);
    // An arbitrary start value that reveals whether a refused text still overwrote the result.
    qint32 day = 12345;
    QCOMPARE(dates::parseDate(text, day), ok);
    if (!ok)
        QCOMPARE(day, 12345); // left unchanged
    else if (date.isValid())
        QCOMPARE(dates::toDate(day), date);
    else
        QCOMPARE(day, 0);
}

void TestDates::todayIsNow()
{
    QCOMPARE(dates::toDate(dates::today()), QDate::currentDate());
}

// The local time of an instant read right after another one, in a zone with summer time: the
// offset known from the earlier instant must never carry over a change of the zone's offset.
void TestDates::localTimeAcrossZoneChanges_data()
{
    QTest::addColumn<QDateTime>("change"); // a change of the zone's offset (UTC)
    QTest::addColumn<int>("earlier");      // seconds from the change to the instant read first
    QTest::addColumn<int>("later");        // ... and to the instant then read
    // At 01:00 UTC Zagreb goes from +1 to +2 in spring and from +2 to +1 in autumn. With -30 and
    // 10 in spring, the first instant reads 01:59:30 and the second 03:00:10.
    const QDateTime spring(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC);
    const QDateTime autumn(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC);
    QTest::newRow("spring, half a minute before") << spring << -30 << 10;
    QTest::newRow("spring, on the change") << spring << -1 << 0;
    QTest::newRow("spring, a minute and a half before") << spring << -90 << 5;
    QTest::newRow("autumn, half a minute before") << autumn << -30 << 10;
    // Here the second instant is the earlier one: 02:00:20 at +1 is read first, then 02:59:40 at
    // +2.
    QTest::newRow("autumn, back over the change") << autumn << 20 << -20;
    QTest::newRow("no change near") << spring.addDays(-10) << 0 << 40;
    // The base is a day before the change, so 86400 seconds later falls exactly on it.
    QTest::newRow("a day on") << spring.addDays(-1) << 0 << 86400;
}

void TestDates::localTimeAcrossZoneChanges()
{
    QFETCH(QDateTime, change);
    QFETCH(int, earlier);
    QFETCH(int, later);
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Zagreb");
    const qint64 at = change.toMSecsSinceEpoch();
    // The result is dropped on purpose: this call only makes the earlier instant the last one read
    // before the call under test.
    dates::localTime(at + earlier * 1000LL);
    // The extra 250 ms show that the fraction of a second survives the conversion.
    const qint64 ms = at + later * 1000LL + 250;
    const QDateTime got = dates::localTime(ms);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
    const QDateTime expected(local.date(), local.time(), Qt::OffsetFromUTC, local.offsetFromUtc());
    // TZ is restored before the comparisons because a failing QCOMPARE returns at once and would
    // leave later tests in the Zagreb zone. A variable that was not set is removed again.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    QCOMPARE(got.date(), expected.date());
    QCOMPARE(got.time(), expected.time());
    QCOMPARE(got.offsetFromUtc(), expected.offsetFromUtc());
    QCOMPARE(got.toMSecsSinceEpoch(), ms);
}

QTEST_GUILESS_MAIN(TestDates)
#include "test_dates.moc"

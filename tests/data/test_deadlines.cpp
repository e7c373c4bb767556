// The deadline rules as a table of dates, and the overview "Pregled obveza" against a fixture.
#include "store_fixture.h"

#include "data/program/globals.h"
#include "data/rules/deadlines.h"
#include "data/rules/obligations.h"
#include "data/values/dates.h"

using namespace kalvion;
using namespace kalvion::test;

namespace {

// A date that does not exist, such as 30 February, makes an invalid QDate and so gives 0, the
// value for no date. A mistyped date in a row therefore changes what the row tests.
qint32 day(int y, int m, int d)
{
    return dates::fromDate(QDate(y, m, d));
}

} // namespace

class TestDeadlines : public QObject
{
    Q_OBJECT
private slots:
    void requestDue_data();
    void requestDue();
    void incidentReport_data();
    void incidentReport();
    void overviewCounts();
};

// The reply is due on the same day of the next month, or on that month's last day if it is
// shorter: 31 January 2024 gives 29 February, 31 January 2023 gives 28 February. A due value of 0
// means that no deadline runs.
void TestDeadlines::requestDue_data()
{
    QTest::addColumn<qint32>("received");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint32>("due");
    QTest::newRow("mid-month") << day(2024, 3, 15) << 20 << day(2024, 4, 15);
    QTest::newRow("31 January, leap year") << day(2024, 1, 31) << 20 << day(2024, 2, 29);
    QTest::newRow("31 January, common year") << day(2023, 1, 31) << 20 << day(2023, 2, 28);
    QTest::newRow("29 February + one month") << day(2024, 2, 29) << 20 << day(2024, 3, 29);
    QTest::newRow("31 March -> 30 April") << day(2024, 3, 31) << 10 << day(2024, 4, 30);
    QTest::newRow("over the year end") << day(2023, 12, 31) << 30 << day(2024, 1, 31);
    QTest::newRow("a century year is no leap year") << day(1900, 1, 31) << 20 << day(1900, 2, 28);
    QTest::newRow("2000 is a leap year") << day(2000, 1, 30) << 20 << day(2000, 2, 29);
    QTest::newRow("refused: closed") << day(2024, 3, 15) << 40 << 0;
    QTest::newRow("accepted: closed") << day(2024, 3, 15) << 50 << 0;
    QTest::newRow("no date") << 0 << 20 << 0;
}

void TestDeadlines::requestDue()
{
    QFETCH(qint32, received);
    QFETCH(int, status);
    QFETCH(qint32, due);
    // The rule has two forms, one on plain values and one on a record. Both are checked with the
    // same row so that they cannot drift apart.
    QCOMPARE(deadlines::requestDue(received, quint8(status)), due);
    Record r(TableId::GGZahtjev);
    r.set(GGZAH::DATUM, received);
    r.set(GGZAH::STATUSZAH, status);
    QCOMPARE(deadlines::requestDue(r), due);
}

// The report is due three days after the incident. From 27 February 2024 that is 1 March, because
// the leap day counts as one of the three. Once a report date is set, nothing is due any more and
// only its lateness matters.
void TestDeadlines::incidentReport_data()
{
    QTest::addColumn<qint32>("date");
    QTest::addColumn<int>("mustReport");
    QTest::addColumn<qint32>("reported");
    QTest::addColumn<qint32>("due");
    QTest::addColumn<bool>("inTime");
    const qint32 d = day(2024, 2, 27);
    QTest::newRow("pending over a leap day") << d << 1 << 0 << day(2024, 3, 1) << false;
    QTest::newRow("reported the same day") << d << 1 << d << 0 << true;
    QTest::newRow("reported on the third day") << d << 1 << d + 3 << 0 << true;
    QTest::newRow("reported on the fourth day") << d << 1 << d + 4 << 0 << false;
    // With PRIJAVAAZOP at 2 there is no deadline. inTime is still false, because reportInTime sees
    // only the two dates and the report date is 0.
    QTest::newRow("needs no report") << d << 2 << 0 << 0 << false;
    QTest::newRow("no date") << 0 << 1 << 0 << 0 << false;
}

void TestDeadlines::incidentReport()
{
    QFETCH(qint32, date);
    QFETCH(int, mustReport);
    QFETCH(qint32, reported);
    QFETCH(qint32, due);
    QFETCH(bool, inTime);
    QCOMPARE(deadlines::incidentReportDue(date, quint8(mustReport), reported), due);
    QCOMPARE(deadlines::reportInTime(date, reported), inTime);
    const qint32 today = day(2024, 2, 29);
    QCOMPARE(deadlines::daysLeft(day(2024, 3, 1), today), 1);
    // The due day itself still counts as in time; a deadline is overdue from the day after.
    QVERIFY(!deadlines::isOverdue(today, today));
    QVERIFY(deadlines::isOverdue(today - 1, today));
}

void TestDeadlines::overviewCounts()
{
    StoreFixture f;
    f.openAll();
    // The active user is a global that outlives the fixture, so it is set here and put back to
    // NoUser at the end.
    AKTIVNIKORISNIK = 1;
    const qint32 today = day(2024, 5, 20);
    QCOMPARE(addEmployee(f.context, 1, "Admin Ana"), Outcome::Done);
    // Each request names employee 1 in UPISAO, a reference to GGRadnik, which is why that employee
    // is added first.
    const auto request = [&](quint32 n, qint32 received, int status) {
        return add(f.context, TableId::GGZahtjev, [&](Record& r) {
            r.set(GGZAH::BROJZAH, n);
            r.set(GGZAH::DATUM, received);
            r.set(GGZAH::STATUSZAH, status);
            r.set(GGZAH::PODNOSITELJ, QString("Podnositelj %1").arg(n));
            r.set(GGZAH::UPISAO, 1);
        });
    };
    QCOMPARE(request(1, day(2024, 4, 10), 20), Outcome::Done); // due 10 May: overdue
    QCOMPARE(request(2, day(2024, 4, 25), 30), Outcome::Done); // due 25 May: due soon
    QCOMPARE(request(3, day(2024, 5, 10), 20), Outcome::Done); // due 10 June: not yet
    QCOMPARE(request(4, day(2024, 3, 1), 50), Outcome::Done);  // accepted: closed
    QCOMPARE(request(5, day(2024, 4, 20), 10), Outcome::Done); // due today: not overdue
    const auto incident = [&](quint32 n, qint32 date, int mustReport, qint32 reported) {
        return add(f.context, TableId::GGIncident, [&](Record& r) {
            r.set(GGINC::BROJINC, n);
            r.set(GGINC::DATUM, date);
            r.set(GGINC::PRIJAVAAZOP, mustReport);
            r.set(GGINC::DATUMPRIJAVE, reported);
            r.set(GGINC::UPISAO, 1);
        });
    };
    QCOMPARE(incident(1, day(2024, 5, 15), 1, 0), Outcome::Done); // overdue since 18 May
    QCOMPARE(incident(2, day(2024, 5, 19), 1, 0), Outcome::Done); // due 22 May
    QCOMPARE(incident(3, day(2024, 5, 1), 1, day(2024, 5, 2)), Outcome::Done);
    QCOMPARE(incident(4, day(2024, 5, 1), 2, 0), Outcome::Done);
    QCOMPARE(add(f.context, TableId::GGRadnik,
                 [](Record& r) {
                     r.set(GGRAD::SRADNIK, 2);
                     r.set(GGRAD::STATUSRAD, 2); // inactive: not listed
                 }),
             Outcome::Done);
    // Only the number is set, yet this consent is expected in the list as composed; status 10 is
    // the dictionary's initial value for the field. Consent 2, at 40, must stay out.
    QCOMPARE(add(f.context, TableId::GGPrivola, [](Record& r) { r.set(GGPRI::BROJPRI, 1); }), Outcome::Done);
    QCOMPARE(add(f.context, TableId::GGPrivola,
                 [](Record& r) {
                     r.set(GGPRI::BROJPRI, 2);
                     r.set(GGPRI::STATUSPRI, 40);
                 }),
             Outcome::Done);
    // The contract number repeats its status, so the numbers in the result show which statuses
    // were listed: 10 and 20, but not 30 or 40.
    for (int status : {10, 20, 30, 40})
        QCOMPARE(add(f.context, TableId::GGUgovor,
                     [&](Record& r) {
                         r.set(GGUGO::BROJUGO, quint32(status));
                         r.set(GGUGO::STATUSUGO, status);
                     }),
                 Outcome::Done);
    QVERIFY(f.messages.empty());

    // The day is passed in rather than taken from the clock, which keeps the expected list the
    // same whenever the test runs.
    const obligations::Overview o = obligations::read(f.context, today);
    QVERIFY(!o.failed);
    QList<QPair<obligations::Category, quint32>> got;
    for (const obligations::Line& l : o.lines)
        got.append({l.category, l.number});
    using C = obligations::Category;
    // Within a category the line with the nearest deadline comes first, so request 5 (0 days left)
    // stands before request 2 (5 days left). Request 3 has 21 days left and is not listed yet.
    const QList<QPair<obligations::Category, quint32>> expected{
        {C::Request, 1},         {C::Request, 5},           {C::Request, 2},
        {C::Incident, 1},        {C::Incident, 2},          {C::UntrainedEmployee, 1},
        {C::ComposedConsent, 1}, {C::UnsignedContract, 10}, {C::UnsignedContract, 20},
    };
    // This also protects the lines.at() calls below: QCOMPARE leaves the function on a mismatch,
    // so they run only when the expected lines exist.
    QCOMPARE(got, expected);
    // Request 1, due 10 May, and incident 1, due 18 May. Request 5 is due on the day itself and is
    // not counted.
    QCOMPARE(o.overdue, 2);
    QCOMPARE(o.lines.at(0).daysLeft, -10);
    QVERIFY(o.lines.at(0).overdue);
    QCOMPARE(o.lines.at(1).daysLeft, 0);
    QCOMPARE(o.lines.at(0).name, QString("Podnositelj 1"));
    AKTIVNIKORISNIK = NoUser;
}

KALVION_STORE_TEST_MAIN(TestDeadlines)
#include "test_deadlines.moc"

// The impact assessment's rules: the screening's outcome, the residual risk, the prior
// consultation, the review date; its residual ratings going with it when it is deleted; and its
// lines in the overview of obligations (obligatory and not done, AZOP's answer, the review).
#include "store_fixture.h"

#include "data/rules/deadlines.h"
#include "data/rules/impact_assessment.h"
#include "data/rules/obligations.h"
#include "data/values/dates.h"

#include <QTest>

using namespace kalvion;
using namespace kalvion::test;
namespace pu = kalvion::assessment;

// Tests the assessment rules at two levels. The screening, residual risk, consultation and date
// rules are called directly with plain values, mostly from data tables in which each row is one
// case. The record screening, the cascade on delete or renumbering and the obligations overview
// run on a StoreFixture built anew in each test, so no rows carry over between them. Stored
// results are checked through the table managers' outcomes, through SQL counts, or through the
// lines the overview returns for a fixed day. Need is declared as a metatype because a QTest
// column can carry only types known to Qt's meta system.
Q_DECLARE_METATYPE(kalvion::assessment::Need)

namespace {

// Dates are handled as whole day numbers, so the tests can write today - 60 or today + 5 directly.
// The value 0 stands for "no date" in the rules below.
qint32 day(int y, int m, int d)
{
    return dates::fromDate(QDate(y, m, d));
}

// Fills in a minimal assessment and then runs the caller's fill on the same record, so fill can
// add to the defaults or override them. The outcome is returned unchecked; each caller compares it
// itself.
Outcome addAssessment(DataContext& c, quint32 number, quint32 process, const std::function<void(Record&)>& fill = {})
{
    return add(c, TableId::GGProcjena, [&](Record& r) {
        r.set(GGPU::BROJPU, number);
        r.set(GGPU::BROJPR, process);
        r.set(GGPU::NAZIVPR, QStringLiteral("Proces %1").arg(process));
        r.set(GGPU::DATUM, day(2026, 1, 10));
        // The default fill is an empty std::function, and calling an empty one throws.
        if (fill)
            fill(r);
    });
}

// Keeps the order the lines have in the overview, so a check on the first element is also a check
// of the overview's own sorting.
QList<obligations::Line> linesOf(const obligations::Overview& o, obligations::Category c)
{
    QList<obligations::Line> out;
    for (const obligations::Line& l : o.lines)
        if (l.category == c)
            out.append(l);
    return out;
}

} // namespace

class TestImpactAssessment : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: screening_data() runs first, then screening() once for each row
    // it made. Renaming one without the other breaks the pair.
    void screening_data();
    void screening();
    void screeningOfARecord();
    void residualRisk_data();
    void residualRisk();
    void consultationRule_data();
    void consultationRule();
    void consultationAndReviewDates();
    void residualRatingsGoWithTheirAssessment();
    void obligations();
};

// The rows fix the thresholds: no criterion means not required, one means recommended, two or more
// mean obligatory. A single case or the authority's list is obligatory by itself, even with no
// criteria.
void TestImpactAssessment::screening_data()
{
    QTest::addColumn<int>("cases");
    QTest::addColumn<int>("criteria");
    QTest::addColumn<bool>("onList");
    QTest::addColumn<pu::Need>("need");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << 0 << 0 << false << pu::Need::NotRequired << "nije obvezna";
    QTest::newRow("one criterion") << 0 << 1 << false << pu::Need::Recommended << "preporučena";
    QTest::newRow("two criteria") << 0 << 2 << false << pu::Need::Obligatory << "obvezna";
    QTest::newRow("nine criteria") << 0 << 9 << false << pu::Need::Obligatory << "obvezna";
    QTest::newRow("one case") << 1 << 0 << false << pu::Need::Obligatory << "obvezna";
    QTest::newRow("the authority's list") << 0 << 0 << true << pu::Need::Obligatory << "obvezna";
    // One criterion alone would give Recommended; the list must win over it.
    QTest::newRow("list and one criterion") << 0 << 1 << true << pu::Need::Obligatory << "obvezna";
}

void TestImpactAssessment::screening()
{
    QFETCH(int, cases);
    QFETCH(int, criteria);
    QFETCH(bool, onList);
    QFETCH(pu::Need, need);
    QFETCH(QString, text);
    // The aggregate is filled by position: cases, criteria, onList. The two counts are both int,
    // so swapping them would still compile.
    QCOMPARE(pu::needOf(pu::Screening{cases, criteria, onList}), need);
    QCOMPARE(pu::needText(need), text);
}

void TestImpactAssessment::screeningOfARecord()
{
    // Thirteen boxes: three cases, nine criteria, the list; a new record has none ticked.
    const QList<pu::ScreeningItem>& items = pu::screeningItems();
    QCOMPARE(items.size(), 13);
    // Checking the first and last text pins the order of the items as well as their wording.
    QCOMPARE(items.first().text(),
             QStringLiteral("Sustavna i opsežna procjena osobnih aspekata automatiziranom obradom, uključujući "
                            "izradu profila, na kojoj se temelje odluke s pravnim ili sličnim značajnim učinkom"));
    QCOMPARE(items.last().text(), QStringLiteral("Vrsta obrade je na popisu nadzornog tijela"));
    StoreFixture f;
    TableManager& t = f.table(TableId::GGProcjena);
    QCOMPARE(t.open(), Outcome::Done);
    // The checks work on the primed record in memory; nothing is stored in this test. A primed
    // record must start as in progress, with a screening that requires nothing.
    t.prime();
    QCOMPARE(pu::needOf(t.record()), pu::Need::NotRequired);
    QCOMPARE(t.record().get(GGPU::STATUSPU), pu::InProgress);
    // The record is screened again after changes: one criterion gives Recommended, and KPRACENJE
    // as the second one raises it to Obligatory.
    t.record().set(GGPU::KRANJIVI, 1);
    QCOMPARE(pu::needOf(t.record()), pu::Need::Recommended);
    t.record().set(GGPU::KPRACENJE, 1);
    QCOMPARE(pu::needOf(t.record()), pu::Need::Obligatory);
    t.record().set(GGPU::KPRACENJE, 2);
    t.record().set(GGPU::CPOSEBNI, 1);
    QCOMPARE(pu::needOf(t.record()), pu::Need::Obligatory);
}

// Four numbers make one risk. The rating after the measures counts only if both its parts are set;
// otherwise the one before counts, so {9, 85, 3, 0} gives 9 and 85. Among several risks the
// highest class wins, then the higher danger: 4 with 70 beats 2 with 90. An expected danger of 0
// means there is no residual risk at all.
void TestImpactAssessment::residualRisk_data()
{
    QTest::addColumn<QList<int>>("ratings"); // before danger, probability, after danger, probability ...
    QTest::addColumn<int>("danger");
    QTest::addColumn<int>("probability");
    QTest::addColumn<bool>("highest");
    QTest::newRow("no risks") << QList<int>{} << 0 << 0 << false;
    QTest::newRow("not rated at all") << QList<int>{0, 0, 0, 0} << 0 << 0 << false;
    QTest::newRow("rated again lower") << QList<int>{10, 90, 4, 30} << 4 << 30 << false;
    QTest::newRow("not rated again counts before") << QList<int>{10, 90, 0, 0} << 10 << 90 << true;
    QTest::newRow("half rated again counts before") << QList<int>{9, 85, 3, 0} << 9 << 85 << true;
    // The first risk counts as 3 with 30, having no second rating; the second counts as 8 with 95,
    // not its earlier 10 with 100. The result is therefore below the highest band.
    QTest::newRow("the highest class wins") << QList<int>{3, 30, 0, 0, 10, 100, 8, 95} << 8 << 95 << false;
    QTest::newRow("purple after the measures") << QList<int>{5, 50, 9, 81} << 9 << 81 << true;
    QTest::newRow("same class, higher danger") << QList<int>{2, 90, 0, 0, 4, 70, 0, 0} << 4 << 70 << false;
}

void TestImpactAssessment::residualRisk()
{
    QFETCH(QList<int>, ratings);
    QFETCH(int, danger);
    QFETCH(int, probability);
    QFETCH(bool, highest);
    QList<pu::RiskRatings> risks;
    // Takes whole groups of four only; an empty list gives no risks. Eight numbers give two risks,
    // numbered 1 and 5.
    for (qsizetype i = 0; i + 3 < ratings.size(); i += 4)
        risks.append(pu::RiskRatings{quint32(i + 1), {ratings[i], ratings[i + 1]}, {ratings[i + 2], ratings[i + 3]}});
    const std::optional<pu::Rating> r = pu::residualRisk(risks);
    // The optional must be empty exactly when the row expects danger 0, so the values are read
    // only under the check that follows.
    QCOMPARE(r.has_value(), danger != 0);
    if (r) {
        QCOMPARE(r->danger, danger);
        QCOMPARE(r->probability, probability);
    }
    // Passes the optional itself: an empty one must count as outside the highest band.
    QCOMPARE(pu::inHighestBand(r), highest);
}

// Three rows for each of four statuses, twelve in all. Only the highest band without a request
// restricts anything: it refuses 20 and 40 and still allows 10 and 30. Once a request is sent, or
// in a lower band, all four are allowed.
void TestImpactAssessment::consultationRule_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("highest");
    QTest::addColumn<bool>("requested");
    QTest::addColumn<bool>("allowed");
    for (int status : {10, 20, 30, 40}) {
        const bool draftOrConsult = status == 10 || status == 30;
        QTest::addRow("status %d, highest band, no request", status) << status << true << false << draftOrConsult;
        QTest::addRow("status %d, highest band, request sent", status) << status << true << true << true;
        QTest::addRow("status %d, lower band", status) << status << false << false << true;
    }
}

void TestImpactAssessment::consultationRule()
{
    QFETCH(int, status);
    QFETCH(bool, highest);
    QFETCH(bool, requested);
    QFETCH(bool, allowed);
    // The rule takes the date of the request, not a flag: 0 means none was sent.
    QCOMPARE(pu::statusAllowed(quint8(status), highest, requested ? day(2026, 3, 1) : 0), allowed);
}

void TestImpactAssessment::consultationAndReviewDates()
{
    // 1 March plus 56 days is 26 April. With an answer recorded, or with no request, nothing is
    // due and the result is 0.
    QCOMPARE(pu::consultationDue(day(2026, 3, 1), 0), day(2026, 4, 26)); // eight weeks
    QCOMPARE(pu::consultationDue(day(2026, 3, 1), day(2026, 3, 20)), 0);
    QCOMPARE(pu::consultationDue(0, 0), 0);
    QCOMPARE(pu::defaultReview(day(2026, 5, 14)), day(2027, 5, 14));
    // 29 February has no counterpart in 2029, so the review falls on the last day of that month.
    QCOMPARE(pu::defaultReview(day(2028, 2, 29)), day(2029, 2, 28));
    QCOMPARE(pu::defaultReview(0), 0);
}

void TestImpactAssessment::residualRatingsGoWithTheirAssessment()
{
    StoreFixture f;
    f.openAll();
    DataContext& c = f.context;
    QCOMPARE(add(c, TableId::GGProces, [](Record& r) { r.set(GGPR::BROJPR, 3); }), Outcome::Done);
    for (quint32 risk : {5u, 6u})
        QCOMPARE(add(c, TableId::GGRizik, [&](Record& r) {
                     r.set(GGR::BROJRIZ, risk);
                     r.set(GGR::BROJPR, 3);
                 }),
                 Outcome::Done);
    QCOMPARE(addAssessment(c, 1, 3), Outcome::Done);
    QCOMPARE(addAssessment(c, 2, 3), Outcome::Done);
    // Both assessments rate the same two risks, four rows in all. A delete that matched by risk
    // instead of by assessment would show up in the counts below.
    for (quint32 assessment : {1u, 2u})
        for (quint32 risk : {5u, 6u})
            QCOMPARE(add(c, TableId::GGPURizik, [&](Record& r) {
                         r.set(GGPUR::BROJPU, assessment);
                         r.set(GGPUR::BROJRIZ, risk);
                         r.set(GGPUR::OPASNOST, 3);
                         r.set(GGPUR::VJEROJATNOST, 20);
                     }),
                     Outcome::Done);
    // Out of range, as in the risk register.
    QCOMPARE(add(c, TableId::GGPURizik, [](Record& r) {
                 r.set(GGPUR::BROJPU, 1);
                 r.set(GGPUR::BROJRIZ, 7);
                 r.set(GGPUR::OPASNOST, 11);
             }),
             Outcome::Refused);

    // A risk or a process an assessment names cannot be deleted.
    TableManager& risks = c.table(TableId::GGRizik);
    // The key is set on a cleared record and fetched first, because remove() acts on the record
    // the table currently holds.
    risks.record().clear();
    risks.record().set(GGR::BROJRIZ, 5);
    QCOMPARE(risks.fetch(GGR::KBROJRIZ), Outcome::Done);
    // Emptied so that the last message shown can only come from the refused remove.
    f.messages.clear();
    QCOMPARE(risks.remove(), Outcome::Refused);
    QCOMPARE(f.messages.shown().last().number, 33);

    // Deleting an assessment deletes its residual ratings, and only its own.
    TableManager& a = c.table(TableId::GGProcjena);
    a.record().clear();
    a.record().set(GGPU::BROJPU, 1);
    QCOMPARE(a.fetch(GGPU::KBROJPU), Outcome::Done);
    QCOMPARE(a.remove(), Outcome::Done);
    QCOMPARE(sqlValue(c, QStringLiteral("SELECT COUNT(*) FROM GGPURIZI WHERE BROJPU = 1")).toInt(), 0);
    QCOMPARE(sqlValue(c, QStringLiteral("SELECT COUNT(*) FROM GGPURIZI WHERE BROJPU = 2")).toInt(), 2);

    // A new number carries them along.
    a.record().clear();
    a.record().set(GGPU::BROJPU, 2);
    QCOMPARE(a.fetch(GGPU::KBROJPU), Outcome::Done);
    // Changes the key of the fetched record; the two ratings stored under 2 must then be found
    // under 20.
    a.record().set(GGPU::BROJPU, 20);
    QCOMPARE(a.change(), Outcome::Done);
    QCOMPARE(sqlValue(c, QStringLiteral("SELECT COUNT(*) FROM GGPURIZI WHERE BROJPU = 20")).toInt(), 2);

    // Process 3 is still named here by assessment 20 and by risks 5 and 6, so its removal must be
    // refused.
    TableManager& p = c.table(TableId::GGProces);
    p.record().clear();
    p.record().set(GGPR::BROJPR, 3);
    QCOMPARE(p.fetch(GGPR::KBROJPR), Outcome::Done);
    QCOMPARE(p.remove(), Outcome::Refused);
}

void TestImpactAssessment::obligations()
{
    StoreFixture f;
    f.openAll();
    DataContext& c = f.context;
    // A fixed day is passed to the overview, so the results don't depend on the clock.
    const qint32 today = day(2026, 6, 1);
    auto obligatory = [](Record& r) {
        r.set(GGPU::CPRACENJE, 1);
    };
    // Process 1: an older obligatory draft, superseded by a finished one whose review has passed.
    QCOMPARE(addAssessment(c, 1, 1, obligatory), Outcome::Done);
    QCOMPARE(addAssessment(c, 2, 1, [&](Record& r) {
                 obligatory(r);
                 r.set(GGPU::STATUSPU, pu::Completed);
                 r.set(GGPU::REVIZIJA, today - 1);
             }),
             Outcome::Done);
    // Process 2: obligatory, waiting for AZOP for more than eight weeks.
    QCOMPARE(addAssessment(c, 3, 2, [&](Record& r) {
                 obligatory(r);
                 r.set(GGPU::STATUSPU, pu::Consultation);
                 r.set(GGPU::AZOPDATUM, today - 60);
             }),
             Outcome::Done);
    // Process 3: one criterion only (recommended), review far away, a consultation answered.
    QCOMPARE(addAssessment(c, 4, 3, [&](Record& r) {
                 r.set(GGPU::KOPSEG, 1);
                 r.set(GGPU::REVIZIJA, today + 200);
                 r.set(GGPU::AZOPDATUM, today - 90);
                 r.set(GGPU::AZOPODGOVOR, today - 30);
             }),
             Outcome::Done);
    // Process 4: a consultation sent a week ago (its answer is not due soon), review in 5 days.
    QCOMPARE(addAssessment(c, 5, 4, [&](Record& r) {
                 r.set(GGPU::STATUSPU, pu::Accepted);
                 r.set(GGPU::AZOPDATUM, today - 7);
                 r.set(GGPU::REVIZIJA, today + 5);
             }),
             Outcome::Done);

    // Five assessments over four processes must give four lines in the three categories checked:
    // one open, one consultation and two reviews. Assessment 4 appears in none of them, being only
    // recommended, answered and far from its review.
    const obligations::Overview o = obligations::read(c, today);
    QVERIFY(!o.failed);
    const auto open = linesOf(o, obligations::Category::OpenAssessment);
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.first().number, 3u);
    QCOMPARE(open.first().name, QStringLiteral("Proces 2"));
    // An open assessment has no deadline, so it does not add to the overdue count.
    QCOMPARE(open.first().due, 0);

    const auto consult = linesOf(o, obligations::Category::Consultation);
    QCOMPARE(consult.size(), 1);
    QCOMPARE(consult.first().number, 3u);
    // Sent 60 days ago with 56 days to answer, it was due four days before today, on 28 May.
    QCOMPARE(consult.first().due, today - 60 + 56);
    QVERIFY(consult.first().overdue);

    const auto reviews = linesOf(o, obligations::Category::AssessmentReview);
    QCOMPARE(reviews.size(), 2);
    QCOMPARE(reviews.at(0).number, 2u); // the most urgent first
    QVERIFY(reviews.at(0).overdue);
    QCOMPARE(reviews.at(1).number, 5u);
    QCOMPARE(reviews.at(1).daysLeft, 5);
    QVERIFY(!reviews.at(1).overdue);
    // The two are the consultation of assessment 3 and the review of assessment 2, which passed
    // yesterday.
    QCOMPARE(o.overdue, 2);
    QCOMPARE(obligations::categoryText(obligations::Category::Consultation),
             QStringLiteral("Procjene učinka: odgovor AZOP-a na prethodno savjetovanje"));
}

// The moc include must follow because the Q_OBJECT class is defined in this source file; without
// it the class's meta-object code would be missing at link time.
KALVION_STORE_TEST_MAIN(TestImpactAssessment)
#include "test_impact_assessment.moc"

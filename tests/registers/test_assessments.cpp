// The impact assessments register: the list and its tabs, the primed new assessment, the
// screening's outcome shown as the boxes change and the reason it asks for, the process's risks
// with their residual ratings (checked as the risk register checks them, stored with the
// assessment), the prior consultation rule, the default review date, and the print buttons.
#include "register_fixture.h"

#include "data/rules/impact_assessment.h"
#include "data/values/dates.h"
#include "registers/assessments/assessments.h"
#include "support/temp_workdir.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// Drives the assessment browse and its form as a user would, then reads the store back through
// fresh contexts to see what was really saved. init() gives each test a new store with employee 1,
// process 3 and its risks 5 and 6, and cleanup() closes the windows and drops the store. Most
// tests open the browse, press insert, enter process 3 and then work on the form's controls, found
// by field or object name. Messages are scripted, so a test clears them before pressing OK and
// then judges the outcome by the messages shown and by whether the form still exists.
const QString Form = QStringLiteral("UpdateGGProcjena");
const QString Browse = QStringLiteral("BrowseGGProcjena");

// The label is used without a null check, so the form must exist and carry a label named
// screeningOutcome.
QString outcome(UpdateForm* f)
{
    return f->findChild<QLabel*>(QStringLiteral("screeningOutcome"))->text();
}

// Finds the box by the field's qualified name and sets it directly rather than by a mouse click;
// Qt signals the toggle only when the state really changes. A failed QVERIFY leaves just this
// helper, so the calling test runs on.
void tick(UpdateForm* f, U8Field field, bool on = true)
{
    auto* box = qobject_cast<QCheckBox*>(f->control(tableDef(field.table).qualifiedField(field.index)));
    QVERIFY(box);
    box->setChecked(on);
}

// Entries are named by kind and risk number, so "residualDanger" with risk 5 looks up
// "residualDanger.5". The result is null when the form has no such entry.
QLineEdit* residualEntry(UpdateForm* f, const QString& what, quint32 risk)
{
    return f->findChild<QLineEdit*>(QStringLiteral("%1.%2").arg(what).arg(risk));
}

// Replaces the text by key events and sends no Enter, so what a test sees afterwards is the form's
// reaction to typing alone. QTest::keyClicks suits Latin-1 text, which is enough for the digits
// typed here.
void typeText(QLineEdit* e, const QString& text)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

} // namespace

class TestAssessments : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for screeningOutcome
    // around each data row, so the rows do not see one another's records.
    void init();
    void cleanup();

    void browseLayout();
    void newAssessmentIsPrimed();
    void screeningOutcome_data();
    void screeningOutcome();
    void notRequiredNeedsAReason();
    void risksFollowTheProcessNumber();
    void residualRatingsAreCheckedAndStored();
    void consultationRule();
    void reviewDefaultsToAYearAfterTheDecision();
    void deletingRemovesTheResidualRatings();

private:
    UpdateForm* newAssessmentOfProcess3();
    // Held from init() to cleanup(); the records of a test live in this folder's store, so it must
    // not be released while windows are open.
    std::unique_ptr<StoreFolder> m_dir;
    ScriptedMessages m_messages;
    // Registered by address in init() and unregistered in cleanup(), so it has to outlive the
    // windows of a test.
    FakeLauncher m_launcher;
};

void TestAssessments::init()
{
    // Assigning a fresh launcher empties the lists of started documents left by the previous test.
    m_launcher = FakeLauncher();
    m_dir = beginRegisterTest(m_messages, &m_launcher);
    // The store must exist before this, hence the order after beginRegisterTest. Number 1 is also
    // the default user logged in there, so the author primed into a new assessment is a stored
    // employee.
    QVERIFY(storeNamed(m_messages, TableId::GGRadnik, GGRAD::SRADNIK.index, GGRAD::PREZIMEIME.index, 1,
                       QStringLiteral("Ana Babić")));
    QVERIFY(storeRecord(m_messages, TableId::GGProces, [](Record& r) {
        makeValid(r);
        r.set(GGPR::BROJPR, 3);
        r.set(GGPR::NAZIV, QStringLiteral("Videonadzor ulaza"));
        r.set(GGPR::SVRHA, QStringLiteral("Zaštita imovine"));
    }));
    // Both risks belong to process 3 but differ widely: risk 5 with danger 10 and probability 90
    // falls in the highest band, which the consultation test relies on, while risk 6 has 3 and 30.
    for (const auto& [number, danger, probability] :
         QList<std::tuple<quint32, int, int>>{{5, 10, 90}, {6, 3, 30}})
        QVERIFY(storeRecord(m_messages, TableId::GGRizik, [&](Record& r) {
            makeValid(r);
            r.set(GGR::BROJRIZ, number);
            r.set(GGR::NAZIV, QStringLiteral("Rizik %1").arg(number));
            r.set(GGR::BROJPR, 3);
            r.set(GGR::OPASNOST, danger);
            r.set(GGR::VJEROJATNOST, probability);
            r.set(GGR::SIZBJEGAVANJE, QStringLiteral("Izbjegavanje %1").arg(number));
        }));
    // A message during the setup means a record was not stored cleanly; the texts are joined into
    // the failure output.
    QVERIFY2(m_messages.empty(), qPrintable(texts(m_messages).join(QLatin1Char('|'))));
}

void TestAssessments::cleanup()
{
    endRegisterTest(m_dir);
}

// Returns null instead of using QVERIFY, because that macro returns without a value and cannot
// stand in a function that returns a pointer. Callers therefore check the result. The last
// argument of typeInto sends Enter, which completes the entry of the process number.
UpdateForm* TestAssessments::newAssessmentOfProcess3()
{
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    if (!b)
        return nullptr;
    UpdateForm* f = pressInsert(b, Form);
    if (!f)
        return nullptr;
    typeInto(f, QStringLiteral("GGPU:BROJPR"), QStringLiteral("3"), true);
    return f;
}

void TestAssessments::browseLayout()
{
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("Pregled procjena učinka"));
    verifyTabs(b, {QStringLiteral("po broju"), QStringLiteral("po nazivu procesa")});
    const QStringList headings{QStringLiteral("Broj"),     QStringLiteral("Datum"),  QStringLiteral("Naziv procesa"),
                               QStringLiteral("Procjena"), QStringLiteral("Status"), QStringLiteral("Revizija")};
    QAbstractItemModel* model = b->list()->model();
    QCOMPARE(model->columnCount(), headings.size());
    for (int i = 0; i < headings.size(); ++i)
        QCOMPARE(model->headerData(i, Qt::Horizontal).toString(), headings.at(i));
    verifyButtons(b, {{QStringLiteral("printAssessment"), QStringLiteral("Ispis procjene učinka")},
                      {QStringLiteral("printAssessmentList"), QStringLiteral("Ispis liste procjena učinka")}});
    // The store holds no assessment at this point, so the list has no row to print.
    QVERIFY(!b->button(QStringLiteral("printAssessment"))->isEnabled()); // nothing to print yet
}

void TestAssessments::newAssessmentIsPrimed()
{
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    UpdateForm* f = pressInsert(b, Form);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Dodavanje procjene učinka"));
    // The store is new, so the first assessment gets number 1; the author is also 1, from the user
    // logged in by init().
    QCOMPARE(f->text(QStringLiteral("GGPU:BROJPU")), QStringLiteral("1"));
    QCOMPARE(f->text(QStringLiteral("GGPU:DATUM")), dates::formatDate(dates::today()));
    QCOMPARE(f->text(QStringLiteral("GGPU:UPISAO")), QStringLiteral("1"));
    QVERIFY(radioButton(f, QStringLiteral("GGPU:STATUSPU"), 10)->isChecked());
    QCOMPARE(radioButton(f, QStringLiteral("GGPU:STATUSPU"), 30)->text(), QStringLiteral(" Potrebno prethodno savjetovanje"));
    QVERIFY(outcome(f).endsWith(QStringLiteral("Procjena učinka nije obvezna: upišite zašto nije potrebna.")));
    // Thirteen screening boxes, none ticked.
    for (const assessment::ScreeningItem& item : assessment::screeningItems()) {
        // Walks the rule's own item list, so the form must offer a checkbox for each item there,
        // with the item's text as its label.
        auto* box = qobject_cast<QCheckBox*>(f->control(tableDef(item.field.table).qualifiedField(item.field.index)));
        QVERIFY(box);
        QVERIFY(!box->isChecked());
        // simplified() collapses line breaks and runs of spaces, so the label may be wrapped for
        // layout without failing the comparison.
        QCOMPARE(box->text().simplified(), item.text() + QStringLiteral(" ?"));
    }
}

void TestAssessments::screeningOutcome_data()
{
    QTest::addColumn<QList<int>>("ticked"); // indexes into screeningItems()
    QTest::addColumn<QString>("shown");
    // The rows cover the steps of the rule: no tick leaves the assessment optional with a reason,
    // one criterion recommends it, two criteria require it, and a single tick at index 0 or 12
    // requires it by itself. The indexes depend on the order of screeningItems().
    QTest::newRow("none") << QList<int>{} << "Procjena učinka nije obvezna: upišite zašto nije potrebna.";
    QTest::newRow("one criterion") << QList<int>{3} << "Procjena učinka je preporučena (ispunjen je jedan kriterij).";
    QTest::newRow("two criteria") << QList<int>{3, 11} << "Procjena učinka je obvezna.";
    QTest::newRow("a case") << QList<int>{0} << "Procjena učinka je obvezna.";
    QTest::newRow("the authority's list") << QList<int>{12} << "Procjena učinka je obvezna.";
}

void TestAssessments::screeningOutcome()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, shown);
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    UpdateForm* f = pressInsert(b, Form);
    QVERIFY(f);
    for (int i : ticked)
        tick(f, assessment::screeningItems().at(i).field);
    // The outcome is read straight after the last tick, without OK or event processing, so the
    // label has to follow the boxes at once.
    QCOMPARE(outcome(f), QStringLiteral("Ishod predprocjene: ") + shown);
}

void TestAssessments::notRequiredNeedsAReason()
{
    UpdateForm* f = newAssessmentOfProcess3();
    QVERIFY(f);
    // The guarded pointer turns null when the form is destroyed, so a pointer still set after OK
    // means the form refused to close.
    QPointer<UpdateForm> form(f);
    m_messages.clear();
    f->pressOk();
    QVERIFY(form);
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.last().text.contains(QStringLiteral("nije obvezna")));
    // focusWidget() names the child that holds or would get the focus within the form, so the
    // check does not depend on the window being active.
    QCOMPARE(f->focusWidget(), f->control(QStringLiteral("GGPU:RAZLOGNE")));

    // With the reason filled in and no box ticked, the same OK must now store the record and close
    // the form.
    qobject_cast<QPlainTextEdit*>(f->control(QStringLiteral("GGPU:RAZLOGNE")))
        ->setPlainText(QStringLiteral("Obrada malog opsega."));
    m_messages.clear();
    f->pressOk();
    QCoreApplication::processEvents();
    QVERIFY(!form);
    // The test never sets NAZIVPR itself: its value has to be copied from process 3 when the
    // assessment is stored.
    const auto stored = fetchRecord(m_messages, TableId::GGProcjena, GGPU::KBROJPU, [](Record& r) { r.set(GGPU::BROJPU, 1); });
    QVERIFY(stored);
    QCOMPARE(stored->get(GGPU::NAZIVPR), QStringLiteral("Videonadzor ulaza")); // the list's order by name
}

void TestAssessments::risksFollowTheProcessNumber()
{
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    UpdateForm* f = pressInsert(b, Form);
    QVERIFY(f);
    auto* table = f->findChild<QTableWidget*>(QStringLiteral("riskTable"));
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(f->findChild<QLabel*>(QStringLiteral("residualRisk"))->text(),
             QStringLiteral("Odaberite proces na prvoj kartici."));
    // As a lookup leaves it: the number in the entry, the focus still there.
    qobject_cast<QLineEdit*>(f->control(QStringLiteral("GGPU:BROJPR")))->setText(QStringLiteral("3"));
    // Both risks stored in init() carry process number 3, so the table goes from 0 to 2 rows on
    // the text change alone, with no Enter and no focus change.
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(f->findChild<QPlainTextEdit*>(QStringLiteral("collections"))->toPlainText(),
             QStringLiteral("(proces nije vezan ni uz jednu zbirku)"));
    // No risk is stored for process 4, so the rows of process 3 must go, and the label changes
    // from asking for a process to saying that it has no risks.
    qobject_cast<QLineEdit*>(f->control(QStringLiteral("GGPU:BROJPR")))->setText(QStringLiteral("4"));
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(f->findChild<QLabel*>(QStringLiteral("residualRisk"))->text(),
             QStringLiteral("Proces nema rizika u registru rizika."));
}

void TestAssessments::residualRatingsAreCheckedAndStored()
{
    UpdateForm* f = newAssessmentOfProcess3();
    QVERIFY(f);
    // This tick spares the test the reason that an assessment without ticks has to give, so OK is
    // judged on the ratings alone.
    tick(f, GGPU::CPRACENJE);
    auto* table = f->findChild<QTableWidget*>(QStringLiteral("riskTable"));
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 2);
    // Row 0 is risk 5: column 1 holds its name and column 4 the band of its original rating, 10
    // and 90.
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Rizik 5"));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("najviši"));
    QCOMPARE(f->findChild<QPlainTextEdit*>(QStringLiteral("riskAvoidance"))->toPlainText(),
             QStringLiteral("Izbjegavanje 5"));

    // Out of range: the risk register's own message, and nothing is stored.
    QLineEdit* danger = residualEntry(f, QStringLiteral("residualDanger"), 5);
    QLineEdit* probability = residualEntry(f, QStringLiteral("residualProbability"), 5);
    QVERIFY(danger && probability);
    // Danger 11 lies just above the range 0 to 10, while probability 20 is accepted later on, so
    // the danger alone causes the refusal.
    typeText(danger, QStringLiteral("11"));
    typeText(probability, QStringLiteral("20"));
    m_messages.clear();
    QPointer<UpdateForm> form(f);
    f->pressOk();
    QVERIFY(form);
    QVERIFY(!m_messages.empty());
    QVERIFY2(m_messages.last().text.contains(QStringLiteral("0 .. 10")), qPrintable(m_messages.last().text));
    // The assessment itself must be absent too: a bad rating stops the whole save, not just the
    // rating's own record.
    QVERIFY(!fetchRecord(m_messages, TableId::GGProcjena, GGPU::KBROJPU, [](Record& r) { r.set(GGPU::BROJPU, 1); }));

    // Correcting the danger to 4 with probability 20 gives the low band, and both the table's
    // column 7 and the summary label must show it before OK is pressed.
    typeText(danger, QStringLiteral("4"));
    QCOMPARE(table->item(0, 7)->text(), QStringLiteral("nizak"));
    QVERIFY(f->findChild<QLabel*>(QStringLiteral("residualRisk"))->text().contains(QStringLiteral("opasnost 4")));
    m_messages.clear();
    f->pressOk();
    QCoreApplication::processEvents();
    QVERIFY2(!form, qPrintable(texts(m_messages).join(QLatin1Char('|'))));
    // A rating is found by the pair of assessment and risk numbers, here 1 and 5, so both fields
    // are set before the fetch.
    const auto r5 = fetchRecord(m_messages, TableId::GGPURizik, GGPUR::KBROJPUBROJRIZ, [](Record& r) {
        r.set(GGPUR::BROJPU, 1);
        r.set(GGPUR::BROJRIZ, 5);
    });
    QVERIFY(r5);
    QCOMPARE(r5->get(GGPUR::OPASNOST), 4);
    // The 20 was typed before the refused OK and not again, so the refusal must leave the other
    // entries as they were.
    QCOMPARE(r5->get(GGPUR::VJEROJATNOST), 20);
    // A risk not rated again keeps no record.
    QVERIFY(!fetchRecord(m_messages, TableId::GGPURizik, GGPUR::KBROJPUBROJRIZ, [](Record& r) {
        r.set(GGPUR::BROJPU, 1);
        r.set(GGPUR::BROJRIZ, 6);
    }));

    // Opened again, the form shows what was stored.
    BrowseWindow* b = topWindow<BrowseWindow>(Browse);
    QVERIFY(b);
    UpdateForm* again = changeRow(b, 0, Form);
    QVERIFY(again);
    QCOMPARE(residualEntry(again, QStringLiteral("residualDanger"), 5)->text(), QStringLiteral("4"));
    // Risk 6 has no stored rating, so its entry comes back empty rather than as 0.
    QCOMPARE(residualEntry(again, QStringLiteral("residualProbability"), 6)->text(), QString());
}

// Follows one form through the rule: a highest-band risk without a new rating blocks completion,
// first by disabled buttons and then at OK, until the date of the request is entered.
void TestAssessments::consultationRule()
{
    UpdateForm* f = newAssessmentOfProcess3();
    QVERIFY(f);
    tick(f, GGPU::CPRACENJE);
    auto* note = f->findChild<QLabel*>(QStringLiteral("consultationNote"));
    QVERIFY(note);
    // Risk 5 is in the highest band and not rated again: the form says so, and "Dovršena" is out.
    QVERIFY(note->text().contains(QStringLiteral("potrebno je prethodno savjetovanje")));
    QRadioButton* completed = radioButton(f, QStringLiteral("GGPU:STATUSPU"), 20);
    QVERIFY(!completed->isEnabled());
    QVERIFY(!radioButton(f, QStringLiteral("GGPU:STATUSPU"), 40)->isEnabled());
    QVERIFY(radioButton(f, QStringLiteral("GGPU:STATUSPU"), 30)->isEnabled());

    // Stored as a program would set it, the rule still holds at OK.
    f->setValue(QStringLiteral("GGPU:STATUSPU"), 20);
    QPointer<UpdateForm> form(f);
    m_messages.clear();
    f->pressOk();
    QVERIFY(form);
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.last().text.contains(QStringLiteral("najvišem razredu")));

    // Once the request has gone to AZOP, the assessment may be completed.
    typeInto(f, QStringLiteral("GGPU:AZOPDATUM"), QStringLiteral("01.03.2026."), true);
    QVERIFY(note->text().contains(QStringLiteral("odgovor se očekuje do 26.04.2026.")));
    QVERIFY(completed->isEnabled());
    m_messages.clear();
    // The risk is still unrated and the status is not set again; the request date is what lets
    // this OK through.
    f->pressOk();
    QCoreApplication::processEvents();
    QVERIFY2(!form, qPrintable(texts(m_messages).join(QLatin1Char('|'))));
}

void TestAssessments::reviewDefaultsToAYearAfterTheDecision()
{
    UpdateForm* f = newAssessmentOfProcess3();
    QVERIFY(f);
    // Completing the decision date fills the review date with the same day one year on:
    // 14.05.2026. gives 14.05.2027.
    typeInto(f, QStringLiteral("GGPU:ODLUKADATUM"), QStringLiteral("14.05.2026."), true);
    QCOMPARE(f->text(QStringLiteral("GGPU:REVIZIJA")), QStringLiteral("14.05.2027."));
    // A review date of the user's own stays.
    typeInto(f, QStringLiteral("GGPU:REVIZIJA"), QStringLiteral("01.01.2027."), true);
    // A new decision date of 15.05.2026. would lead to 15.05.2027., but the typed 01.01.2027. must
    // survive.
    typeInto(f, QStringLiteral("GGPU:ODLUKADATUM"), QStringLiteral("15.05.2026."), true);
    QCOMPARE(f->text(QStringLiteral("GGPU:REVIZIJA")), QStringLiteral("01.01.2027."));
}

// Stores assessment 7 and its rating for risk 5 directly, without the form, and then deletes
// through the browse. The rating has to go with its assessment, or it would be left pointing at a
// number that no longer exists.
void TestAssessments::deletingRemovesTheResidualRatings()
{
    QVERIFY(storeRecord(m_messages, TableId::GGProcjena, [](Record& r) {
        makeValid(r);
        r.set(GGPU::BROJPU, 7);
        r.set(GGPU::BROJPR, 3);
    }));
    QVERIFY(storeRecord(m_messages, TableId::GGPURizik, [](Record& r) {
        r.set(GGPUR::BROJPU, 7);
        r.set(GGPUR::BROJRIZ, 5);
        r.set(GGPUR::OPASNOST, 2);
        r.set(GGPUR::VJEROJATNOST, 10);
    }));
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    QVERIFY(b);
    // The assessment is the sole one in the store, so row 0 is number 7; the scripted messages
    // answer Yes by default, so a confirmation does not stop the delete.
    b->list()->highlightRow(0);
    click(b, QStringLiteral("delete"));
    QCoreApplication::processEvents();
    QCOMPARE(b->rowCount(), 0);
    QVERIFY(!fetchRecord(m_messages, TableId::GGPURizik, GGPUR::KBROJPUBROJRIZ, [](Record& r) {
        r.set(GGPUR::BROJPU, 7);
        r.set(GGPUR::BROJRIZ, 5);
    }));
}

KALVION_WINDOW_TEST_MAIN(TestAssessments)
#include "test_assessments.moc"

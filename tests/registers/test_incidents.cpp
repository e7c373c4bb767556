// The incidents register: the list (cut description on its light red background), the primed
// new incident, the level explanations, the lookups of process, collection and risk (open only
// for 0 or a missing number; cancel keeps the value, selecting brings the number and its name),
// names of records that no longer exist, and the print buttons.
#include "register_fixture.h"

#include "data/dictionary/dictionary.h"
#include "data/values/dates.h"
#include "registers/incidents/incidents.h"
#include "support/temp_workdir.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// Passed to pressInsert and openForm to pick out the incident form; Browse below plays the same
// part for the list in openRegister.
const QString Form = QStringLiteral("UpdateGGIncident");
const QString Browse = QStringLiteral("BrowseGGIncident");
// Finds the line edit by its object name, searching nested children too. The name must match
// exactly: findChild gives null otherwise, and the callers use the result at once.
QLineEdit* nameBeside(UpdateForm* f, const QString& nameField)
{
    return f->findChild<QLineEdit*>(nameField);
}

} // namespace

// Qt Test runs init before and cleanup after each test function, and again for each data row, so a
// test relies only on the records from init and on those it stores itself. Slots run in
// declaration order.
class TestIncidents : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void browseLayout();
    void longDescriptionIsCutInTheList();
    void newIncidentIsPrimed();
    void lookupOpens_data();
    void lookupOpens();
    void lookupCancelAndSelect();
    void missingRecordsShowEmptyNames();
    void printButtons();

private:
    // Holds what beginRegisterTest returned in init until cleanup passes it to endRegisterTest.
    std::unique_ptr<StoreFolder> m_dir;
    // Shared by the storing, fetching and opening helpers. Tests assert that it is empty to prove
    // that a step raised no message.
    ScriptedMessages m_messages;
    // Its address goes to the fixture in init, so it has to outlive each test. The names of
    // started reports collect in its started list.
    FakeLauncher m_launcher;
};

void TestIncidents::init()
{
    // The member lives on between tests, so a fresh value drops reports recorded earlier;
    // printButtons compares the whole list.
    m_launcher = FakeLauncher();
    m_dir = beginRegisterTest(m_messages, &m_launcher);
    // The numbers stored here are relied on below: employee 1, process 3, collection 4 and risk 5
    // exist. The tests for missing records use 77, 40, 50 and 9, so adding records with those
    // numbers would break them.
    QVERIFY(storeNamed(m_messages, TableId::GGRadnik, GGRAD::SRADNIK.index, GGRAD::PREZIMEIME.index, 1,
                       QStringLiteral("Ana Babić")));
    QVERIFY(storeNamed(m_messages, TableId::GGProces, GGPR::BROJPR.index, GGPR::NAZIV.index, 3,
                       QStringLiteral("Obračun plaća")));
    QVERIFY(storeNamed(m_messages, TableId::GGZbirka, GGZB::BROJZB.index, GGZB::NAZIV.index, 4,
                       QStringLiteral("Evidencija zaposlenika")));
    QVERIFY(storeNamed(m_messages, TableId::GGRizik, GGR::BROJRIZ.index, GGR::NAZIV.index, 5,
                       QStringLiteral("Gubitak prijenosnog računala")));
    // A message raised during the setup stops here, with its text in the failure output, instead
    // of surfacing later in an unrelated check.
    QVERIFY2(m_messages.empty(), qPrintable(texts(m_messages).join(QLatin1Char('|'))));
}

void TestIncidents::cleanup()
{
    endRegisterTest(m_dir);
}

void TestIncidents::browseLayout()
{
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    // QVERIFY leaves the function on failure, so a null window is not dereferenced below.
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("Pregled evidencije incidenata"));
    verifyTabs(b, {QStringLiteral("po broju")});
    // The order matters: it is the column order, and longDescriptionIsCutInTheList reads the date
    // at index 1 and the description at index 2.
    const QStringList headings{QStringLiteral("Broj"), QStringLiteral("Datum"), QStringLiteral("Opis incidenta"),
                               QStringLiteral("Osobni podaci u incidentu"),
                               QStringLiteral("Odgovorne osobe, službe ili institucije"),
                               QStringLiteral("Rok prijave AZOP-u")};
    QAbstractItemModel* model = b->list()->model();
    // The loop only visits the expected headings, so an extra column would be caught here alone.
    QCOMPARE(model->columnCount(), headings.size());
    for (int i = 0; i < headings.size(); ++i)
        QCOMPARE(model->headerData(i, Qt::Horizontal).toString(), headings.at(i));
    QCOMPARE(b->button(QStringLiteral("printIncident"))->text(), QStringLiteral("Ispis incidenta"));
    QCOMPARE(b->button(QStringLiteral("printIncidentList"))->text(), QStringLiteral("Ispis liste incidenata"));
}

void TestIncidents::longDescriptionIsCutInTheList()
{
    QString description;
    // The phrase has 38 characters, so the loop stops after 27 rounds at 1026, and truncate brings
    // the text to exactly 1000.
    while (description.size() < 1000)
        description += QStringLiteral("Izgubljen USB ključ s popisom kupaca. ");
    description.truncate(1000);
    QVERIFY(storeRecord(m_messages, TableId::GGIncident, [&](Record& r) {
        makeValid(r);
        r.set(GGINC::BROJINC, 1);
        r.set(GGINC::DATUM, dates::fromDate(QDate(2019, 9, 2)));
        r.set(GGINC::OPIS, description);
    }));
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    const QModelIndex cell = b->list()->model()->index(0, 2);
    // The cell holds exactly the first 255 of the 1000 characters; an ellipsis or other mark at
    // the cut would fail the comparison.
    QCOMPARE(cell.data().toString(), description.left(255));
    QCOMPARE(cell.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 221, 221));
    QCOMPARE(b->list()->model()->index(0, 1).data().toString(), QStringLiteral("02.09.2019."));
}

void TestIncidents::newIncidentIsPrimed()
{
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    UpdateForm* f = pressInsert(b, Form);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Dodavanje incidenta"));
    // The register is still empty, so the first number is 1.
    QCOMPARE(f->text(QStringLiteral("GGINC:BROJINC")), QStringLiteral("1"));
    QCOMPARE(f->text(QStringLiteral("GGINC:DATUM")), dates::formatDate(dates::today()));
    // Employee 1 comes from init, and the name beside the number is looked up from that record.
    QCOMPARE(f->text(QStringLiteral("GGINC:UPISAO")), QStringLiteral("1"));
    QCOMPARE(nameBeside(f, QStringLiteral("GGRAD:PREZIMEIME"))->text(), QStringLiteral("Ana Babić"));
    QCOMPARE(f->text(QStringLiteral("GGINC:BROJPR")), QStringLiteral("0"));
    // An unset date shows as empty text, while the stored value is 0, as checked at the end.
    QCOMPARE(f->text(QStringLiteral("GGINC:DATUMPRIJAVE")), QString());
    auto* report = qobject_cast<QCheckBox*>(f->control(QStringLiteral("GGINC:PRIJAVAAZOP")));
    QVERIFY(report);
    QCOMPARE(report->text(), QStringLiteral("Potrebna prijava AZOP ?"));
    QVERIFY(!report->isChecked());
    // A radio button's object name is the field name, an equals sign and the value it stands for;
    // 20 is the level preset for a new incident.
    auto* middle = f->findChild<QRadioButton*>(QStringLiteral("GGINC:RAZINAINC=20"));
    QVERIFY(middle && middle->isChecked());
    QCOMPARE(middle->text(), QStringLiteral(" Srednja"));

    // Each level has its explanation beside it.
    QStringList hints;
    // The explanation labels share one object name, so they are collected together and looked up
    // by text. The comparison is exact, including the trailing space in one of them.
    for (QLabel* l : f->findChildren<QLabel*>(QStringLiteral("hint")))
        hints.append(l->text());
    QVERIFY(hints.contains(QStringLiteral("- kritične ili kobne posljedice, obavezna prijava AZOP-u")));
    QVERIFY(hints.contains(QStringLiteral("- nema posljedica za organizaciju ili ispitanika ")));

    // The highest level does not tick the report box.
    f->findChild<QRadioButton*>(QStringLiteral("GGINC:RAZINAINC=40"))->click();
    QVERIFY(!report->isChecked());
    click(f, QStringLiteral("ok"));
    QVERIFY2(m_messages.empty(), qPrintable(texts(m_messages).join(QLatin1Char('|'))));
    // Reading the record back by its number shows what was really saved, not just what the form
    // displayed.
    const std::optional<Record> stored = fetchRecord(m_messages, TableId::GGIncident, GGINC::KBROJINC,
                                                     [](Record& r) { r.set(GGINC::BROJINC, 1); });
    QVERIFY(stored);
    QCOMPARE(int(stored->get(GGINC::RAZINAINC)), 40);
    // The unticked box is stored as 2, not 0.
    QCOMPARE(int(stored->get(GGINC::PRIJAVAAZOP)), 2);
    QCOMPARE(qint32(stored->get(GGINC::DATUMPRIJAVE)), 0);
}

// Each row gives the field, its lookup window, the number typed and whether entering the field
// should open that window. A number without a record, such as collection 77, behaves like 0.
void TestIncidents::lookupOpens_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("browse");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("opens");
    QTest::newRow("process 0") << "GGINC:BROJPR" << incidents::ProcessBrowse << "0" << true;
    QTest::newRow("process 3 exists") << "GGINC:BROJPR" << incidents::ProcessBrowse << "3" << false;
    QTest::newRow("collection 0") << "GGINC:BROJZB" << incidents::CollectionBrowse << "0" << true;
    QTest::newRow("collection 77 missing") << "GGINC:BROJZB" << incidents::CollectionBrowse << "77" << true;
    QTest::newRow("collection 4 exists") << "GGINC:BROJZB" << incidents::CollectionBrowse << "4" << false;
    QTest::newRow("risk 0") << "GGINC:BROJRIZ" << incidents::RiskBrowse << "0" << true;
    QTest::newRow("risk 5 exists") << "GGINC:BROJRIZ" << incidents::RiskBrowse << "5" << false;
}

void TestIncidents::lookupOpens()
{
    QFETCH(QString, field);
    QFETCH(QString, browse);
    QFETCH(QString, number);
    QFETCH(bool, opens);
    UpdateForm* f = pressInsert(openRegister(Browse, m_messages, findLookupBrowse), Form);
    QVERIFY(f);
    // The number has to be in place before the field is entered, because entering is what decides
    // whether the lookup opens.
    typeInto(f, field, number);
    focusInto(f->control(field));
    // QTRY_VERIFY keeps processing events until the window appears or the time runs out. It is
    // used only where an opening is expected, as it would otherwise fail the row.
    if (opens)
        QTRY_VERIFY(selectBrowse(browse));
    QCOMPARE(selectBrowse(browse) != nullptr, opens);
}

void TestIncidents::lookupCancelAndSelect()
{
    UpdateForm* f = pressInsert(openRegister(Browse, m_messages, findLookupBrowse), Form);
    QWidget* process = f->control(QStringLiteral("GGINC:BROJPR"));
    focusInto(process);
    QTRY_VERIFY(selectBrowse(incidents::ProcessBrowse));
    // Closing without a selection must leave both the number 0 and the empty name as they were.
    selectBrowse(incidents::ProcessBrowse)->pressClose();
    QCOMPARE(f->text(QStringLiteral("GGINC:BROJPR")), QStringLiteral("0"));
    QCOMPARE(nameBeside(f, QStringLiteral("GGPR:NAZIV"))->text(), QString());

    // The focus comes back from the lookup without opening it again; entering anew opens it.
    focusInto(process);
    QVERIFY(!selectBrowse(incidents::ProcessBrowse));
    focusInto(process);
    QTRY_VERIFY(selectBrowse(incidents::ProcessBrowse));
    BrowseWindow* s = selectBrowse(incidents::ProcessBrowse);
    // Row 0 is the only process stored by init, number 3, so selecting it must bring 3 and its
    // name.
    s->list()->highlightRow(0);
    s->pressSelect();
    QCOMPARE(f->text(QStringLiteral("GGINC:BROJPR")), QStringLiteral("3"));
    QCOMPARE(nameBeside(f, QStringLiteral("GGPR:NAZIV"))->text(), QStringLiteral("Obračun plaća"));
}

void TestIncidents::missingRecordsShowEmptyNames()
{
    // An incident linked to a collection and a risk that no longer exist.
    QVERIFY(storeRecord(m_messages, TableId::GGIncident, [](Record& r) {
        // Called first, so that the numbers set below it are the ones that stay.
        makeValid(r);
        r.set(GGINC::BROJINC, 2);
        // Process 3 exists and serves as the contrast: its name must appear while the names for
        // collection 40, risk 50 and employee 9 stay empty.
        r.set(GGINC::BROJPR, 3);
        r.set(GGINC::BROJZB, 40);
        r.set(GGINC::BROJRIZ, 50);
        r.set(GGINC::UPISAO, 9);
    }));
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    b->list()->highlightRow(0);
    click(b, QStringLiteral("change"));
    UpdateForm* f = openForm(Form);
    QVERIFY(f);
    QCOMPARE(nameBeside(f, QStringLiteral("GGPR:NAZIV"))->text(), QStringLiteral("Obračun plaća"));
    QCOMPARE(nameBeside(f, QStringLiteral("GGZB:NAZIV"))->text(), QString());
    QCOMPARE(nameBeside(f, QStringLiteral("GGR:NAZIV"))->text(), QString());
    QCOMPARE(nameBeside(f, QStringLiteral("GGRAD:PREZIMEIME"))->text(), QString());
    // The number of a vanished record is kept in the form; only its name is blank.
    QCOMPARE(f->text(QStringLiteral("GGINC:BROJRIZ")), QStringLiteral("50"));
}

void TestIncidents::printButtons()
{
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    // The list prints also while the register is empty; one incident's record needs a row.
    QVERIFY(b->button(QStringLiteral("printIncidentList"))->isEnabled());
    QVERIFY(!b->button(QStringLiteral("printIncident"))->isEnabled());
    b->close();
    // With numbers 4 and 11, row 1 is incident 11, so a row position passed by mistake instead of
    // the incident number would show.
    for (quint32 n : {4u, 11u})
        QVERIFY(storeRecord(m_messages, TableId::GGIncident, [n](Record& r) {
            makeValid(r);
            r.set(GGINC::BROJINC, n);
        }));
    b = openRegister(Browse, m_messages, findLookupBrowse);
    b->list()->highlightRow(1);
    click(b, QStringLiteral("printIncident"));
    // Read before the list is printed, so the value comes from the single incident's button.
    QCOMPARE(IspisBrojINC.load(), 11u);
    click(b, QStringLiteral("printIncidentList"));
    // The whole list is compared, so both the order of the two reports and the absence of any
    // further start are checked.
    QCOMPARE(m_launcher.started, (QStringList{QStringLiteral("PrintGGINC:IspisIncidenta"),
                                              QStringLiteral("PrintGGINC:Kbrojinc")}));
}

KALVION_WINDOW_TEST_MAIN(TestIncidents)
#include "test_incidents.moc"

// The risk register: browse, a new risk's values, the ratings' range check on leaving a field
// (the cursor stays, the marker does not move), the marker on the matrix, the collection lookup
// that opens only for 0 or a missing number, view mode, and the two print buttons.
#include "data/rules/risk_matrix.h"
#include "register_fixture.h"

#include "registers/risks/risk_matrix_widget.h"
#include "registers/risks/risks.h"
#include "support/temp_workdir.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// The keys under which openRegister, changeRow and pressInsert find the windows. The GGR:
// constants after them name form fields and are passed to control(), text() and typeInto().
const QString Browse = QStringLiteral("BrowseGGRizik");
const QString Form = QStringLiteral("UpdateGGRizik");
const QString Danger = QStringLiteral("GGR:OPASNOST");
const QString Probability = QStringLiteral("GGR:VJEROJATNOST");
const QString Collection = QStringLiteral("GGR:BROJZB");

// The form in view mode on the risk with this number, as a caller that shows records without
// changing them opens it.
UpdateForm* openView(BrowseWindow* b, quint32 number)
{
    // The form is handed neither a record nor a number below, so the wanted risk must be fetched
    // into the browse's own table first. Clearing the record keeps values from the previously read
    // risk out of the key.
    TableManager& t = b->table();
    t.record().clear();
    t.record().set(GGR::BROJRIZ, number);
    // Returns null if there is no risk with this number, so callers check the result before using
    // the form.
    if (!ok(t.fetch(GGR::KBROJRIZ)))
        return nullptr;
    return UpdateForm::open(risks::updateGGRizik(), RequestMode::View, b->environment(), b->session(), b,
                            [](Response) {});
}

// Searches by type and object name and gives null if either does not match. Renaming the widget in
// the form therefore breaks every marker test.
risks::RiskMatrixWidget* matrixOf(UpdateForm* f)
{
    return f->findChild<risks::RiskMatrixWidget*>(QStringLiteral("riskMatrix"));
}

} // namespace

class TestRisks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void browseLayout();
    void newRiskValues();
    void rangeRefusalKeepsTheCursor_data();
    void rangeRefusalKeepsTheCursor();
    void markerFollowsAcceptedRatings();
    void markerForStoredRatings_data();
    void markerForStoredRatings();
    void leftHalfTakesTheWidth();
    void lookupOpensOnlyForZeroOrAMissingNumber();
    void missingReferencesShowEmptyNames();
    void viewMode();
    void printButtons();

private:
    // Left at 0, collection and process mean that the risk refers to neither, which is enough for
    // tests that look only at the ratings.
    bool storeRisk(quint32 number, int danger, int probability, quint32 collection = 0, quint32 process = 0);

    std::unique_ptr<StoreFolder> m_dir;
    ScriptedMessages m_messages;
    FakeLauncher m_launcher;
};

// Employee 1 is the one the risks refer to in UPISAO, and the form looks the name up from there.
// The employee is stored after beginRegisterTest, which sets up the store. If this check fails, Qt
// Test skips the test function.
void TestRisks::init()
{
    m_launcher = FakeLauncher();
    m_dir = beginRegisterTest(m_messages, &m_launcher);
    QVERIFY(storeActiveEmployee(m_messages, 1, QStringLiteral("Ana Babić")));
}

void TestRisks::cleanup()
{
    endRegisterTest(m_dir);
}

// Goes straight to the table and not through the form, so no range check or lookup of the form is
// involved. The ratings are narrowed to one byte, which holds the whole range up to 100.
bool TestRisks::storeRisk(quint32 number, int danger, int probability, quint32 collection, quint32 process)
{
    return storeRecord(m_messages, TableId::GGRizik, [&](Record& r) {
        r.set(GGR::BROJRIZ, number);
        r.set(GGR::NAZIV, QStringLiteral("Rizik %1").arg(number));
        r.set(GGR::OPASNOST, quint8(danger));
        r.set(GGR::VJEROJATNOST, quint8(probability));
        r.set(GGR::BROJZB, collection);
        r.set(GGR::BROJPR, process);
        r.set(GGR::UPISAO, 1);
    });
}

void TestRisks::browseLayout()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("Pregled rizika"));
    verifyTabs(b, {QStringLiteral("po broju"), QStringLiteral("po nazivu")});
    verifyButtons(b, {
                         {QStringLiteral("help"), QStringLiteral("Pomoć")},
                         {QStringLiteral("insert"), QStringLiteral("&Dodaj")},
                         {QStringLiteral("change"), QStringLiteral("&Promijeni")},
                         {QStringLiteral("delete"), QStringLiteral("&Briši")},
                         {QStringLiteral("printRisk"), QStringLiteral("Ispis procjene rizika")},
                         {QStringLiteral("printRiskList"), QStringLiteral("Lista svih rizika")},
                         {QStringLiteral("close"), QStringLiteral("&Zatvori")},
                     });
    // Outside select mode there is no "Odaberi".
    QVERIFY(!b->button(QStringLiteral("select")) || !b->button(QStringLiteral("select"))->isVisible());
}

// Risk 4 is stored first, so the proposed number must be one above the highest, 5, and not the
// count of risks plus one, 2.
void TestRisks::newRiskValues()
{
    QVERIFY(storeRisk(4, 0, 0));
    BrowseWindow* b = openRegister(Browse, m_messages);
    UpdateForm* f = pressInsert(b, Form);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Dodavanje rizika"));
    QCOMPARE(f->text(QStringLiteral("GGR:BROJRIZ")), QStringLiteral("5"));
    QCOMPARE(f->text(QStringLiteral("GGR:UPISAO")), QStringLiteral("1"));
    // The name is not part of the risk: it is looked up from UPISAO, which is 1, and gives the
    // employee stored in init.
    QCOMPARE(qobject_cast<QLineEdit*>(f->control(QStringLiteral("GGRAD:PREZIMEIME")))->text(),
             QStringLiteral("Ana Babić"));
    QCOMPARE(f->text(QStringLiteral("GGR:EVIDENTIRATI")), QStringLiteral("1"));
    QCOMPARE(f->text(Danger), QStringLiteral("0"));
    QCOMPARE(f->text(Probability), QStringLiteral("0"));
    QCOMPARE(f->text(QStringLiteral("GGR:DATUM")), QString());
    // Both ratings are 0 on a new risk, and 0 means not rated yet, so the matrix shows no marker.
    QVERIFY(!matrixOf(f)->markerVisible());
    // Nothing typed yet: cancelling asks nothing.
    f->pressCancel();
    QVERIFY(m_messages.empty());
}

// Each value is one above its upper limit, 11 for 0 .. 10 and 101 for 0 .. 100, so a limit that is
// off by one would let it through.
void TestRisks::rangeRefusalKeepsTheCursor_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("danger 11") << Danger << "11"
                               << "Vrijednost Razina opasnosti mora biti u intervalu 0 .. 10.";
    QTest::newRow("probability 101") << Probability << "101"
                                     << "Vrijednost Vjerojatnost mora biti u intervalu 0 .. 100.";
}

void TestRisks::rangeRefusalKeepsTheCursor()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // Both ratings are valid at the start, so a marker is shown and there is a position that the
    // refused value could wrongly change.
    QVERIFY(storeRisk(1, 5, 50));
    BrowseWindow* b = openRegister(Browse, m_messages);
    UpdateForm* f = changeRow(b, 0, Form);
    QVERIFY(f);
    risks::RiskMatrixWidget* m = matrixOf(f);
    QVERIFY(m->markerVisible());
    const std::optional<QPoint> before = m->marker();

    // Qt gives keyboard focus only to widgets in the active window, so the form has to be active
    // before the focus checks mean anything.
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    QWidget* entry = f->control(field);
    entry->setFocus(Qt::TabFocusReason);
    // Focus changes arrive through events and may take a moment, so the check is repeated until it
    // holds or times out.
    QTRY_COMPARE(QApplication::focusWidget(), entry);
    // The value is only typed here. Leaving the field is left to the real Tab key below, because
    // that is what sets off the range check.
    typeInto(f, field, typed);
    // Tab on to the next field.
    QTest::keyClick(entry, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(texts(m_messages), QStringList{message});
    // Tab would normally move on, so finding the focus in the same field shows that it was kept or
    // brought back. The check is repeated as this may happen in a later event.
    QTRY_COMPARE(QApplication::focusWidget(), entry);
    QCOMPARE(m->marker(), before);

    // The whole form is refused too while the value is out of range.
    m_messages.clear();
    f->pressOk();
    // Finding the form still open is the proof that OK did not store the risk and close it.
    QVERIFY(openForm(Form));
    QCOMPARE(texts(m_messages), QStringList{message});
}

// Follows one new risk from no marker to a marker and back to none. The steps depend on each
// other, since each one starts from the ratings left by the one before.
void TestRisks::markerFollowsAcceptedRatings()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    UpdateForm* f = pressInsert(b, Form);
    risks::RiskMatrixWidget* m = matrixOf(f);
    QVERIFY(!m->markerVisible());

    f->control(Danger)->setFocus(Qt::TabFocusReason);
    // With true as the last argument the typed rating is also accepted. The calls further down
    // leave it out, and there the matrix keeps the old position until it is refreshed.
    typeInto(f, Danger, QStringLiteral("10"), true);
    // One rating alone places no marker.
    QVERIFY(!m->markerVisible());
    f->control(Probability)->setFocus(Qt::TabFocusReason);
    typeInto(f, Probability, QStringLiteral("100"), true);
    // The position is compared with the one from riskmatrix::form::marker, and the cell check
    // after it ties that point to the picture: row 0 is the highest danger and column 4 the
    // highest probability.
    QCOMPARE(m->marker(), riskmatrix::form::marker(10, 100));
    QVERIFY(m->cellRect(0, 4).contains(m->markerRect()));

    // Typing alone does not move it; the refresh button does.
    typeInto(f, Danger, QStringLiteral("1"));
    QCOMPARE(m->marker(), riskmatrix::form::marker(10, 100));
    auto* refresh = f->findChild<QToolButton*>(QStringLiteral("refreshMatrix"));
    QVERIFY(refresh && refresh->isEnabled());
    QTest::mouseClick(refresh, Qt::LeftButton);
    // Danger falls from 10 to 1 while the probability stays at 100, so the marker moves from the
    // top right cell (0, 4) to the bottom right one (4, 4).
    QCOMPARE(m->marker(), riskmatrix::form::marker(1, 100));
    QVERIFY(m->cellRect(4, 4).contains(m->markerRect()));

    // Danger 9 at 41 %: in the red cell, not on the corner of three.
    typeInto(f, Danger, QStringLiteral("9"));
    typeInto(f, Probability, QStringLiteral("41"));
    QTest::mouseClick(refresh, Qt::LeftButton);
    // Danger 9 shares the top row with 10, and 41 % lands in the middle column, 2. The whole
    // marker has to lie inside the cell, so one sitting on a border line would fail.
    QVERIFY(m->cellRect(0, 2).contains(m->markerRect()));

    // Back to 0: hidden.
    typeInto(f, Probability, QStringLiteral("0"), true);
    QVERIFY(!m->markerVisible());
    QVERIFY(m_messages.empty());
}

// Row and column are those of the expected cell, with row 0 at the top. A row of -1 means that no
// marker is expected: danger 5 alone is not enough while the probability is 0.
void TestRisks::markerForStoredRatings_data()
{
    QTest::addColumn<int>("danger");
    QTest::addColumn<int>("probability");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("10 / 100: purple top right") << 10 << 100 << 0 << 4;
    QTest::newRow("1 / 1: green bottom left") << 1 << 1 << 4 << 0;
    QTest::newRow("5 / 0: hidden") << 5 << 0 << -1 << -1;
}

void TestRisks::markerForStoredRatings()
{
    QFETCH(int, danger);
    QFETCH(int, probability);
    QFETCH(int, row);
    QFETCH(int, column);
    QVERIFY(storeRisk(1, danger, probability));
    BrowseWindow* b = openRegister(Browse, m_messages);
    // The same risk is opened both for changing and for viewing, since the marker has to appear
    // from the stored ratings as soon as the form opens, without any field being left or the
    // refresh button pressed.
    for (RequestMode mode : {RequestMode::Change, RequestMode::View}) {
        // changeRow takes the row in the list, counted from 0, while openView takes the risk's
        // number. Both mean the only risk stored here.
        UpdateForm* f = mode == RequestMode::Change ? changeRow(b, 0, Form) : openView(b, 1);
        QVERIFY(f);
        risks::RiskMatrixWidget* m = matrixOf(f);
        QCOMPARE(m->markerVisible(), row >= 0);
        if (row >= 0)
            QVERIFY(m->cellRect(row, column).contains(m->markerRect().center()));
        // The first form has to be closed, and its pending events handled, before the loop opens
        // the second one on the same browse.
        f->pressCancel();
        QCoreApplication::processEvents();
    }
}

// The names of the process and the collection are long; the right half (ratings and matrix) has
// a fixed size. The left half gets the width, also what a wider window adds, and the marker stays
// in its cell whatever the size.
void TestRisks::leftHalfTakesTheWidth()
{
    // The phrase has 95 characters, so two of them make 190, which left() cuts to 150. The letters
    // outside ASCII also show that the name comes back from the store unchanged.
    const QString longName = QStringLiteral("Obrada osobnih podataka zaposlenika, đaka i korisnika "
                                            "usluga – Čakovec, Šibenik, Đakovo, Žminj ")
                                 .repeated(2)
                                 .left(150);
    QVERIFY(storeRecord(m_messages, TableId::GGProces, [&](Record& r) {
        r.set(GGPR::BROJPR, 1);
        r.set(GGPR::NAZIV, longName);
    }));
    QVERIFY(storeRecord(m_messages, TableId::GGZbirka, [&](Record& r) {
        r.set(GGZB::BROJZB, 1);
        r.set(GGZB::NAZIV, longName);
        r.set(GGZB::STATUSZB, 1);
        r.set(GGZB::PTEMELJVRSTA, 1);
    }));
    // Rating 10 / 100 puts the marker in the top right cell, and the last two arguments point the
    // risk at the collection and the process stored above, both number 1.
    QVERIFY(storeRisk(1, 10, 100, 1, 1));
    BrowseWindow* b = openRegister(Browse, m_messages);
    UpdateForm* f = changeRow(b, 0, Form);
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowExposed(f));
    auto* process = f->findChild<QLineEdit*>(QStringLiteral("GGPR:NAZIV"));
    auto* collection = f->findChild<QLineEdit*>(QStringLiteral("GGZB:NAZIV"));
    risks::RiskMatrixWidget* m = matrixOf(f);
    QVERIFY(process && collection && m);
    QCOMPARE(process->text(), longName);
    // Asks for room for about 30 average characters, measured in the form's own font, so the check
    // does not depend on the screen's font size.
    QVERIFY2(process->width() >= f->fontMetrics().averageCharWidth() * 30,
             qPrintable(QString::number(process->width())));

    // The sizes are noted before the window grows, as the checks below compare against them and
    // not against fixed pixel values.
    const int processWidth = process->width();
    const int collectionWidth = collection->width();
    const QSize matrixSize = m->size();
    f->resize(f->width() + 400, f->height() + 100);
    QCoreApplication::processEvents();
    // Of the 400 pixels added at least 300 must reach each name field, which leaves some room for
    // other parts of the left half. Had the two halves shared the gain equally, 200 would be the
    // most a field could get.
    QVERIFY2(process->width() >= processWidth + 300, qPrintable(QString::number(process->width())));
    QVERIFY(collection->width() >= collectionWidth + 300);
    QCOMPARE(m->size(), matrixSize);
    QVERIFY(m->cellRect(0, 4).contains(m->markerRect().center()));
    f->pressCancel();
}

void TestRisks::lookupOpensOnlyForZeroOrAMissingNumber()
{
    // Collection 6 is the only one stored, so it is row 0 of the lookup and 44 is certain to be
    // missing.
    QVERIFY(storeRecord(m_messages, TableId::GGZbirka, [](Record& r) {
        r.set(GGZB::BROJZB, 6);
        r.set(GGZB::NAZIV, QStringLiteral("Plaće"));
        r.set(GGZB::STATUSZB, 1);
        r.set(GGZB::PTEMELJVRSTA, 1);
    }));
    BrowseWindow* b = openRegister(Browse, m_messages);
    UpdateForm* f = pressInsert(b, Form);
    auto* entry = qobject_cast<QLineEdit*>(f->control(Collection));
    auto* name = qobject_cast<QLineEdit*>(f->control(QStringLiteral("GGZB:NAZIV")));
    QVERIFY(entry && name);

    // Tabbing into it while it holds 0: the collections browse opens; cancelling leaves 0 and
    // an empty name.
    QCOMPARE(entry->text(), QStringLiteral("0"));
    // The lookup belongs to entering the field and not to leaving it. That is why each case below
    // types the number, leaves the field and then enters it again.
    focusInto(entry);
    QTRY_VERIFY(selectBrowse(QStringLiteral("BrowseGGZbirka")));
    selectBrowse(QStringLiteral("BrowseGGZbirka"))->pressClose();
    QCoreApplication::processEvents();
    QCOMPARE(f->text(Collection), QStringLiteral("0"));
    QCOMPARE(name->text(), QString());

    // An existing number: nothing opens; its name is shown.
    typeInto(f, Collection, QStringLiteral("6"));
    // Leaving the field is what brings the name up to date, so it has to happen before the name is
    // compared.
    focusOutOf(entry);
    QCOMPARE(name->text(), QStringLiteral("Plaće"));
    focusInto(entry);
    // Gives a lookup the chance to open before the check that none did; without this the check
    // could pass merely because it came too early.
    QCoreApplication::processEvents();
    QVERIFY(!selectBrowse(QStringLiteral("BrowseGGZbirka")));

    // A missing number: the browse opens; the chosen collection's number comes back.
    typeInto(f, Collection, QStringLiteral("44"));
    focusOutOf(entry);
    // The name belonging to 6 must be cleared once 44 is entered, otherwise the form would show a
    // name that does not fit the number.
    QCOMPARE(name->text(), QString());
    focusInto(entry);
    QTRY_VERIFY(selectBrowse(QStringLiteral("BrowseGGZbirka")));
    BrowseWindow* s = selectBrowse(QStringLiteral("BrowseGGZbirka"));
    s->list()->highlightRow(0);
    s->pressSelect();
    // Selecting replaces the missing 44 with 6 and fills in the name at once, without the field
    // having to be left first.
    QCOMPARE(f->text(Collection), QStringLiteral("6"));
    QCOMPARE(name->text(), QStringLiteral("Plaće"));
    // A missing number is settled by the lookup alone: neither it nor the cancelled lookup for 0
    // puts up a message.
    QVERIFY(m_messages.empty());
}

void TestRisks::missingReferencesShowEmptyNames()
{
    // The process, collection and author numbers point at nothing.
    QVERIFY(storeRecord(m_messages, TableId::GGRizik, [](Record& r) {
        // Numbers 77, 88 and 99 exist in none of the tables; init has stored only employee 1. No
        // ratings are set, as this test does not look at them.
        r.set(GGR::BROJRIZ, 3);
        r.set(GGR::BROJPR, 77);
        r.set(GGR::BROJZB, 88);
        r.set(GGR::UPISAO, 99);
    }));
    BrowseWindow* b = openRegister(Browse, m_messages);
    UpdateForm* f = changeRow(b, 0, Form);
    QVERIFY(f);
    for (const QString& name :
         {QStringLiteral("GGPR:NAZIV"), QStringLiteral("GGZB:NAZIV"), QStringLiteral("GGRAD:PREZIMEIME")})
        QCOMPARE(qobject_cast<QLineEdit*>(f->control(name))->text(), QString());
    // Only the looked-up name is empty. The number itself must stay as stored, so that opening a
    // risk does not lose its reference.
    QCOMPARE(f->text(QStringLiteral("GGR:BROJPR")), QStringLiteral("77"));
}

void TestRisks::viewMode()
{
    QVERIFY(storeRisk(1, 4, 30, 0));
    BrowseWindow* b = openRegister(Browse, m_messages);
    UpdateForm* f = openView(b, 1);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("View Record"));
    // All of these fields are read-only rather than hidden or removed, and QVERIFY2 prints the
    // name of the field that fails.
    for (const QString& field : {QStringLiteral("GGR:BROJRIZ"), QStringLiteral("GGR:NAZIV"),
                                 QStringLiteral("GGR:BROJPR"), QStringLiteral("GGR:BROJZB"), Danger,
                                 Probability, QStringLiteral("GGR:DATUM"), QStringLiteral("GGR:UPISAO")})
        QVERIFY2(qobject_cast<QLineEdit*>(f->control(field))->isReadOnly(), qPrintable(field));
    // Recalculating belongs to changing the ratings, so the button is disabled here, whereas
    // markerFollowsAcceptedRatings requires it to be enabled on a new risk.
    QVERIFY(!f->findChild<QToolButton*>(QStringLiteral("refreshMatrix"))->isEnabled());
    // No lookup opens in view mode, even for the collection 0.
    focusInto(f->control(Collection));
    // Pending events are handled first so that a lookup opened by entering the field would already
    // be there to be found.
    QCoreApplication::processEvents();
    QVERIFY(!selectBrowse(QStringLiteral("BrowseGGZbirka")));
}

void TestRisks::printButtons()
{
    // An empty register has no risk to print: only the list of risks can be printed.
    BrowseWindow* empty = openRegister(Browse, m_messages);
    QVERIFY(!empty->button(QStringLiteral("printRisk"))->isEnabled());
    QVERIFY(empty->button(QStringLiteral("printRiskList"))->isEnabled());
    // The empty browse is closed before risks are stored, and a new one is opened that reads them
    // from the start.
    empty->pressClose();

    QVERIFY(storeRisk(3, 1, 1));
    QVERIFY(storeRisk(8, 1, 1));
    BrowseWindow* b = openRegister(Browse, m_messages);
    // Row 1 is risk 8. The numbers 3 and 8 are chosen so that neither a row index nor a row count
    // could be mistaken for the risk's number.
    b->list()->highlightRow(1);
    // The shared number outlives a single window, so it is set to 0 to make sure that the 8
    // checked below was put there by this click.
    IspisBrojRIZ.store(0);
    click(b, QStringLiteral("printRisk"));
    QCOMPARE(m_launcher.started, QStringList{QStringLiteral("PrintGGRIZ:IspisRizika")});
    QCOMPARE(IspisBrojRIZ.load(), 8u);
    click(b, QStringLiteral("printRiskList"));
    QCOMPARE(m_launcher.started.last(), QStringLiteral("PrintGGRIZ:Kbrojriz"));
    // The list covers all risks and needs no number, so starting it leaves the one from the
    // previous print untouched.
    QCOMPARE(IspisBrojRIZ.load(), 8u);
}

// The included moc output below needs the full class declaration, so it has to stay at the end of
// the file.
KALVION_WINDOW_TEST_MAIN(TestRisks)
#include "test_risks.moc"

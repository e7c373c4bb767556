// The processes register: the browse, numbering and primed values, the controller chosen from
// the employees, the steps tab (add, change, delete, up, down, renumber, view mode), deleting a
// process that has steps, and the print buttons with their hand-over number.
#include "register_fixture.h"

#include "registers/processes/processes.h"
#include "registers/processes/steps_tab.h"

#include "support/temp_workdir.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// The names by which the windows are opened and then found again among the open ones.
const QString Browse = QStringLiteral("BrowseGGProces");
const QString Form = QStringLiteral("UpdateGGProces");
const QString StepForm = QStringLiteral("UpdateGGKorak");

// Stands in for the real printing and notes the hand-over number at the moment of the start.
// Reading it later would not do, since the next print may have overwritten it. The two lists grow
// together, so the same index in both belongs to one start.
class NumberLauncher : public DocumentLauncher
{
public:
    bool start(const QString& procedure, const store::Location&) override
    {
        started.append(procedure);
        numbers.append(IspisBrojPR.load());
        // Reports that the document was started, so the browse has no reason to show a message.
        return true;
    }
    QStringList started;
    QList<quint32> numbers;
};

bool storeProcess(MessageService& s, quint32 number, const QString& name, quint32 author = 1)
{
    return storeRecord(s, TableId::GGProces, [&](Record& r) {
        r.set(GGPR::BROJPR, number);
        r.set(GGPR::NAZIV, name);
        r.set(GGPR::UPISAO, author);
    });
}

// The number is the step's internal one, the ordinal its place within the process. The name is
// built from the internal number, so a step can be recognised after it has been moved. The process
// itself need not be stored, which addStepProposesNumbers makes use of.
bool storeStep(MessageService& s, quint32 process, quint32 number, int ordinal)
{
    return storeRecord(s, TableId::GGKorak, [&](Record& r) {
        r.set(GGKO::BROJPR, process);
        r.set(GGKO::BROJKO, number);
        r.set(GGKO::RBR, ordinal);
        r.set(GGKO::NAZIV, QStringLiteral("Korak %1").arg(number));
    });
}

// Passes a missing form on as a missing tab, so a caller can check the result once.
processes::StepsTab* stepsTab(UpdateForm* f)
{
    return f ? f->findChild<processes::StepsTab*>(QStringLiteral("steps")) : nullptr;
}

// The steps listed, as "ordinal:internal number".
QStringList listed(processes::StepsTab* tab)
{
    QStringList rows;
    for (int i = 0; i < tab->list()->rows(); ++i) {
        const std::optional<Record> r = tab->list()->listModel()->recordAt(i);
        rows.append(QStringLiteral("%1:%2").arg(r->get(GGKO::RBR)).arg(r->get(GGKO::BROJKO)));
    }
    return rows;
}

} // namespace

class TestProcesses : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void browseLayout();
    void insertPrimesNumberAuthorAndCompliance();
    void formTabsAndTexts();
    void controllerFromTheEmployees_data();
    void controllerFromTheEmployees();
    void stepsOfTheShownProcessOnly();
    void addStepProposesNumbers();
    void changeAndDeleteStep();
    void moveAndRenumber_data();
    void moveAndRenumber();
    void viewModeShowsStepsButNothingActs();
    void deletingAProcessWithSteps();
    void printButtons();

private:
    std::unique_ptr<StoreFolder> m_dir;
    ScriptedMessages m_messages;
    NumberLauncher m_launcher;
};

void TestProcesses::init()
{
    // Empties the two lists of the previous test before the launcher is handed over again.
    m_launcher = NumberLauncher();
    m_dir = beginRegisterTest(m_messages, &m_launcher, 4, 5);
    // Forms fill in 4 as the author, and this employee gives that number a name to show. The same
    // employee is the one to choose in controllerFromTheEmployees.
    QVERIFY(storeActiveEmployee(m_messages, 4, QStringLiteral("Horvat Ivana")));
}

void TestProcesses::cleanup()
{
    endRegisterTest(m_dir);
}

// The expected tabs, buttons and headings are the exact texts on the screen. The ampersand in a
// button text marks its shortcut letter and is part of the comparison.
void TestProcesses::browseLayout()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("Pregled procesa"));
    verifyTabs(b,
               {QStringLiteral("sortirano po broju procesa"), QStringLiteral("sortirano po nazivu procesa")});
    verifyButtons(b, {
                         {QStringLiteral("help"), QStringLiteral("Pomoć")},
                         {QStringLiteral("insert"), QStringLiteral("&Dodaj")},
                         {QStringLiteral("change"), QStringLiteral("&Promijeni")},
                         {QStringLiteral("delete"), QStringLiteral("&Briši")},
                         {QStringLiteral("printProcess"), QStringLiteral("Ispis jednog procesa")},
                         {QStringLiteral("printList"), QStringLiteral("Ispis liste procesa")},
                         {QStringLiteral("printProcedures"), QStringLiteral("Ispis procedure rada procesa")},
                         {QStringLiteral("close"), QStringLiteral("&Zatvori")},
                     });
    // The register is opened for work and not for choosing, so a select button may be missing or
    // hidden; either is accepted.
    QVERIFY(!b->button(QStringLiteral("select")) || !b->button(QStringLiteral("select"))->isVisible());
    QCOMPARE(b->list()->listModel()->headerData(4, Qt::Horizontal).toString(),
             QStringLiteral("Ovlašteni izvršitelj"));
    QCOMPARE(b->list()->listModel()->headerData(3, Qt::Horizontal).toString(),
             QStringLiteral("Vršitelj obrade"));

    click(b, QStringLiteral("help"));
    QCOMPARE(m_messages.last().title, QStringLiteral("Pomoć"));
    QVERIFY(m_messages.last().text.startsWith(QStringLiteral("PROCESI:|")));
}

void TestProcesses::insertPrimesNumberAuthorAndCompliance()
{
    QVERIFY(storeProcess(m_messages, 3, QStringLiteral("Obračun plaća")));
    // A number beyond the range used for numbering. The next process must get 3 + 1 = 4; if this
    // record counted, the proposal would follow 99999 instead.
    QVERIFY(storeProcess(m_messages, 99999, QStringLiteral("Iznad granice")));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    click(b, QStringLiteral("insert"));
    UpdateForm* f = openForm(Form);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Dodavanje procesa"));
    QCOMPARE(f->text(QStringLiteral("GGPR:BROJPR")), QStringLiteral("4"));
    QCOMPARE(f->text(QStringLiteral("GGPR:UPISAO")), QStringLiteral("4"));
    // The form shows the author's name, looked up by the primed number and kept in the employees'
    // table, not in the process.
    QCOMPARE(qobject_cast<QLineEdit*>(f->control(QStringLiteral("GGRAD:PREZIMEIME")))->text(),
             QStringLiteral("Horvat Ivana"));
    // The date is deliberately not primed: the entry is empty here and the stored value at the end
    // of the test is 0.
    QCOMPARE(f->text(QStringLiteral("GGPR:DATUM")), QString());
    QCOMPARE(f->text(QStringLiteral("GGPR:STATUSGDPR")), QStringLiteral("30"));

    typeInto(f, QStringLiteral("GGPR:NAZIV"), QStringLiteral("Zapošljavanje"));
    click(f, QStringLiteral("ok"));
    QVERIFY(!openForm(Form));
    QVERIFY(m_messages.empty());
    // After the save the browse must stand on the new process, so the highlighted record is the
    // one to compare. The primed values have to arrive in the store as well as on the form.
    const std::optional<Record> stored = b->highlighted();
    QVERIFY(stored);
    QCOMPARE(stored->get(GGPR::BROJPR), 4u);
    QCOMPARE(stored->get(GGPR::UPISAO), 4u);
    QCOMPARE(int(stored->get(GGPR::STATUSGDPR)), 30);
    QCOMPARE(stored->get(GGPR::DATUM), 0);
}

void TestProcesses::formTabsAndTexts()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    click(b, QStringLiteral("insert"));
    UpdateForm* f = openForm(Form);
    QVERIFY(f);
    auto* tabs = f->findChild<QTabWidget*>(QStringLiteral("tabs"));
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("1) Osnovni podaci"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("2) Procjena učinka"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("3) Koraci procesa"));
    auto* group = qobject_cast<QGroupBox*>(f->control(QStringLiteral("GGPR:STATUSGDPR")));
    QCOMPARE(group->title(), QStringLiteral("Usklađenost s uredbom GDPR"));
    // A radio button is found by its field and the value it stands for, joined by an equals sign.
    // The blank at the start of its text is part of the wording.
    QCOMPARE(f->findChild<QRadioButton*>(QStringLiteral("GGPR:STATUSGDPR=30"))->text(),
             QStringLiteral(" Usklađeno, ali moguća poboljšanja"));
    QVERIFY(f->findChild<QToolButton*>(QStringLiteral("GGPR:VODITELJOBRADE.lookup")));
    QStringList labels;
    // Collected from the whole form, so the texts are found whichever tab they stand on, including
    // tabs not shown at the moment.
    for (QLabel* l : f->findChildren<QLabel*>())
        labels.append(l->text());
    for (const QString& t :
         {QStringLiteral("Int. broj procesa :"), QStringLiteral("Ovlašteni izvršitelji :"),
          QStringLiteral("TKO OBAVLJA PROCES, ZAŠTO I KAKO ?"), QStringLiteral("Učinak na ZOP :"),
          QStringLiteral("LISTA KORAKA OD KOJIH SE PROCES SASTOJI:"), QStringLiteral("Datum dokumenta :"),
          QStringLiteral("Upisao :"), QStringLiteral("u navedenom procesu koriste osobni podaci)")})
        QVERIFY2(labels.contains(t), qPrintable(t));
    processes::StepsTab* s = stepsTab(f);
    QVERIFY(s);
    QCOMPARE(s->list()->listModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Rbr."));
    QCOMPARE(s->list()->listModel()->headerData(5, Qt::Horizontal).toString(),
             QStringLiteral("Interni broj procesa"));
}

// The same steps run with and without a choice; just the button pressed in the employees' browse
// differs.
void TestProcesses::controllerFromTheEmployees_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("chosen replaces the text") << true;
    QTest::newRow("cancelled leaves it") << false;
}

void TestProcesses::controllerFromTheEmployees()
{
    QFETCH(bool, choose);
    BrowseWindow* b = openRegister(Browse, m_messages);
    click(b, QStringLiteral("insert"));
    UpdateForm* f = openForm(Form);
    QVERIFY(f);
    // Text typed by hand, so that the cancelled row has something to lose and the chosen row
    // something to replace.
    typeInto(f, QStringLiteral("GGPR:VODITELJOBRADE"), QStringLiteral("Uprava"));
    QTest::mouseClick(f->findChild<QToolButton*>(QStringLiteral("GGPR:VODITELJOBRADE.lookup")),
                      Qt::LeftButton);
    // The lookup opens the ordinary employees' browse in select mode. Meanwhile the process form
    // is disabled, so it cannot be changed or saved before the choice comes back.
    BrowseWindow* employees = topWindow<BrowseWindow>(QStringLiteral("BrowseGGRadnik"));
    QVERIFY(employees);
    QVERIFY(employees->isSelectMode());
    QVERIFY(!f->isEnabled());
    click(employees, choose ? QStringLiteral("select") : QStringLiteral("close"));
    // Gives the closing browse the chance to hand back its result and enable the form again before
    // both are checked.
    QCoreApplication::processEvents();
    QVERIFY(f->isEnabled());
    // The field holds the name as text and not the employee's number, which is why free text like
    // the one typed above is allowed in it.
    QCOMPARE(f->text(QStringLiteral("GGPR:VODITELJOBRADE")),
             choose ? QStringLiteral("Horvat Ivana") : QStringLiteral("Uprava"));
}

void TestProcesses::stepsOfTheShownProcessOnly()
{
    QVERIFY(storeProcess(m_messages, 1, QStringLiteral("Plaće")));
    QVERIFY(storeProcess(m_messages, 2, QStringLiteral("Računi")));
    // Internal numbers and ordinals run in opposite directions here: step 10 is second and step 11
    // first. The expected list 1:11, 2:10 therefore proves sorting by ordinal. Step 12 belongs to
    // the other process and must not appear.
    QVERIFY(storeStep(m_messages, 1, 10, 2));
    QVERIFY(storeStep(m_messages, 1, 11, 1));
    QVERIFY(storeStep(m_messages, 2, 12, 1));
    BrowseWindow* b = openRegister(Browse, m_messages);
    UpdateForm* f = changeRow(b, 0, Form);
    QVERIFY(f);
    processes::StepsTab* s = stepsTab(f);
    QCOMPARE(listed(s), (QStringList{QStringLiteral("1:11"), QStringLiteral("2:10")}));
    QCOMPARE(s->list()->listModel()->cellText(0, 0), QStringLiteral("1."));
    // The number typed into the form decides which steps are listed.
    typeInto(f, QStringLiteral("GGPR:BROJPR"), QStringLiteral("2"), true);
    QCOMPARE(listed(s), (QStringList{QStringLiteral("1:12")}));
}

// The two proposed numbers are worked out over different ranges. The internal number follows the
// highest of all the steps, 40, and becomes 41. The ordinal follows the highest within this
// process, 1, and becomes 2, even though the other process has a step at 5.
void TestProcesses::addStepProposesNumbers()
{
    QVERIFY(storeProcess(m_messages, 1, QStringLiteral("Plaće")));
    QVERIFY(storeStep(m_messages, 2, 40, 5)); // another process's step: only its number counts
    QVERIFY(storeStep(m_messages, 1, 7, 1));
    BrowseWindow* b = openRegister(Browse, m_messages);
    UpdateForm* f = changeRow(b, 0, Form);
    processes::StepsTab* s = stepsTab(f);
    click(s, QStringLiteral("stepInsert"));
    UpdateForm* step = openForm(StepForm);
    QVERIFY(step);
    QCOMPARE(step->windowTitle(), QStringLiteral("Dodavanje koraka"));
    // The process form is locked while the step form is open, and freed once that closes.
    QVERIFY(!f->isEnabled());
    QCOMPARE(step->text(QStringLiteral("GGKO:BROJPR")), QStringLiteral("1"));
    QCOMPARE(step->text(QStringLiteral("GGKO:BROJKO")), QStringLiteral("41"));
    QCOMPARE(step->text(QStringLiteral("GGKO:RBR")), QStringLiteral("2."));
    QCOMPARE(step->text(QStringLiteral("GGKO:STATUSGDPR")), QStringLiteral("30"));
    QCOMPARE(step->findChild<QRadioButton*>(QStringLiteral("GGKO:STATUSGDPR=30"))->text(),
             QStringLiteral(" Usklađeno, uz moguća poboljšanja"));
    typeInto(step, QStringLiteral("GGKO:NAZIV"), QStringLiteral("Unos podataka"));
    click(step, QStringLiteral("ok"));
    QVERIFY(!openForm(StepForm));
    QVERIFY(f->isEnabled());
    QCOMPARE(listed(s), (QStringList{QStringLiteral("1:7"), QStringLiteral("2:41")}));
    // The new step is the second row, and the list moves to it.
    QCOMPARE(s->list()->highlightedRow(), 1);

    // Stored at once: cancelling the process form keeps the step.
    click(f, QStringLiteral("cancel"));
    QVERIFY(
        fetchRecord(m_messages, TableId::GGKorak, GGKO::KBROJKO, [](Record& r) { r.set(GGKO::BROJKO, 41); }));
}

// The change and the deletion are made on different rows, so the test also shows that the buttons
// act on the highlighted step.
void TestProcesses::changeAndDeleteStep()
{
    QVERIFY(storeProcess(m_messages, 1, QStringLiteral("Plaće")));
    QVERIFY(storeStep(m_messages, 1, 1, 1));
    QVERIFY(storeStep(m_messages, 1, 2, 2));
    BrowseWindow* b = openRegister(Browse, m_messages);
    UpdateForm* f = changeRow(b, 0, Form);
    processes::StepsTab* s = stepsTab(f);
    s->list()->highlightRow(1);
    click(s, QStringLiteral("stepChange"));
    UpdateForm* step = openForm(StepForm);
    QVERIFY(step);
    QCOMPARE(step->windowTitle(), QStringLiteral("Promjena koraka"));
    QCOMPARE(step->text(QStringLiteral("GGKO:NAZIV")), QStringLiteral("Korak 2"));
    typeInto(step, QStringLiteral("GGKO:NAZIV"), QStringLiteral("Provjera"));
    click(step, QStringLiteral("ok"));
    // The list must show the new name as soon as the step form has closed.
    QCOMPARE(s->list()->listModel()->cellText(1, 1), QStringLiteral("Provjera"));

    s->list()->highlightRow(0);
    m_messages.clear();
    click(s, QStringLiteral("stepDelete"));
    // Message 11 is the question asked before a deletion.
    QCOMPARE(m_messages.numbers(), QList<int>{11});
    // Deleting leaves a gap: the remaining step keeps ordinal 2 and does not move up to 1. Closing
    // such gaps is the job of the renumber button.
    QCOMPARE(listed(s), QStringList{QStringLiteral("2:2")});
}

// Moving swaps the ordinals of two neighbours and leaves their internal numbers alone. In "3 up"
// the third step takes ordinal 2 and the second takes 3, which gives 1:1, 2:3, 3:2, and the
// highlight follows the moved step to row 1. At either end a move changes nothing.
void TestProcesses::moveAndRenumber_data()
{
    QTest::addColumn<QList<int>>("ordinals"); // of steps numbered 1, 2, 3 ...
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("highlighted");

    QTest::newRow("3 up") << QList<int>{1, 2, 3} << 2 << QStringLiteral("stepUp")
                          << QStringList{QStringLiteral("1:1"), QStringLiteral("2:3"), QStringLiteral("3:2")}
                          << 1;
    QTest::newRow("first up") << QList<int>{1, 2, 3} << 0 << QStringLiteral("stepUp")
                              << QStringList{QStringLiteral("1:1"), QStringLiteral("2:2"),
                                             QStringLiteral("3:3")}
                              << 0;
    QTest::newRow("last down") << QList<int>{1, 2, 3} << 2 << QStringLiteral("stepDown")
                               << QStringList{QStringLiteral("1:1"), QStringLiteral("2:2"),
                                              QStringLiteral("3:3")}
                               << 2;
    QTest::newRow("1 down") << QList<int>{1, 2, 3} << 0 << QStringLiteral("stepDown")
                            << QStringList{QStringLiteral("1:2"), QStringLiteral("2:1"),
                                           QStringLiteral("3:3")}
                            << 1;
    // The order 2, 5, 9 is kept and the ordinals become 1, 2, 3. No step changes its row, so the
    // highlight stays where it was.
    QTest::newRow("renumber 2, 5, 9")
        << QList<int>{2, 5, 9} << 1 << QStringLiteral("stepRenumber")
        << QStringList{QStringLiteral("1:1"), QStringLiteral("2:2"), QStringLiteral("3:3")} << 1;
}

void TestProcesses::moveAndRenumber()
{
    QFETCH(QList<int>, ordinals);
    QFETCH(int, row);
    QFETCH(QString, button);
    QFETCH(QStringList, after);
    QFETCH(int, highlighted);

    QVERIFY(storeProcess(m_messages, 1, QStringLiteral("Plaće")));
    // Internal numbers are given out from 1 in the order of the list, so the expected texts can
    // name the steps by them.
    for (int i = 0; i < ordinals.size(); ++i)
        QVERIFY(storeStep(m_messages, 1, quint32(i + 1), ordinals.at(i)));
    BrowseWindow* b = openRegister(Browse, m_messages);
    UpdateForm* f = changeRow(b, 0, Form);
    processes::StepsTab* s = stepsTab(f);
    // The buttons act on the highlighted step, so the row has to be set before the click.
    s->list()->highlightRow(row);
    auto* tool = s->findChild<QToolButton*>(button);
    QVERIFY(tool);
    QVERIFY(tool->toolTip().size() > 0);
    QTest::mouseClick(tool, Qt::LeftButton);
    QCOMPARE(listed(s), after);
    QCOMPARE(s->list()->highlightedRow(), highlighted);
    // Holds for the moves at the ends too: they are ignored silently and not refused with a
    // message.
    QVERIFY(m_messages.empty());
    QVERIFY(!f->isChanged()); // the steps are stored; the process itself is unchanged
}

// The form is opened here directly in view mode, with a session prepared by the test.
void TestProcesses::viewModeShowsStepsButNothingActs()
{
    QVERIFY(storeProcess(m_messages, 1, QStringLiteral("Plaće")));
    QVERIFY(storeStep(m_messages, 1, 1, 1));
    QVERIFY(storeStep(m_messages, 1, 2, 2));
    QWidget caller;
    caller.show();
    // Shared between the test and the form, so the form works on the same process table in which
    // the record is fetched below.
    auto session = std::make_shared<RegisterSession>(m_messages, store::chosenLocation());
    TableManager& t = session->context().table(TableId::GGProces);
    QVERIFY(ok(t.open()));
    t.record().clear();
    t.record().set(GGPR::BROJPR, 1);
    // The form shows the record that is current in the session, so it has to be fetched before the
    // form opens.
    QVERIFY(ok(t.fetch(GGPR::KBROJPR)));
    QPointer<UpdateForm> f = UpdateForm::open(
        processes::updateGGProces(), RequestMode::View,
        registers::environment(nullptr, m_messages, store::chosenLocation()), session, &caller, {});
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("View Record"));
    processes::StepsTab* s = stepsTab(f);
    QCOMPARE(listed(s), (QStringList{QStringLiteral("1:1"), QStringLiteral("2:2")}));
    s->list()->highlightRow(1);
    for (const QString& name :
         {QStringLiteral("stepUp"), QStringLiteral("stepDown"), QStringLiteral("stepRenumber"),
          QStringLiteral("stepInsert"), QStringLiteral("stepChange"), QStringLiteral("stepDelete")}) {
        auto* button = s->findChild<QAbstractButton*>(name);
        QVERIFY2(button && !button->isEnabled(), qPrintable(name));
    }
    // These calls and the keys below do not pass through the disabled buttons. They must find out
    // for themselves that the form is for viewing; otherwise a step would be moved or deleted, or
    // a step form would open.
    s->pressUp();
    s->pressDelete();
    s->pressInsert();
    QTest::keyClick(s->list(), Qt::Key_Insert);
    QTest::keyClick(s->list(), Qt::Key_Delete);
    QVERIFY(!openForm(StepForm));
    QCOMPARE(listed(s), (QStringList{QStringLiteral("1:1"), QStringLiteral("2:2")}));
    QVERIFY(m_messages.empty());
    // The process's own entries are locked as well: the lookup is disabled, and the name can be
    // read but not edited.
    QVERIFY(!f->findChild<QToolButton*>(QStringLiteral("GGPR:VODITELJOBRADE.lookup"))->isEnabled());
    QVERIFY(qobject_cast<QLineEdit*>(f->control(QStringLiteral("GGPR:NAZIV")))->isReadOnly());
    // The form goes before the table it was reading from is closed.
    f->close();
    t.close();
}

// The steps protect their process. The first attempt is confirmed by the user and then refused,
// and the process stays in the list; after its step is gone, the same click succeeds.
void TestProcesses::deletingAProcessWithSteps()
{
    QVERIFY(storeProcess(m_messages, 1, QStringLiteral("Plaće")));
    QVERIFY(storeStep(m_messages, 1, 1, 1));
    BrowseWindow* b = openRegister(Browse, m_messages);
    b->list()->highlightRow(0);
    m_messages.answerNext(Answer::Yes); // sure to delete
    click(b, QStringLiteral("delete"));
    // First the question, then the refusal: the steps stand in the way after the user has said
    // yes, so both messages appear.
    QCOMPARE(m_messages.numbers(), (QList<int>{11, 33}));
    QCOMPARE(b->rowCount(), 1);

    // Without its steps the process goes.
    UpdateForm* f = changeRow(b, 0, Form);
    processes::StepsTab* s = stepsTab(f);
    s->list()->highlightRow(0);
    click(s, QStringLiteral("stepDelete"));
    // Cancelling does not bring the step back, since the tab deletes it in the store at once.
    click(f, QStringLiteral("cancel"));
    m_messages.clear();
    b->list()->highlightRow(0);
    click(b, QStringLiteral("delete"));
    // The question alone this time, with no refusal after it.
    QCOMPARE(m_messages.numbers(), QList<int>{11});
    QCOMPARE(b->rowCount(), 0);
}

void TestProcesses::printButtons()
{
    QVERIFY(storeProcess(m_messages, 5, QStringLiteral("Plaće")));
    QVERIFY(storeProcess(m_messages, 8, QStringLiteral("Računi")));
    BrowseWindow* b = openRegister(Browse, m_messages);
    // The list is sorted by process number, so row 1 is process 8 and row 0 process 5. Starting
    // with the second row shows that the highlight counts and not simply the first record.
    b->list()->highlightRow(1);
    click(b, QStringLiteral("printProcess"));
    b->list()->highlightRow(0);
    click(b, QStringLiteral("printProcedures"));
    click(b, QStringLiteral("printList"));
    QCOMPARE(m_launcher.started, (QStringList{QStringLiteral("PrintGGPR:IspisProcesa"),
                                              QStringLiteral("PrintGGPR:IspisProceduraProcesa"),
                                              QStringLiteral("PrintGGPR:Kbrojpr")}));
    // The numbers belong to the starts in the same order: 8 for the single process, 5 for the
    // procedures. The list print takes no particular process, so its number is left unchecked.
    QCOMPARE(m_launcher.numbers.at(0), 8u);
    QCOMPARE(m_launcher.numbers.at(1), 5u);
    QVERIFY(m_messages.empty());
}

KALVION_WINDOW_TEST_MAIN(TestProcesses)
#include "test_processes.moc"

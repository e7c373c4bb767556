// What the update form stores and when it counts as changed: every control kind changed by the
// user's tools, by an assistive tool through the accessibility interface and by the program;
// a record loaded is unchanged; the focus a form opens with.
#include "window_fixture.h"

#include "support/assistive.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace kalvion;
using namespace kalvion::test;

namespace {

enum class Way {
    AccessibleText,   // QAccessibleEditableTextInterface::replaceText
    AccessibleToggle, // QAccessibleActionInterface::toggleAction
    AccessiblePress,  // QAccessibleActionInterface::pressAction (an animated click: it lands later)
    Program,          // setText, setPlainText, setChecked
};

const QString Name = QStringLiteral("GGR:NAZIV");
const QString Description = QStringLiteral("GGR:OPIS");
const QString Flag = QStringLiteral("GGR:EVIDENTIRATI");
const QString Danger = QStringLiteral("GGR:OPASNOST");
const QString Collection = QStringLiteral("GGR:BROJZB");

// The risk form of the window tests with the danger as a radio group, so that one form holds
// every kind of control: entries, a multi-line text, a check box, a radio group, a lookup entry.
FormDecl everyKindForm()
{
    FormDecl d = riskForm();
    for (FormItem& item : d.tabs[0].items)
        if (item.field == Danger)
            item = radioGroup(Danger, QStringLiteral("Razina opasnosti "),
                              {{0, QStringLiteral(" niska")},
                               {5, QStringLiteral(" srednja")},
                               {10, QStringLiteral(" visoka")}});
    return d;
}

// The widget a change of `field` goes to: the entry, text or check box, or the radio button of
// the code `value` in a radio group.
QWidget* target(UpdateForm* form, const QString& field, const QString& value)
{
    QWidget* control = form->control(field);
    if (auto* radio = form->findChild<QRadioButton*>(field + QLatin1Char('=') + value))
        return radio;
    return control;
}

// Changes the control the given way; false when the control offers no such way.
bool change(QWidget* w, Way way, const QString& value)
{
    switch (way) {
    case Way::AccessibleText:
        return setAccessibleText(w, value);
    case Way::AccessibleToggle:
        return doAccessibleAction(w, QAccessibleActionInterface::toggleAction());
    case Way::AccessiblePress:
        return doAccessibleAction(w, QAccessibleActionInterface::pressAction());
    case Way::Program:
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(value);
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            t->setPlainText(value);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setChecked(!b->isChecked());
        else
            return false;
        return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(kalvion::RequestMode)

class TestFormChanges : public QObject
{
    Q_OBJECT
private slots:
    void init() { ZadnjiBrojRIZ.store(0); }
    void cleanup() { closeAllWindows(); }
    void okStoresWhatTheFormShows_data();
    void okStoresWhatTheFormShows();
    void loadingMarksNothingChanged();
    void opensInTheFirstEditableEntry_data();
    void opensInTheFirstEditableEntry();
    void closingTheBrowseAsksAboutItsForm_data();
    void closingTheBrowseAsksAboutItsForm();
};

void TestFormChanges::okStoresWhatTheFormShows_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("value");  // text set, or the code of the radio button chosen
    QTest::addColumn<QString>("stored"); // the field's stored value afterwards

    const QString text = QStringLiteral("novi opis\ndrugi red");
    QTest::newRow("entry, accessible text")
        << Name << Way::AccessibleText << QStringLiteral("novo ime") << QStringLiteral("novo ime");
    QTest::newRow("entry, setText") << Name << Way::Program << QStringLiteral("novo ime")
                                    << QStringLiteral("novo ime");
    QTest::newRow("multi-line text, accessible text") << Description << Way::AccessibleText << text << text;
    QTest::newRow("multi-line text, setPlainText") << Description << Way::Program << text << text;
    QTest::newRow("check box, accessible toggle")
        << Flag << Way::AccessibleToggle << QString() << QStringLiteral("2");
    QTest::newRow("check box, setChecked") << Flag << Way::Program << QString() << QStringLiteral("2");
    QTest::newRow("radio group, accessible toggle")
        << Danger << Way::AccessibleToggle << QStringLiteral("5") << QStringLiteral("5");
    QTest::newRow("radio group, setChecked")
        << Danger << Way::Program << QStringLiteral("5") << QStringLiteral("5");
    QTest::newRow("lookup entry, accessible text")
        << Collection << Way::AccessibleText << QStringLiteral("6") << QStringLiteral("6");
    QTest::newRow("lookup entry, setText")
        << Collection << Way::Program << QStringLiteral("6") << QStringLiteral("6");
}

void TestFormChanges::okStoresWhatTheFormShows()
{
    QFETCH(QString, field);
    QFETCH(Way, way);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    AccessibilityOn on;
    WindowFixture f;
    QVERIFY(f.addCollection(6, QStringLiteral("Plaće")));
    QVERIFY(f.addRisk(8, QStringLiteral("staro ime"), 0, QStringLiteral("opis")));
    BrowseWindow* browse = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(browse);
    browse->table().record().clear();
    browse->table().record().set(GGR::BROJRIZ, 8);
    QVERIFY(ok(browse->table().fetch(GGR::KBROJRIZ)));
    std::optional<Response> answer;
    UpdateForm* form = UpdateForm::open(everyKindForm(), RequestMode::Change, browse->environment(),
                                        browse->session(), browse, [&](Response r) { answer = r; });
    QVERIFY(form);
    QVERIFY(!form->isChanged());
    const QString before = form->text(field);

    QVERIFY(change(target(form, field, value), way, value));
    QVERIFY(form->text(field) != before);
    QVERIFY(form->isChanged());

    // Cancel asks, and No keeps what the form shows. An assistive tool presses the buttons
    // through the accessibility interface too.
    const bool assisted = way != Way::Program;
    f.messages.answerNext(Answer::No);
    if (assisted)
        QVERIFY(change(child<QPushButton>(form, QStringLiteral("cancel")), Way::AccessiblePress, {}));
    else
        form->pressCancel();
    QTRY_COMPARE(f.messages.numbers(), QList<int>{10});
    QVERIFY(!answer);
    QVERIFY(form->isVisible());

    if (assisted)
        QVERIFY(change(child<QPushButton>(form, QStringLiteral("ok")), Way::AccessiblePress, {}));
    else
        form->pressOk();
    QTRY_COMPARE(answer, std::optional<Response>(Response::Completed));
    QCOMPARE(f.messages.numbers(), QList<int>{10});
    const auto risk = f.risk(8);
    QVERIFY(risk);
    const auto loc = fieldByName(field);
    QVERIFY(loc);
    QCOMPARE(risk->value(loc->field).toString(), stored);
    // The other fields as they were.
    if (field != Name)
        QCOMPARE(risk->get(GGR::NAZIV), QStringLiteral("staro ime"));
    if (field != Description)
        QCOMPARE(risk->get(GGR::OPIS), QStringLiteral("opis"));
}

void TestFormChanges::loadingMarksNothingChanged()
{
    AccessibilityOn on;
    WindowFixture f;
    // Values the controls cannot show as they are: a flag that is neither ticked nor not, a
    // danger no radio button has, a name at its full width.
    const QString longName = QString(150, QChar(0x017D));
    QVERIFY(f.addRisk(3, longName, 0, QStringLiteral("prvi red\ndrugi red")));
    TableManager& seeded = f.seed.table(TableId::GGRizik);
    seeded.record().set(GGR::EVIDENTIRATI, 0);
    seeded.record().set(GGR::OPASNOST, 3);
    QVERIFY(ok(seeded.change()));
    const Record before = *f.risk(3);

    BrowseWindow* browse = BrowseWindow::open(riskBrowse(), f.env());
    auto openChange = [&](std::optional<Response>* answer) {
        browse->table().record().clear();
        browse->table().record().set(GGR::BROJRIZ, 3);
        if (!ok(browse->table().fetch(GGR::KBROJRIZ)))
            return static_cast<UpdateForm*>(nullptr);
        return UpdateForm::open(everyKindForm(), RequestMode::Change, browse->environment(),
                                browse->session(), browse, [answer](Response r) { *answer = r; });
    };

    // Opened and left at once: no question.
    std::optional<Response> answer;
    UpdateForm* form = openChange(&answer);
    QVERIFY(form);
    QVERIFY(!form->isChanged());
    form->pressCancel();
    QVERIFY(f.messages.empty());
    QCOMPARE(answer, std::optional<Response>(Response::Cancelled));

    // A text changed and put back as it was is no change either.
    answer.reset();
    form = openChange(&answer);
    auto* name = child<QLineEdit>(form, Name);
    name->setText(QStringLiteral("drugo"));
    QVERIFY(form->isChanged());
    name->setText(longName);
    QVERIFY(!form->isChanged());

    // OK without a change stores every field as it was.
    form->pressOk();
    QVERIFY(f.messages.empty());
    QCOMPARE(answer, std::optional<Response>(Response::Completed));
    const Record after = *f.risk(3);
    for (int i = 0; i < before.table().fields.size(); ++i)
        QVERIFY2(after.value(i) == before.value(i), qPrintable(before.table().fields[i].name));
}

void TestFormChanges::opensInTheFirstEditableEntry_data()
{
    QTest::addColumn<RequestMode>("mode");
    QTest::addColumn<bool>("lookupFirst");
    QTest::addColumn<QString>("focused");
    QTest::newRow("insert: the grey number is skipped") << RequestMode::Insert << false << Name;
    QTest::newRow("change") << RequestMode::Change << false << Name;
    QTest::newRow("view: read-only entries are skipped") << RequestMode::View << false << Description;
    QTest::newRow("a lookup entry first: no lookup on opening") << RequestMode::Insert << true << Collection;
}

void TestFormChanges::opensInTheFirstEditableEntry()
{
    QFETCH(RequestMode, mode);
    QFETCH(bool, lookupFirst);
    QFETCH(QString, focused);
    AccessibilityOn on;
    WindowFixture f;
    QVERIFY(f.addRisk(2, QStringLiteral("rizik")));
    BrowseWindow* browse = BrowseWindow::open(riskBrowse(), f.env());
    browse->table().record().clear();
    browse->table().record().set(GGR::BROJRIZ, 2);
    QVERIFY(ok(browse->table().fetch(GGR::KBROJRIZ)));
    FormDecl d = riskForm();
    if (lookupFirst)
        d.tabs[0].items.move(3, 0);
    UpdateForm* form = UpdateForm::open(d, mode, browse->environment(), browse->session(), browse, {});
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCOMPARE(QApplication::focusWidget(), form->control(focused));
    QCoreApplication::processEvents();
    QVERIFY(!openSelectBrowse(QStringLiteral("BrowseGGZbirka")));
    QVERIFY(f.messages.empty());
}

void TestFormChanges::closingTheBrowseAsksAboutItsForm_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("answer"); // to Poruka10, when it is asked
    QTest::addColumn<bool>("closes");
    QTest::newRow("unchanged form: both close at once") << false << int(Answer::Yes) << true;
    QTest::newRow("changes dropped: both close") << true << int(Answer::Yes) << true;
    QTest::newRow("changes kept: both stay") << true << int(Answer::No) << false;
}

void TestFormChanges::closingTheBrowseAsksAboutItsForm()
{
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    WindowFixture f;
    QVERIFY(f.addRisk(3, QStringLiteral("staro ime")));
    QPointer<BrowseWindow> browse = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(browse);
    browse->list()->highlightRow(0);
    std::optional<Response> formAnswer;
    QVERIFY(browse->loadHighlighted());
    QPointer<UpdateForm> form = UpdateForm::open(riskForm(), RequestMode::Change, browse->environment(),
                                                 browse->session(), browse, [&](Response r) { formAnswer = r; });
    QVERIFY(form);
    if (edited)
        child<QLineEdit>(form, Name)->setText(QStringLiteral("novo ime"));
    f.messages.answerNext(Answer(answer));

    const bool closed = browse->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(closed, closes);
    QCOMPARE(f.messages.numbers(), edited ? QList<int>{10} : QList<int>{});
    QCOMPARE(browse.isNull(), closes);
    QCOMPARE(form.isNull(), closes);
    if (closes)
        QCOMPARE(formAnswer, std::optional<Response>(Response::Cancelled));
    else
        QCOMPARE(child<QLineEdit>(form, Name)->text(), QStringLiteral("novo ime"));
    QCOMPARE(f.risk(3)->get(GGR::NAZIV), QStringLiteral("staro ime"));
}

KALVION_WINDOW_TEST_MAIN(TestFormChanges)
#include "test_form_changes.moc"

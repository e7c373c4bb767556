// A tall form on a small screen: the tab bar and the OK/Cancel row stay in view while each tab's
// page scrolls on its own, a newly chosen tab opens at its top, the control with the focus is
// always scrolled into view, the cursor is back in a field after its range message however the
// message was answered, and the keyboard changes tabs and presses buttons.
#include "window_fixture.h"

#include "support/assistive.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// Two tabs, each taller than the area the form opens in.
FormDecl tallForm()
{
    FormDecl d = riskForm();
    FormTab first;
    first.caption = QStringLiteral("Podaci");
    first.items = {
        entry(QStringLiteral("GGR:BROJRIZ"), QStringLiteral("n13")).greyNumber(),
        entry(QStringLiteral("GGR:NAZIV"), QStringLiteral("s150")),
        textBox(QStringLiteral("GGR:OPIS")).hint(QStringLiteral("Opišite što bi se moglo dogoditi?")),
        textBox(QStringLiteral("GGR:SIZBJEGAVANJE")).hint(QStringLiteral("Kako izbjeći?")),
        textBox(QStringLiteral("GGR:SRJESAVANJE")).hint(QStringLiteral("Kako riješiti?")),
        entry(QStringLiteral("GGR:DATUM"), QStringLiteral("d17")),
        checkBox(QStringLiteral("GGR:EVIDENTIRATI")),
    };
    FormTab second;
    second.caption = QStringLiteral("Ocjena");
    second.items = {
        entry(QStringLiteral("GGR:OPASNOST"), QStringLiteral("n3")).validatedOnLeave(),
        entry(QStringLiteral("GGR:VJEROJATNOST"), QStringLiteral("n3")).validatedOnLeave(),
        textBox(QStringLiteral("GGR:OPIS")).hint(QStringLiteral("Opis još jednom")),
        textBox(QStringLiteral("GGR:SIZBJEGAVANJE")),
        textBox(QStringLiteral("GGR:SRJESAVANJE")),
    };
    d.tabs = {first, second};
    return d;
}

// A message service that shows each message as a window of its own, which takes the activation
// from the form as a message box does, and gives it back when it closes.
class WindowedMessages final : public MessageService
{
public:
    Answer show(const ShownMessage& message) override
    {
        shown.append(message);
        QPointer<QWidget> was = QApplication::activeWindow();
        QWidget box;
        box.setWindowTitle(message.title);
        box.resize(200, 80);
        box.show();
        box.activateWindow();
        QTest::qWait(20);
        box.close();
        // As the window system does when a message box goes: the window under it is active again.
        if (was)
            was->activateWindow();
        return Answer::Ok;
    }
    QList<ShownMessage> shown;
};

QScrollArea* frameOf(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* s = qobject_cast<QScrollArea*>(p))
            return s;
    return nullptr;
}

// The widget lies wholly in the visible part of its scrolling page.
bool inView(QWidget* w)
{
    QScrollArea* frame = frameOf(w);
    if (!frame)
        return false;
    const QRect r(w->mapTo(frame->viewport(), QPoint(0, 0)), w->size());
    const QRect view = frame->viewport()->rect();
    // A tall text box needs only its top in view.
    return view.contains(r.topLeft()) && (r.height() > view.height() || view.contains(r.bottomLeft()));
}

struct SmallScreen
{
    WindowFixture f;
    QMdiArea mdi;
    BrowseWindow* browse = nullptr;
    UpdateForm* form = nullptr;
    std::optional<Response> answer;

    explicit SmallScreen(MessageService* service = nullptr)
    {
        // 1366 x 768 at 150 %: what is left of the frame for its MDI area.
        mdi.resize(905, 380);
        mdi.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mdi));
        WindowEnvironment env = f.env();
        env.area = &mdi;
        if (service)
            env.service = service;
        browse = BrowseWindow::open(riskBrowse(), env);
        form = UpdateForm::open(tallForm(), RequestMode::Insert, browse->environment(), browse->session(), browse,
                                [this](Response r) { answer = r; });
        QTest::qWait(50);
    }
    ~SmallScreen() { closeAllWindows(); }

    QTabWidget* tabs() const { return form->findChild<QTabWidget*>(QStringLiteral("tabs")); }
};

} // namespace

class TestFormScroll : public QObject
{
    Q_OBJECT

private slots:
    void tabBarAndButtonsStayInView();
    void focusedControlScrollsIntoView();
    void newTabOpensAtItsTop();
    void keysChangeTabFromAnyField_data();
    void keysChangeTabFromAnyField();
    void cursorBackAfterRangeMessage_data();
    void cursorBackAfterRangeMessage();
    void returnPressesFocusedButton();
};

void TestFormScroll::tabBarAndButtonsStayInView()
{
    SmallScreen s;
    QVERIFY(s.form);
    QWidget* sub = s.form->parentWidget();
    QVERIFY(sub && sub->height() <= s.mdi.viewport()->height());
    QTabBar* bar = s.tabs()->tabBar();
    QVERIFY(!frameOf(bar));
    QVERIFY(!frameOf(child<QPushButton>(s.form, QStringLiteral("ok"))));
    QVERIFY(!frameOf(child<QPushButton>(s.form, QStringLiteral("cancel"))));
    // Each page scrolls: it is taller than its view.
    for (int i = 0; i < s.tabs()->count(); ++i) {
        auto* frame = qobject_cast<QScrollArea*>(s.tabs()->widget(i));
        QVERIFY(frame);
        s.tabs()->setCurrentIndex(i);
        QTest::qWait(20);
        QVERIFY(frame->verticalScrollBar()->maximum() > 0);
    }
    // Scrolling to the page's end leaves the bar and the buttons where they were.
    const QPoint barAt = bar->mapTo(s.form, QPoint(0, 0));
    auto* frame = qobject_cast<QScrollArea*>(s.tabs()->currentWidget());
    frame->verticalScrollBar()->setValue(frame->verticalScrollBar()->maximum());
    QCOMPARE(bar->mapTo(s.form, QPoint(0, 0)), barAt);
    QVERIFY(s.form->rect().contains(QRect(child<QPushButton>(s.form, QStringLiteral("ok"))->mapTo(s.form, QPoint(0, 0)),
                                          child<QPushButton>(s.form, QStringLiteral("ok"))->size())));
}

void TestFormScroll::focusedControlScrollsIntoView()
{
    SmallScreen s;
    auto* check = child<QCheckBox>(s.form, QStringLiteral("GGR:EVIDENTIRATI"));
    auto* name = child<QLineEdit>(s.form, QStringLiteral("GGR:NAZIV"));
    QVERIFY(check && name);
    // Tab, a click and the program each bring the control into view.
    for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::MouseFocusReason, Qt::OtherFocusReason}) {
        check->setFocus(reason);
        QTest::qWait(20);
        QVERIFY2(inView(check), qPrintable(QString::number(int(reason))));
        name->setFocus(reason);
        QTest::qWait(20);
        QVERIFY(inView(name));
    }
}

void TestFormScroll::newTabOpensAtItsTop()
{
    SmallScreen s;
    // Tab 2 scrolled down, then left for tab 1.
    s.tabs()->setCurrentIndex(1);
    QTest::qWait(20);
    auto* second = qobject_cast<QScrollArea*>(s.tabs()->widget(1));
    second->verticalScrollBar()->setValue(second->verticalScrollBar()->maximum());
    s.tabs()->setCurrentIndex(0);
    QTest::qWait(20);
    auto* check = child<QCheckBox>(s.form, QStringLiteral("GGR:EVIDENTIRATI"));
    check->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    // Chosen again, tab 2 opens at its top, its first field in view.
    s.tabs()->setCurrentIndex(1);
    QTest::qWait(20);
    QCOMPARE(second->verticalScrollBar()->value(), 0);
    QVERIFY(inView(child<QLineEdit>(s.form, QStringLiteral("GGR:OPASNOST"))));
}

void TestFormScroll::keysChangeTabFromAnyField_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("step");
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+PgDown") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
    QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << -1;
}

void TestFormScroll::keysChangeTabFromAnyField()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, step);
    SmallScreen s;
    // From an entry, a multi-line text and a check box.
    for (const QString& from : {QStringLiteral("GGR:NAZIV"), QStringLiteral("GGR:OPIS"), QStringLiteral("GGR:EVIDENTIRATI")}) {
        s.tabs()->setCurrentIndex(0);
        QWidget* w = nullptr;
        for (QWidget* c : s.tabs()->widget(0)->findChildren<QWidget*>(from))
            w = w ? w : c;
        QVERIFY(w);
        w->setFocus(Qt::TabFocusReason);
        QTest::qWait(10);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(s.tabs()->currentIndex(), (0 + step + 2) % 2);
        // The focus went with the tab, into view.
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now && s.tabs()->currentWidget()->isAncestorOf(now));
        QTest::qWait(20);
        QVERIFY(inView(now));
    }
}

void TestFormScroll::cursorBackAfterRangeMessage_data()
{
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("toTabBar");
    QTest::newRow("answered at once, Tab to the next field") << false << false;
    QTest::newRow("answered at once, Tab to the tab bar") << false << true;
    QTest::newRow("a message window, Tab to the next field") << true << false;
    QTest::newRow("a message window, Tab to the tab bar") << true << true;
}

void TestFormScroll::cursorBackAfterRangeMessage()
{
    QFETCH(bool, window);
    QFETCH(bool, toTabBar);
    WindowedMessages windowed;
    AccessibilityOn reader;
    SmallScreen s(window ? &windowed : nullptr);
    s.tabs()->setCurrentIndex(1);
    auto* danger = child<QLineEdit>(s.form, QStringLiteral("GGR:OPASNOST"));
    danger->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    danger->selectAll();
    QTest::keyClicks(danger, QStringLiteral("11"));
    if (toTabBar) {
        s.tabs()->tabBar()->setFocusPolicy(Qt::TabFocus);
        s.tabs()->tabBar()->setFocus(Qt::BacktabFocusReason);
    } else {
        QTest::keyClick(danger, Qt::Key_Tab);
    }
    QTest::qWait(100);
    const QList<int> numbers = window ? QList<int>{windowed.shown.size() ? windowed.shown.first().number : -1}
                                      : s.f.messages.numbers();
    QCOMPARE(numbers, QList<int>{18});
    QVERIFY(s.form->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), danger);
    // The accessibility interface reports the field as focused, not the tab.
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(s.form->window());
    QVERIFY(top);
    QAccessibleInterface* focused = top->focusChild();
    while (focused && focused->focusChild() && focused->focusChild() != focused)
        focused = focused->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->object(), static_cast<QObject*>(danger));
    QCOMPARE(s.tabs()->currentIndex(), 1);
    QVERIFY(inView(danger));
}

void TestFormScroll::returnPressesFocusedButton()
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SmallScreen s;
        auto* cancel = child<QPushButton>(s.form, QStringLiteral("cancel"));
        cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cancel, key);
        QCOMPARE(s.answer, std::optional<Response>(Response::Cancelled)); // nothing typed: no question
    }
    // Return on a help-like button of the form's own: the lookup button of an entry.
    SmallScreen s;
    auto* ok = child<QPushButton>(s.form, QStringLiteral("ok"));
    child<QLineEdit>(s.form, QStringLiteral("GGR:NAZIV"))->setText(QStringLiteral("Gubitak prijenosnog računala"));
    ok->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ok, Qt::Key_Return);
    QCOMPARE(s.answer, std::optional<Response>(Response::Completed));
}

QTEST_MAIN(TestFormScroll)
#include "test_form_scroll.moc"

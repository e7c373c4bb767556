// Helpers of the register tests: records stored through a data context of the test's own, the
// register windows opened through the registry, and typing into their controls.
#pragma once

#include "data/program/globals.h"
#include "data/records/context.h"
#include "data/records/table_manager.h"
#include "registers/registry.h"
#include "windows/browse_window.h"
#include "windows/document_launcher.h"
#include "windows/record_list.h"
#include "windows/update_form.h"

#include "support/scripted_messages.h"
#include "support/store_folder.h"
#include "support/valid_record.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

namespace kalvion::test {

// Stores one record of `table` through a fresh context; `fill` sets the fields after priming.
inline bool storeRecord(MessageService& service, TableId table, const std::function<void(Record&)>& fill)
{
    DataContext context(service, store::chosenLocation());
    TableManager& t = context.table(table);
    if (!ok(t.open()))
        return false;
    t.prime();
    fill(t.record());
    const bool stored = ok(t.insert());
    t.close();
    return stored;
}

// One statement straight into the store, through the store interface of a fresh context (as
// another program might have left the data); false after a warning when it fails.
inline bool runStatement(MessageService& service, const QString& statement)
{
    DataContext context(service, store::chosenLocation());
    if (context.connect(QStringLiteral("test")) != Outcome::Done || !context.connection())
        return false;
    if (!context.connection()->execute(statement)) {
        qWarning() << statement << context.connection()->lastError().text;
        return false;
    }
    return true;
}

// The stored record found by `key` with the values `fill` sets; nullopt when there is none.
inline std::optional<Record> fetchRecord(MessageService& service, TableId table, KeyRef key,
                                         const std::function<void(Record&)>& fill)
{
    DataContext context(service, store::chosenLocation());
    TableManager& t = context.table(table);
    if (!ok(t.open()))
        return std::nullopt;
    t.record().clear();
    fill(t.record());
    std::optional<Record> found;
    if (ok(t.fetch(key)))
        found = t.record();
    t.close();
    return found;
}

// An active employee at this access level, as the author of records and the user logged in;
// `trained` sets the training status when given.
inline bool storeActiveEmployee(MessageService& service, quint32 number, const QString& name, int level = 5,
                                std::optional<int> trained = std::nullopt)
{
    return storeRecord(service, TableId::GGRadnik, [&](Record& r) {
        r.set(GGRAD::SRADNIK, number);
        r.set(GGRAD::PREZIMEIME, name);
        r.set(GGRAD::STATUSRAD, 1);
        r.set(GGRAD::RAZINAOVLASTI, level);
        if (trained)
            r.set(GGRAD::OSPOSOBLJEN, *trained);
    });
}

// A record with valid codes whose number and name fields are set, for the registers a lookup
// reaches.
inline bool storeNamed(MessageService& service, TableId table, int numberField, int nameField, quint32 number,
                       const QString& name)
{
    return storeRecord(service, table, [&](Record& r) {
        makeValid(r);
        r.setNumber(numberField, number);
        r.setText(nameField, name);
    });
}

// The visible top-level window of this procedure (forms and browses open top-level without an
// MDI area).
template <class T> T* topWindow(const QString& procedure)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == procedure && w->isVisible())
            if (auto* t = qobject_cast<T*>(w))
                return t;
    }
    return nullptr;
}

inline UpdateForm* openForm(const QString& procedure)
{
    return topWindow<UpdateForm>(procedure);
}

inline void closeAllWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The register's browse as the frame opens it, with its events handled; `findBrowse`, when given,
// stands in for the registers its lookups open.
inline BrowseWindow* openRegister(const QString& procedure, MessageService& service,
                                  std::function<std::optional<BrowseDecl>(const QString&)> findBrowse = {})
{
    BrowseWindow* b = nullptr;
    if (!findBrowse) {
        b = registers::openBrowseWindow(procedure, nullptr, service, store::chosenLocation());
    } else if (std::optional<BrowseDecl> decl = registers::browseDeclaration(procedure)) {
        WindowEnvironment env = registers::environment(nullptr, service, store::chosenLocation());
        env.findBrowse = std::move(findBrowse);
        b = BrowseWindow::open(std::move(*decl), env);
    }
    if (b)
        QCoreApplication::processEvents();
    return b;
}

// A plain select browse of number and name, standing in for the register a lookup opens.
inline BrowseDecl lookupBrowse(const QString& procedure, TableId table, KeyRef key, int numberField,
                               int nameField)
{
    BrowseDecl d;
    d.procedure = procedure;
    d.title = procedure;
    d.table = table;
    d.columnFormat = QStringLiteral("27R(2)|M~Broj~C(0)@n13@150L(2)|M~Naziv~C(0)@s200@");
    d.columns = {ColumnBinding::ofField(numberField), ColumnBinding::ofField(nameField)};
    d.tabs = {TabDecl{QStringLiteral("po broju"), key, LocatorDecl::none(), {}, {}}};
    d.insert.present = false;
    d.change.present = false;
    d.remove.present = false;
    return d;
}

// The browses the lookups of a form open: collections, processes and risks as plain select
// browses, every other register as the program declares it.
inline std::optional<BrowseDecl> findLookupBrowse(const QString& procedure)
{
    if (procedure == QLatin1String("BrowseGGZbirka"))
        return lookupBrowse(procedure, TableId::GGZbirka, GGZB::KBROJZB, GGZB::BROJZB.index,
                            GGZB::NAZIV.index);
    if (procedure == QLatin1String("BrowseGGProces"))
        return lookupBrowse(procedure, TableId::GGProces, GGPR::KBROJPR, GGPR::BROJPR.index,
                            GGPR::NAZIV.index);
    if (procedure == QLatin1String("BrowseGGRizik"))
        return lookupBrowse(procedure, TableId::GGRizik, GGR::KBROJRIZ, GGR::BROJRIZ.index, GGR::NAZIV.index);
    return registers::browseDeclaration(procedure);
}

// The browse open in select mode for this procedure, if any.
inline BrowseWindow* selectBrowse(const QString& procedure)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<BrowseWindow*>(w);
            b && b->isVisible() && b->isSelectMode() && b->decl().procedure == procedure)
            return b;
    return nullptr;
}

// Focus entering or leaving a control as the Tab key moves it, with what that queued handled.
inline void focusInto(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent in(QEvent::FocusIn, reason);
    QApplication::sendEvent(w, &in);
    QCoreApplication::processEvents();
}

inline void focusOutOf(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
    QCoreApplication::processEvents();
}

// Replaces an entry's text as a user types it; Enter completes the entry.
inline void typeInto(UpdateForm* form, const QString& field, const QString& text, bool complete = false)
{
    auto* e = qobject_cast<QLineEdit*>(form->control(field));
    QVERIFY2(e, qPrintable(field));
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    for (const QChar c : text) {
        // Key events carry any character; QTest's key clicks only Latin-1 ones.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &press);
        QApplication::sendEvent(e, &release);
    }
    if (complete)
        QTest::keyClick(e, Qt::Key_Return);
}

inline void click(QWidget* parent, const QString& objectName)
{
    auto* b = parent->findChild<QPushButton*>(objectName);
    QVERIFY2(b, qPrintable(objectName));
    QTest::mouseClick(b, Qt::LeftButton);
}

// The option button of a field's code (object name "FIELD=code").
inline QRadioButton* radioButton(QWidget* window, const QString& field, int code)
{
    return window->findChild<QRadioButton*>(field + QLatin1Char('=') + QString::number(code));
}

// The form `form` opened by "Dodaj", or by "Promijeni" on the list's row `row`.
inline UpdateForm* pressInsert(BrowseWindow* b, const QString& form)
{
    click(b, QStringLiteral("insert"));
    return openForm(form);
}

inline UpdateForm* changeRow(BrowseWindow* b, int row, const QString& form)
{
    b->list()->highlightRow(row);
    click(b, QStringLiteral("change"));
    return openForm(form);
}

// Each button, by object name, is there, shown, with its text.
inline void verifyButtons(BrowseWindow* b, const QList<QPair<QString, QString>>& buttons)
{
    for (const auto& [name, text] : buttons) {
        QPushButton* p = b->button(name);
        QVERIFY2(p, qPrintable(name));
        QCOMPARE(p->text(), text);
        QVERIFY2(p->isVisible(), qPrintable(name));
    }
}

// The browse's tabs are these, in this order.
inline void verifyTabs(BrowseWindow* b, const QStringList& texts)
{
    auto* tabs = b->findChild<QTabBar*>(QStringLiteral("tabs"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(tabs->tabText(i), texts[i]);
}

// What each register test starts from: a new store of the test's back-end in a folder of its own,
// messages answered Yes, `launcher` starting the documents (none: nothing starts) and this user
// logged in at this level.
inline std::unique_ptr<StoreFolder> beginRegisterTest(ScriptedMessages& messages, DocumentLauncher* launcher,
                                                      quint32 user = 1, quint8 level = 5)
{
    auto dir = std::make_unique<StoreFolder>();
    messages.clear();
    messages.fallback = Answer::Yes;
    setDocumentLauncher(launcher);
    AKTIVNIKORISNIK.store(user);
    AKTIVNIOVLASTI.store(level);
    return dir;
}

// Closes what the test left open and removes its folder.
inline void endRegisterTest(std::unique_ptr<StoreFolder>& dir)
{
    closeAllWindows();
    setDocumentLauncher(nullptr);
    dir.reset();
}

// A document launcher that only records what it was asked to start, with the hand-over value
// read at that moment.
class FakeLauncher : public DocumentLauncher
{
public:
    bool start(const QString& procedure, const store::Location&) override
    {
        started.append(procedure);
        nameAtStart.append(IspisNazivPOD.get());
        numberAtStart.append(IspisBrojRAD.load());
        return true;
    }
    QStringList started;
    QStringList nameAtStart;
    QList<quint32> numberAtStart;
};

// Texts of the messages shown, in order.
inline QStringList texts(const ScriptedMessages& m)
{
    QStringList t;
    for (const ShownMessage& s : m.shown())
        t.append(s.text);
    return t;
}

} // namespace kalvion::test

// Two small registers declared for the window tests: risks (numbered, two tabs, a lookup of a
// collection, a related author name, a range rule) and collections (the lookup's browse).
// Seeding goes through a context of its own, as another window would.
#pragma once

#include "data/dictionary/dictionary.h"
#include "data/program/globals.h"
#include "data/records/context.h"
#include "support/scripted_messages.h"
#include "support/store_folder.h"
#include "support/valid_record.h"
#include "windows/browse_window.h"
#include "windows/record_list.h"
#include "windows/update_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kalvion::test {

// The four headings stand in the order of the fields bound in riskBrowse(): number, name,
// description, date. A change of order or count here needs the same change in d.columns there.
inline const QString RiskFormat = QStringLiteral(
    "25R(6)|M~Broj~C(0)@n13@158L(1)|M~Naziv rizika~C(0)@s150@189L(1)|M~Opis rizika~C(0)@s255@40R(1)|M~Datum "
    "unosa~C(0)@d17@");

// Builds a fresh declaration on each call, so a test may alter its copy without touching the next
// window's. Fields are named by strings such as "GGR:NAZIV", while keys and shown fields come from
// the dictionary constants.
inline FormDecl riskForm()
{
    FormDecl d;
    d.procedure = QStringLiteral("UpdateGGRizik");
    d.table = TableId::GGRizik;
    d.designedCaption = QStringLiteral("Rizik");
    d.insertCaption = QStringLiteral("Dodavanje rizika");
    d.changeCaption = QStringLiteral("Promjena rizika");
    d.icon = QStringLiteral("rizici.ico");
    FormTab tab;
    tab.caption = QStringLiteral("Podaci");
    // A test finds an item's widget by the same string that names its field, as in
    // child<QLineEdit>(form, "GGR:NAZIV"), so renaming one here breaks such lookups.
    tab.items = {
        entry(QStringLiteral("GGR:BROJRIZ"), QStringLiteral("n13")).greyNumber().viewReadOnly(),
        entry(QStringLiteral("GGR:NAZIV"), QStringLiteral("s150")).viewReadOnly(),
        textBox(QStringLiteral("GGR:OPIS")).hint(QStringLiteral("Opišite što bi se moglo dogoditi?")),
        entry(QStringLiteral("GGR:BROJZB"), QStringLiteral("n13"))
            .lookup(QStringLiteral("BrowseGGZbirka"), GGZB::KBROJZB, GGZB::BROJZB.index)
            .shows(GGZB::KBROJZB, GGZB::NAZIV.index)
            .viewReadOnly(),
        entry(QStringLiteral("GGR:OPASNOST"), QStringLiteral("n3")).validatedOnLeave().viewReadOnly(),
        entry(QStringLiteral("GGR:VJEROJATNOST"), QStringLiteral("n3")).validatedOnLeave().viewReadOnly(),
        entry(QStringLiteral("GGR:DATUM"), QStringLiteral("d17")).viewReadOnly(),
        checkBox(QStringLiteral("GGR:EVIDENTIRATI")),
        entry(QStringLiteral("GGR:UPISAO"), QStringLiteral("n13"))
            .shows(GGRAD::KSRADNIK, GGRAD::PREZIMEIME.index)
            .viewReadOnly(),
    };
    d.tabs = {tab};
    d.history = {QStringLiteral("GGR:BROJRIZ"), QStringLiteral("GGR:NAZIV"), QStringLiteral("GGR:OPIS"),
                 QStringLiteral("GGR:OPASNOST")};
    d.numberField = QStringLiteral("GGR:BROJRIZ");
    // The global itself is handed over by address, and riskBrowse() numbers from the same one. It
    // outlives any single window, which is why a test class sets it back to 0 before each test.
    d.lastNumber = &ZadnjiBrojRIZ;
    d.authorField = QStringLiteral("GGR:UPISAO");
    return d;
}

// Risks in two orders over the same columns: tab 0 by number, tab 1 by name. Tests switch with
// setCurrentTab(0) and setCurrentTab(1), so the order of the tabs matters.
inline BrowseDecl riskBrowse()
{
    BrowseDecl d;
    d.procedure = QStringLiteral("BrowseGGRizik");
    d.title = QStringLiteral("Pregled rizika");
    d.icon = QStringLiteral("rizici.ico");
    d.table = TableId::GGRizik;
    d.columnFormat = RiskFormat;
    d.columns = {ColumnBinding::of(GGR::BROJRIZ), ColumnBinding::of(GGR::NAZIV), ColumnBinding::of(GGR::OPIS),
                 ColumnBinding::of(GGR::DATUM)};
    d.tabs = {TabDecl{QStringLiteral("po broju"), GGR::KBROJRIZ, LocatorDecl::digitStep(GGR::BROJRIZ.index), {}, {}},
              TabDecl{QStringLiteral("po nazivu"), GGR::KNAZIVBROJRIZ, LocatorDecl::text(GGR::NAZIV.index), {}, {}}};
    d.help = {QStringLiteral("RIZICI:|"), QStringLiteral("Rizici su neželjeni događaji.")};
    d.select.text = QStringLiteral("Odaberi");
    ButtonDecl print;
    print.text = QStringLiteral("Ispis procjene rizika");
    print.objectName = QStringLiteral("printRisk");
    print.procedure = QStringLiteral("PrintGGRIZ:IspisRizika");
    // Passes the highlighted risk's number on through a global. With no row highlighted nothing is
    // stored and IspisBrojRIZ keeps the value it had.
    print.prepare = [](BrowseWindow& b) {
        if (const auto r = b.highlighted())
            IspisBrojRIZ.store(r->get(GGR::BROJRIZ));
    };
    d.buttons = {print};
    d.numbering = NumberingDecl{&ZadnjiBrojRIZ};
    // The function is stored, not its result, so the form's declaration is built when it is asked
    // for.
    d.form = riskForm;
    return d;
}

// The browse that the risk form's GGR:BROJZB lookup names. Its procedure must stay the same string
// in riskForm(), here and in findTestBrowse().
inline BrowseDecl collectionBrowse()
{
    BrowseDecl d;
    d.procedure = QStringLiteral("BrowseGGZbirka");
    d.title = QStringLiteral("Pregled zbirki");
    d.table = TableId::GGZbirka;
    d.columnFormat = QStringLiteral("27R(6)|M~Broj~C(0)@n13@178L(1)|M~Naziv zbirke~C(0)@s200@E(,0DFEAFFH,,)");
    d.columns = {ColumnBinding::of(GGZB::BROJZB), ColumnBinding::of(GGZB::NAZIV)};
    d.tabs = {TabDecl{QStringLiteral("sortirano po broju zbirke"), GGZB::KBROJZB,
                      LocatorDecl::digitStep(GGZB::BROJZB.index), {}, {}}};
    d.numbering = NumberingDecl{&ZadnjiBrojZB};
    FormDecl f;
    f.procedure = QStringLiteral("UpdateGGZbirka");
    f.table = TableId::GGZbirka;
    f.insertCaption = QStringLiteral("Dodavanje zbirke");
    f.changeCaption = QStringLiteral("Promjena zbirke");
    FormTab t;
    t.caption = QStringLiteral("1) Osnovni podaci");
    t.items = {entry(QStringLiteral("GGZB:BROJZB"), QStringLiteral("n13")),
               entry(QStringLiteral("GGZB:NAZIV"), QStringLiteral("s200"))};
    f.tabs = {t};
    // The form is captured by value because f is a local that ends with this function; a reference
    // would dangle by the time a window asks for the form.
    d.form = [f] { return f; };
    return d;
}

// Turns a procedure name into its declaration for WindowEnvironment::findBrowse. Only the two test
// browses are known; every other name gives nullopt. The comparison is case-sensitive.
inline std::optional<BrowseDecl> findTestBrowse(const QString& procedure)
{
    if (procedure == QLatin1String("BrowseGGRizik"))
        return riskBrowse();
    if (procedure == QLatin1String("BrowseGGZbirka"))
        return collectionBrowse();
    return std::nullopt;
}

// A working directory with the store of the test's back-end, a scripted message service and a
// seeding context.
class WindowFixture
{
public:
    // The context is built from the messages and the store's location, so both must exist first;
    // the order of the members below sees to that.
    WindowFixture() : seed(messages, dir.store.location()) {}

    WindowEnvironment env() const
    {
        // This method is const, so messages is const here and the cast gives the environment the
        // fixture's own service. Tests can then read in f.messages what the windows reported.
        WindowEnvironment e(const_cast<ScriptedMessages&>(messages), dir.store.location());
        e.findBrowse = findTestBrowse;
        return e;
    }

    // Adds one risk and returns false if opening the table or inserting fails. Left out, the
    // collection is number 0 and the description empty.
    bool addRisk(quint32 number, const QString& name, quint32 collection = 0, const QString& description = {})
    {
        TableManager& t = seed.table(TableId::GGRizik);
        if (!t.isOpen() && !ok(t.open()))
            return false;
        t.prime();
        // The general values go in first and the test's own after them; the other way round,
        // makeValid() could overwrite what the test asked for.
        makeValid(t.record());
        t.record().set(GGR::BROJRIZ, number);
        t.record().set(GGR::NAZIV, name);
        t.record().set(GGR::BROJZB, collection);
        t.record().set(GGR::OPIS, description);
        return ok(t.insert());
    }
    // Adds risks numbered 1 to n, so in number order view row i of the whole list holds risk i +
    // 1, which the scrolling tests count on.
    bool addRisks(int n)
    {
        TableManager& t = seed.table(TableId::GGRizik);
        if (!t.isOpen() && !ok(t.open()))
            return false;
        // One transaction around all the inserts, on the same context addRisk() writes through. A
        // failed insert returns before commit() is reached.
        Transaction tx(seed);
        // Names are padded to five digits ("Rizik 00007"), so text order follows number order up
        // to 99999. Number 100000 has six digits and sorts as text right after "Rizik 10000".
        for (int i = 1; i <= n; ++i)
            if (!addRisk(quint32(i), QStringLiteral("Rizik %1").arg(i, 5, 10, QLatin1Char('0'))))
                return false;
        return tx.commit();
    }
    bool addCollection(quint32 number, const QString& name)
    {
        TableManager& t = seed.table(TableId::GGZbirka);
        if (!t.isOpen() && !ok(t.open()))
            return false;
        t.prime();
        makeValid(t.record());
        t.record().set(GGZB::BROJZB, number);
        t.record().set(GGZB::NAZIV, name);
        return ok(t.insert());
    }
    // The employee's name is what the risk form shows beside GGR:UPISAO, found by the number given
    // here.
    bool addEmployee(quint32 number, const QString& name)
    {
        TableManager& t = seed.table(TableId::GGRadnik);
        if (!t.isOpen() && !ok(t.open()))
            return false;
        t.prime();
        makeValid(t.record());
        t.record().set(GGRAD::SRADNIK, number);
        t.record().set(GGRAD::PREZIMEIME, name);
        // The user name is derived from the number (7 gives "k7"), so employees with different
        // numbers never share one.
        t.record().set(GGRAD::KORISNIK, QStringLiteral("k%1").arg(number));
        return ok(t.insert());
    }
    // Returns -1 when the table can't be opened, which keeps a failure apart from an empty table's
    // 0.
    qint64 count(TableId table)
    {
        TableManager& t = seed.table(table);
        if (!t.isOpen() && !ok(t.open()))
            return -1;
        return t.count();
    }
    // The stored risk with this number, read afresh.
    std::optional<Record> risk(quint32 number)
    {
        TableManager& t = seed.table(TableId::GGRizik);
        if (!t.isOpen() && !ok(t.open()))
            return std::nullopt;
        // The record doubles as the search key: it is emptied, given the number, and fetch() looks
        // it up by KBROJRIZ. This replaces whatever the seeding context last held for this table.
        t.record().clear();
        t.record().set(GGR::BROJRIZ, number);
        // A failed fetch gives nullopt just as a failed open does, so the caller can't tell the
        // two apart.
        if (!ok(t.fetch(GGR::KBROJRIZ)))
            return std::nullopt;
        return t.record();
    }

    // Members are built in this order and destroyed in reverse: the seeding context comes last and
    // goes first, while the folder and messages it was built from still exist.
    StoreFolder dir;
    ScriptedMessages messages;
    DataContext seed;
};

// Typed characters, Croatian letters included (QTest::keyClicks takes Latin-1 only).
inline void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        // Qt's key codes for letters are those of the capitals, so "a" is sent as Key_A (0x41).
        // Punctuation gets Key_unknown, and the typed character travels in the event's text.
        const int key = c.isLetterOrNumber() || c == QLatin1Char(' ') ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        // sendEvent() delivers at once and straight to the widget, so it needs no keyboard focus
        // and the text is handled before typeText() returns.
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Widgets of a window by object name.
template <typename W = QWidget>
W* child(QWidget* window, const QString& name)
{
    // Searches all levels below the window. Null for a null window, an unknown name or a widget of
    // another type, so callers check the result before using it.
    return window ? window->findChild<W*>(name) : nullptr;
}

// The update form open now (the last one made), if any.
inline UpdateForm* openForm()
{
    // Hidden forms don't count. With several visible, each match replaces the one before, so the
    // last in Qt's list is returned.
    UpdateForm* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<UpdateForm*>(w); f && f->isVisible())
            found = f;
    return found;
}

inline BrowseWindow* openSelectBrowse(const QString& procedure)
{
    // Select mode tells a browse opened to pick a record from an ordinary window of the same
    // procedure. The first visible match is returned, or null.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<BrowseWindow*>(w); b && b->isVisible() && b->isSelectMode() && b->decl().procedure == procedure)
            return b;
    return nullptr;
}

inline void closeAllWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<UpdateForm*>(w) || qobject_cast<BrowseWindow*>(w))
            delete w;
    // Deletes now whatever was left to deleteLater(), for all objects. Otherwise those objects
    // would wait for an event loop and could live on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace kalvion::test

// The first-run window `PrvoPokretanje`: every entry required, the administrator and the
// organisation it stores, and what it does on tables that are not empty.
#include "app_fixture.h"

#include "app/first_run.h"
#include "support/temp_workdir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;
using kalvion::app::FirstRunWindow;

namespace {

// The defaults form a complete set that the window accepts, so a test changes just the field it is
// about. The password holds a blank and mixed case, which must survive hashing unchanged for the
// later verify to succeed.
struct Typed
{
    QString organisation = QStringLiteral("Primjer d.o.o.");
    QString oib = QStringLiteral("12345678903");
    QString name = QStringLiteral("Horvat Ana");
    QString user = QStringLiteral("AnaH");
    QString password = QStringLiteral("Tajna lozinka");
};

} // namespace

class TestFirstRun : public QObject
{
    Q_OBJECT

private:
    // The context is built on a reference to the messages and on a location chosen once the folder
    // exists. The members are therefore declared in the order folder, messages, context, and
    // unique_ptr members left set are destroyed in the reverse order.
    std::unique_ptr<TempWorkdir> m_dir;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<DataContext> m_context;

    // Fills the five entries and presses "Ulazak u program"; true when the window closed with
    // the user let in.
    bool enter(FirstRunWindow& window, const Typed& t)
    {
        window.organisationEntry()->setText(t.organisation);
        window.oibEntry()->setText(t.oib);
        window.nameEntry()->setText(t.name);
        window.userEntry()->setText(t.user);
        window.passwordEntry()->setText(t.password);
        // Both spies must exist before the click: a spy records only what is emitted after its
        // construction, and the window may answer while the click is still being handled.
        QSignalSpy accepted(&window, &QDialog::accepted);
        QSignalSpy refused(&window, &FirstRunWindow::refused);
        QTest::mouseClick(window.enterButton(), Qt::LeftButton);
        // Returns at once if an answer has already arrived, otherwise runs the event loop for up
        // to 10 seconds. A timeout gives false just as a refusal does, so a test expecting a
        // refusal must also look at the messages.
        if (!QTest::qWaitFor([&] { return !accepted.isEmpty() || !refused.isEmpty(); }, 10000))
            return false;
        return !accepted.isEmpty();
    }

private slots:
    // Qt Test runs this slot before each test function and again before each data row, so every
    // row starts with its own folder, messages and context. The program-wide values outlive a case
    // and have to be reset by hand.
    void init()
    {
        m_dir = std::make_unique<TempWorkdir>();
        m_messages = std::make_unique<ScriptedMessages>();
        m_context = std::make_unique<DataContext>(*m_messages, store::chosenLocation());
        resetProgramValues();
    }

    void cleanup()
    {
        // The context goes first because it refers to the messages, and the folder goes last, when
        // nothing here uses its files any more.
        m_context.reset();
        m_messages.reset();
        m_dir.reset();
    }

    void theWindow()
    {
        FirstRunWindow window(*m_context);
        QCOMPARE(window.objectName(), QStringLiteral("PrvoPokretanje"));
        // No caption text, yet not an empty title, in whose place Qt shows the program's name.
        QVERIFY(window.windowTitle().trimmed().isEmpty());
        QVERIFY(!window.windowTitle().isEmpty());
        QVERIFY(!window.findChild<QLabel*>(QStringLiteral("logo"))->pixmap().isNull());
        QStringList prompts;
        QList<int> widths;
        // The entries are found through their prompts: a label counts when its buddy is a line
        // edit, which leaves out the heading and the logo. Since the lists are compared whole, the
        // order of the labels matters as well as their text.
        for (QLabel* label : window.findChildren<QLabel*>()) {
            if (auto* entry = qobject_cast<QLineEdit*>(label->buddy())) {
                prompts << label->text();
                widths << entry->maxLength();
                QVERIFY2(entry->text().isEmpty(), qPrintable(label->text()));
            }
        }
        QCOMPARE(prompts, (QStringList{QStringLiteral("Naziv organizacije :"), QStringLiteral("OIB organizacije :"),
                                       QStringLiteral("Prezime i ime :"), QStringLiteral("Korisničko ime :"),
                                       QStringLiteral("Šifra :")}));
        // The first two entries take more than is stored: 250 characters against 200 for the name
        // and 20 against 13 for the OIB. longNameAndOibAreCut depends on that difference.
        QCOMPARE(widths, (QList<int>{250, 20, 60, 20, 20}));
        QCOMPARE(window.passwordEntry()->echoMode(), QLineEdit::Password);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("heading"))->text(),
                 QStringLiteral("Upišite podatke koje ćete nadalje koristiti za ulazak u program :"));
        QCOMPARE(window.enterButton()->text(), QStringLiteral("Ulazak u program"));
        QVERIFY(!window.enterButton()->icon().isNull());
        QCOMPARE(window.cancelButton()->text(), QStringLiteral("&Prekini"));
        QCOMPARE(window.cancelButton()->toolTip(), QStringLiteral("Cancel Operation"));
    }

    void storesTheAdministratorAndTheOrganisation()
    {
        FirstRunWindow window(*m_context);
        window.show();
        QVERIFY(enter(window, Typed{}));
        // The description may be evaluated even when the check passes, so the conditional keeps
        // last() from being called while there is no message.
        QVERIFY2(m_messages->empty(), m_messages->empty() ? "" : qPrintable(m_messages->last().text));

        const QList<Record> employees = allRecords(*m_context, TableId::GGRadnik);
        QCOMPARE(employees.size(), 1);
        const Record& e = employees.first();
        QCOMPARE(e.get(GGRAD::SRADNIK), 1u);
        QCOMPARE(e.get(GGRAD::PREZIMEIME), QStringLiteral("Horvat Ana"));
        QCOMPARE(e.get(GGRAD::PREBIVALISTE), QString());
        QCOMPARE(int(e.get(GGRAD::STATUSRAD)), 1);
        QCOMPARE(e.get(GGRAD::OBUKADATUM), 0);
        QCOMPARE(int(e.get(GGRAD::OSPOSOBLJEN)), 2);
        QCOMPARE(e.get(GGRAD::KORISNIK), QStringLiteral("AnaH"));
        QCOMPARE(int(e.get(GGRAD::RAZINAOVLASTI)), 5);
        // A salted hash, never the password itself.
        QVERIFY(!e.get(GGRAD::SIFRA).contains(QStringLiteral("Tajna")));
        // With a salt, hashing the same password again gives another text, so the stored value is
        // checked with verify instead of being compared with a fresh hash.
        QVERIFY(password::verify(QStringLiteral("Tajna lozinka"), e.get(GGRAD::SIFRA)));

        const QList<Record> organisations = allRecords(*m_context, TableId::GGPoduzece);
        QCOMPARE(organisations.size(), 1);
        const Record& o = organisations.first();
        QCOMPARE(o.get(GGPOD::NAZIV), QStringLiteral("Primjer d.o.o."));
        QCOMPARE(o.get(GGPOD::OIB), QStringLiteral("12345678903"));
        QCOMPARE(int(o.get(GGPOD::SVRSTA)), 1);
        QCOMPARE(o.get(GGPOD::ULICAKBR), QString());
        QCOMPARE(o.get(GGPOD::DATUMPOC), 0);

        QCOMPARE(AKTIVNIKORISNIK.load(), 1);
        QCOMPARE(int(AKTIVNIOVLASTI.load()), 5);
        QCOMPARE(AKTIVNIOIB.get(), QStringLiteral("12345678903"));
        QCOMPARE(AKTIVNINAZIV.get(), QStringLiteral("Primjer d.o.o."));
    }

    void longNameAndOibAreCut()
    {
        Typed t;
        // 230 + 4 = 234 characters fit the entry's 250, so the whole text reaches the window and
        // the cut to 200 happens on storing; "KRAJ" is what must vanish. Likewise the 17-character
        // OIB fits its entry of 20 and keeps its first 13 characters, 1234567890399. The program
        // values must hold the cut texts too, not the typed ones.
        t.organisation = QString(230, QLatin1Char('N')) + QStringLiteral("KRAJ");
        t.oib = QStringLiteral("12345678903999999"); // 17 characters
        FirstRunWindow window(*m_context);
        window.show();
        QVERIFY(enter(window, t));
        // With no organisation stored, value() supplies a blank record, so the comparisons below
        // fail in the ordinary way where first() on an empty list would be undefined.
        const Record o = allRecords(*m_context, TableId::GGPoduzece).value(0, Record(TableId::GGPoduzece));
        QCOMPARE(o.get(GGPOD::NAZIV), QString(200, QLatin1Char('N')));
        QCOMPARE(o.get(GGPOD::OIB), QStringLiteral("1234567890399"));
        QCOMPARE(AKTIVNIOIB.get(), QStringLiteral("1234567890399"));
        QCOMPARE(AKTIVNINAZIV.get(), QString(200, QLatin1Char('N')));
    }

    void everyEntryIsRequired_data()
    {
        QTest::addColumn<int>("empty"); // which entry is left blank
        QTest::addColumn<QString>("value");
        const char* names[] = {"organisation", "OIB", "name", "user name", "password"};
        // Five entries with two values each give ten rows. Three blanks must be refused exactly
        // like an empty entry.
        for (int i = 0; i < 5; ++i) {
            QTest::addRow("%s empty", names[i]) << i << QString();
            QTest::addRow("%s blanks only", names[i]) << i << QStringLiteral("   ");
        }
    }

    void everyEntryIsRequired()
    {
        QFETCH(int, empty);
        QFETCH(QString, value);
        Typed t;
        // The index picks the field to spoil here and the entry expected to have the focus below,
        // so this array, `names` and `entries` must keep the same order.
        QString* fields[] = {&t.organisation, &t.oib, &t.name, &t.user, &t.password};
        *fields[empty] = value;

        FirstRunWindow window(*m_context);
        window.show();
        QVERIFY(!enter(window, t));
        // One message shows that the window really refused, since enter() returns false after a
        // timeout as well. It also shows that a single missing entry is not reported twice.
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().title, QStringLiteral("Kontrola rada"));
        QCOMPARE(m_messages->last().icon, MessageIcon::Exclamation);
        QCOMPARE(m_messages->last().text, FirstRunWindow::IncompleteText);
        QVERIFY(window.isVisible());
        QLineEdit* entries[] = {window.organisationEntry(), window.oibEntry(), window.nameEntry(),
                                window.userEntry(), window.passwordEntry()};
        // QWidget::focusWidget() gives the entry that has the focus within this window even when
        // the window is not the active one, so the check does not depend on the desktop.
        QCOMPARE(window.focusWidget(), entries[empty]);
        QCOMPARE(AKTIVNIKORISNIK.load(), NoUser);
        QVERIFY(allRecords(*m_context, TableId::GGRadnik).isEmpty());
        QVERIFY(allRecords(*m_context, TableId::GGPoduzece).isEmpty());
    }

    void cancelling()
    {
        // init() leaves nobody logged in, so a user is set here; otherwise the NoUser check below
        // would pass even if cancelling changed nothing.
        AKTIVNIKORISNIK = 1;
        FirstRunWindow window(*m_context);
        window.show();
        window.organisationEntry()->setText(QStringLiteral("Primjer d.o.o."));
        // Nothing waits after this click, so the window has to finish cancelling while handling
        // it. The name typed above must not reach the table.
        QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(AKTIVNIKORISNIK.load(), NoUser);
        QVERIFY(allRecords(*m_context, TableId::GGPoduzece).isEmpty());
        QVERIFY(allRecords(*m_context, TableId::GGRadnik).isEmpty());
    }

    void completesAnOrganisationRecordWithoutNameOrOib()
    {
        // A record without name and OIB is completed; no second organisation is added.
        QVERIFY(ok(storeOrganisation(*m_context, {}, {}, QStringLiteral("Ilica 1"), QStringLiteral("Zagreb"))));
        FirstRunWindow window(*m_context);
        window.show();
        QVERIFY(enter(window, Typed{}));
        // The street and place stored beforehand tell completion from replacement: they must still
        // be there beside the new name and OIB.
        const QList<Record> organisations = allRecords(*m_context, TableId::GGPoduzece);
        QCOMPARE(organisations.size(), 1);
        QCOMPARE(organisations.first().get(GGPOD::NAZIV), QStringLiteral("Primjer d.o.o."));
        QCOMPARE(organisations.first().get(GGPOD::OIB), QStringLiteral("12345678903"));
        QCOMPARE(organisations.first().get(GGPOD::ULICAKBR), QStringLiteral("Ilica 1"));
        QCOMPARE(organisations.first().get(GGPOD::MJESTO), QStringLiteral("Zagreb"));
    }

    void keepsEmployeesWithoutPasswords()
    {
        // Nobody could log in, so the first run opens; employee 1 exists without a password and
        // keeps its record, the administrator takes the next free number.
        QVERIFY(ok(storeEmployee(*m_context, {1, QStringLiteral("Stari Zapis"), {}, {}, 1, 3})));
        // Number 4 leaves a gap on purpose: the administrator must get 5, one above the highest,
        // not the free number 2. allRecords returns them by number, so the new record is at index
        // 2.
        QVERIFY(ok(storeEmployee(*m_context, {4, QStringLiteral("Drugi Zapis"), {}, {}, 2, 1})));
        FirstRunWindow window(*m_context);
        window.show();
        QVERIFY(enter(window, Typed{}));
        const QList<Record> employees = allRecords(*m_context, TableId::GGRadnik);
        QCOMPARE(employees.size(), 3);
        QCOMPARE(employees[0].get(GGRAD::PREZIMEIME), QStringLiteral("Stari Zapis"));
        QCOMPARE(employees[2].get(GGRAD::SRADNIK), 5u);
        QCOMPARE(int(employees[2].get(GGRAD::RAZINAOVLASTI)), 5);
        QCOMPARE(AKTIVNIKORISNIK.load(), 5);
    }

    void aStoreFailureIsShownAndTheUserStillGetsIn()
    {
        // The user name is taken (by an employee without a password): the data layer's
        // duplicate-key message shows, and the administrator is let in all the same.
        QVERIFY(ok(storeEmployee(*m_context, {1, QStringLiteral("Stari Zapis"), QStringLiteral("anah"), {}, 1, 3})));
        FirstRunWindow window(*m_context);
        window.show();
        QVERIFY(enter(window, Typed{}));
        // "AnaH" collides with the stored "anah", so the check for duplicates ignores case.
        // Message 15 is the only one, the organisation is still stored, and the current user
        // becomes 2, the number the administrator would have had, although that record was not
        // inserted.
        QCOMPARE(m_messages->numbers(), QList<int>{15});
        QVERIFY(m_messages->last().text.endsWith(QStringLiteral("po korisničkom imenu")));
        QCOMPARE(AKTIVNIKORISNIK.load(), 2);
        QCOMPARE(int(AKTIVNIOVLASTI.load()), 5);
        QCOMPARE(allRecords(*m_context, TableId::GGPoduzece).size(), 1);
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestFirstRun)
#include "test_first_run.moc"

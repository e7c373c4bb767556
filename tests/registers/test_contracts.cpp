// The contracts register: the list's status texts and icons, the primed new contract with its
// default clauses, the official number given on confirming, the official-number locator,
// "Kopiraj ugovor" (also when it fails, and by two programs at once) and the print button.
#include "register_fixture.h"

#include "data/values/dates.h"
#include "registers/contracts/contracts.h"
#include "support/temp_workdir.h"

#include <QRadioButton>
#include <QTabBar>
#include <QThread>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;

namespace {

const QString Browse = QStringLiteral("BrowseGGUgovor");
const QString Form = QStringLiteral("UpdateGGUgovor");
// The official number is a text, unlike the internal GGUGO:BROJUGO, and may hold values such as
// "2018/15".
const QString Official = QStringLiteral("GGUGO:UGOBR");

// Filled by position, so {1, "001", 1, 40} gives number, official number, kind and status. The
// official number has no default of its own and stays empty when left out.
struct Contract
{
    quint32 number;
    QString official;
    int kind = 1;
    int status = 10;
    QString subject = QStringLiteral("Izvršitelj vodi obračun plaća.");
};

// Stores a contract whose fixed texts are not empty, so the copy test can compare them field by
// field. The date, 2 May 2018, and the signing date, 9 May, differ so that one cannot be taken for
// the other.
bool storeContract(MessageService& s, const Contract& c)
{
    return storeRecord(s, TableId::GGUgovor, [&](Record& r) {
        r.set(GGUGO::BROJUGO, c.number);
        r.set(GGUGO::UGOBR, c.official);
        r.set(GGUGO::VRSTA, c.kind);
        r.set(GGUGO::STATUSUGO, c.status);
        r.set(GGUGO::DATUM, dates::fromDate(QDate(2018, 5, 2)));
        r.set(GGUGO::UGOSUBJEKT, QStringLiteral("Računovodstvo Novak d.o.o."));
        r.set(GGUGO::UGOPREDMET, c.subject);
        r.set(GGUGO::UGOROK, QStringLiteral("Na neodređeno vrijeme."));
        r.set(GGUGO::UGONAKNADA, QStringLiteral("Prema cjeniku."));
        r.set(GGUGO::UGOOSTALO, QStringLiteral("Sud u Splitu."));
        r.set(GGUGO::DATUMPOTPISA, dates::fromDate(QDate(2018, 5, 9)));
        r.set(GGUGO::UPISAO, 1);
    });
}

std::optional<Record> contract(MessageService& s, quint32 number)
{
    return fetchRecord(s, TableId::GGUgovor, GGUGO::KBROJUGO,
                       [&](Record& r) { r.set(GGUGO::BROJUGO, number); });
}

// Counts in the store through a context of its own, so the result does not depend on what an open
// browse shows. It returns -1 if the table cannot be opened, which no expected count matches.
qint64 contractCount(MessageService& s)
{
    DataContext context(s, store::chosenLocation());
    TableManager& t = context.table(TableId::GGUgovor);
    if (!ok(t.open()))
        return -1;
    const qint64 n = t.count();
    t.close();
    return n;
}

// A missing button counts as not checked, so the test fails at its QVERIFY and does not crash on a
// null pointer.
bool checked(UpdateForm* f, const QString& field, int code)
{
    QRadioButton* r = radioButton(f, field, code);
    return r && r->isChecked();
}

// Gives the text that the list displays. Columns count from 0 in the order of the headings in
// browseLayout: 0 is the official number, 5 the status and 6 the internal number.
QString cell(BrowseWindow* b, int row, int column)
{
    return b->list()->model()->index(row, column).data().toString();
}

} // namespace

class TestContracts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void browseLayout();
    void statusInTheList_data();
    void statusInTheList();
    void newContractIsPrimed();
    void officialNumberOnConfirming_data();
    void officialNumberOnConfirming();
    void officialNumberLocator();
    void copyOfAnAnnex();
    void copyThatFailsStoresNothing();
    void copiesAtOnceGetTheirOwnNumbers();
    void printButton();

private:
    std::unique_ptr<StoreFolder> m_dir;
    ScriptedMessages m_messages;
    FakeLauncher m_launcher;
};

void TestContracts::init()
{
    // Clears what the previous test had started, without changing the address given to
    // beginRegisterTest.
    m_launcher = FakeLauncher();
    m_dir = beginRegisterTest(m_messages, &m_launcher);
    QVERIFY(storeActiveEmployee(m_messages, 1, QStringLiteral("Ana Babić"), 5, 2));
    // Drops whatever storing the employee may have shown, so that tests can demand an empty list
    // or an exact count.
    m_messages.clear();
}

void TestContracts::cleanup()
{
    endRegisterTest(m_dir);
}

void TestContracts::browseLayout()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("Pregled ugovora"));
    verifyTabs(b, {QStringLiteral("po int. broju ugovora"), QStringLiteral("po službenom broju")});
    const QStringList headings{QStringLiteral("Službeni br."),
                               QStringLiteral("Datum"),
                               QStringLiteral("Subjekt izvršitelj"),
                               QStringLiteral("Adresa izvršitelja"),
                               QStringLiteral("Izvršitelja zastupa"),
                               QStringLiteral("Status"),
                               QStringLiteral("Int. broj")};
    QAbstractItemModel* model = b->list()->model();
    // Compared before the loop, so an extra column that the loop would not reach also fails the
    // test.
    QCOMPARE(model->columnCount(), headings.size());
    for (int i = 0; i < headings.size(); ++i)
        QCOMPARE(model->headerData(i, Qt::Horizontal).toString(), headings.at(i));
    // Nothing selects a contract here, so the button may either be absent or exist but stay
    // hidden. Absence is tested first, so a null pointer is not followed.
    QVERIFY(!b->button(QStringLiteral("select")) || b->button(QStringLiteral("select"))->isHidden());
    QCOMPARE(b->button(QStringLiteral("printContract"))->text(), QStringLiteral("Ispis ugovora"));
    QCOMPARE(b->button(QStringLiteral("copyContract"))->text(), QStringLiteral("Kopiraj ugovor"));
    // Nothing to copy or print on an empty list.
    QVERIFY(!b->button(QStringLiteral("copyContract"))->isEnabled());
    QVERIFY(!b->button(QStringLiteral("printContract"))->isEnabled());
}

void TestContracts::statusInTheList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::newRow("10") << 10 << "Sastavljen" << 1;
    QTest::newRow("20") << 20 << "Poslan" << 2;
    QTest::newRow("30") << 30 << "Odbijen" << 4;
    QTest::newRow("40") << 40 << "Potpisan" << 3;
    QTest::newRow("other") << 0 << "???" << 0;
}

void TestContracts::statusInTheList()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QCOMPARE(contracts::statusugoIcon(status), icon);
    // The known codes are stored and read back from the list. The unknown 0 is not stored, and its
    // text is checked on the function alone.
    if (status != 0) {
        QVERIFY(storeContract(m_messages, {1, QStringLiteral("001"), 1, status}));
        BrowseWindow* b = openRegister(Browse, m_messages);
        QCOMPARE(cell(b, 0, 5), text);
        QVERIFY(!b->list()->model()->index(0, 5).data(Qt::DecorationRole).isNull());
        // The date column shows day, month and year with leading zeros and a closing dot, here for
        // the 2 May 2018 set by storeContract.
        QCOMPARE(cell(b, 0, 1), QStringLiteral("02.05.2018."));
    } else {
        QCOMPARE(contracts::statusugoText(status), text);
    }
}

void TestContracts::newContractIsPrimed()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    click(b, QStringLiteral("insert"));
    UpdateForm* f = openForm(Form);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Dodavanje ugovora"));
    // The table is empty, so numbering starts at 1.
    QCOMPARE(f->text(QStringLiteral("GGUGO:BROJUGO")), QStringLiteral("1"));
    QVERIFY(checked(f, QStringLiteral("GGUGO:VRSTA"), 1));
    QVERIFY(checked(f, QStringLiteral("GGUGO:STATUSUGO"), 10));
    QCOMPARE(f->text(QStringLiteral("GGUGO:DATUM")), dates::formatDate(dates::today()));
    QCOMPARE(f->text(QStringLiteral("GGUGO:UPISAO")), QStringLiteral("1"));
    // The official number is still empty while the form is open. It is given on confirming, as the
    // stored record shows further down.
    QCOMPARE(f->text(Official), QString());
    QCOMPARE(f->text(QStringLiteral("GGUGO:DATUMPOTPISA")), QString());
    QCOMPARE(f->text(QStringLiteral("GGUGO:UGOSUBJEKT")), QString());

    const QString subject = f->text(QStringLiteral("GGUGO:UGOPREDMET"));
    QVERIFY2(subject.contains(QStringLiteral("Naručitelja")) &&
                 subject.contains(QStringLiteral("Izvršitelja")),
             qPrintable(subject));
    // The clause ends in a blank to be filled in by hand: 27 underscores and a full stop.
    QVERIFY(subject.endsWith(QString(27, QLatin1Char('_')) + QLatin1Char('.')));
    QVERIFY(f->text(QStringLiteral("GGUGO:UGOROK")).contains(QStringLiteral("___neodređeno/određeno___")));
    QVERIFY(f->text(QStringLiteral("GGUGO:UGONAKNADA")).contains(QStringLiteral("račun")));
    QVERIFY(f->text(QStringLiteral("GGUGO:UGOOSTALO")).contains(QStringLiteral("sud")));
    // The default clauses are long texts, and two spaces in a row anywhere in them fail the test
    // with the name of the field.
    for (const QString& field : {QStringLiteral("GGUGO:UGOPREDMET"), QStringLiteral("GGUGO:UGOROK"),
                                 QStringLiteral("GGUGO:UGONAKNADA"), QStringLiteral("GGUGO:UGOOSTALO")})
        QVERIFY2(!f->text(field).contains(QStringLiteral("  ")), qPrintable(field));

    click(f, QStringLiteral("ok"));
    QVERIFY(!openForm(Form));
    const std::optional<Record> stored = contract(m_messages, 1);
    QVERIFY(stored);
    // Nothing was typed into the official number, so it was made from the internal number 1,
    // padded to three digits.
    QCOMPARE(QString(stored->get(GGUGO::UGOBR)), QStringLiteral("001"));
    QCOMPARE(int(stored->get(GGUGO::STATUSUGO)), 10);
    // The stored clause equals the default exactly, so passing through the form's control has
    // changed no character.
    QCOMPARE(QString(stored->get(GGUGO::UGOPREDMET)), contracts::defaultClauses().subject);
    QVERIFY(m_messages.empty());
}

// An empty official number is made from the internal one with at least three digits: 27 gives
// "027", while 1234 is already longer and stays whole. Anything typed is kept, so "15" does not
// become "015" or "027".
void TestContracts::officialNumberOnConfirming_data()
{
    QTest::addColumn<quint32>("number");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("emptied 27") << 27u << ""
                                << "027";
    QTest::newRow("emptied 7") << 7u << ""
                               << "007";
    QTest::newRow("more than three digits") << 1234u << ""
                                            << "1234";
    QTest::newRow("typed 2018/15") << 27u << "2018/15"
                                   << "2018/15";
    QTest::newRow("typed number kept as typed") << 27u << "15"
                                                << "15";
}

void TestContracts::officialNumberOnConfirming()
{
    QFETCH(quint32, number);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // Starts from "2017/3", which none of the rows expects, so a result cannot come from the old
    // value being left in place.
    QVERIFY(storeContract(m_messages, {number, QStringLiteral("2017/3")}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    b->list()->highlightRow(0);
    click(b, QStringLiteral("change"));
    UpdateForm* f = openForm(Form);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Promjena ugovora"));
    // An empty text clears the field, which is how the "emptied" rows reach the automatic number.
    typeInto(f, Official, typed);
    click(f, QStringLiteral("ok"));
    // On failure the texts of the messages are printed, joined by a bar, to show why the form
    // complained.
    QVERIFY2(m_messages.empty(), qPrintable(texts(m_messages).join(QLatin1Char('|'))));
    // The form does not change the internal number, so the record is found under the key it was
    // stored with.
    QCOMPARE(QString(contract(m_messages, number)->get(GGUGO::UGOBR)), stored);
}

void TestContracts::officialNumberLocator()
{
    // Sorted as text the order is 0001, 002, 010, 100, 2018/15. Sorted by value, 100 would come
    // after 010 in the same way, but 0001 and 002 show that the leading zeros are kept.
    const QList<QPair<quint32, QString>> stored{{1, QStringLiteral("100")},
                                                {2, QStringLiteral("010")},
                                                {3, QStringLiteral("2018/15")},
                                                {4, QStringLiteral("002")},
                                                {5, QStringLiteral("0001")}};
    for (const auto& [n, official] : stored)
        QVERIFY(storeContract(m_messages, {n, official}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    b->setCurrentTab(1);
    QCOMPARE(cell(b, 0, 0), QStringLiteral("0001"));
    // Starts on the last row, "2018/15", so the locator has to move the highlight upwards to find
    // a match.
    b->list()->highlightRow(4);
    b->list()->setFocus();
    QTest::keyClicks(b->list(), QStringLiteral("00"));
    QCOMPARE(cell(b, b->list()->highlightedRow(), 0), QStringLiteral("0001"));
    QCOMPARE(b->findChild<QLineEdit*>(QStringLiteral("locator"))->text(), QStringLiteral("00"));
    // The key is added to what was typed before, so the search is now for "002" and not for "2",
    // which would lead to "2018/15".
    QTest::keyClicks(b->list(), QStringLiteral("2"));
    QCOMPARE(cell(b, b->list()->highlightedRow(), 0), QStringLiteral("002"));
}

void TestContracts::copyOfAnAnnex()
{
    // The source has kind 2 and status 40, both different from what the copy must have, 1 and 10.
    // Its number, 3, is not the highest, so the copy's number cannot come from it.
    QVERIFY(storeContract(m_messages, {3, QStringLiteral("2018/15"), 2, 40}));
    QVERIFY(storeContract(m_messages, {8, QStringLiteral("008"), 1, 10}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    b->list()->highlightRow(0);
    click(b, QStringLiteral("copyContract"));

    // The highest number is 8, so the copy becomes 9. The whole list is compared, so no other
    // message may appear.
    QCOMPARE(texts(m_messages), QStringList{QStringLiteral("Napravljen je ugovor pod brojem 9.")});
    QCOMPARE(m_messages.last().title, QStringLiteral("Kontrola rada"));
    const std::optional<Record> source = contract(m_messages, 3);
    const std::optional<Record> copy = contract(m_messages, 9);
    QVERIFY(copy);
    QCOMPARE(int(copy->get(GGUGO::VRSTA)), 1);
    QCOMPARE(int(copy->get(GGUGO::STATUSUGO)), 10);
    // The casts give both sides of the comparison the same type, which QCOMPARE asks for.
    QCOMPARE(qint32(copy->get(GGUGO::DATUM)), dates::today());
    QCOMPARE(quint32(copy->get(GGUGO::UPISAO)), 1u);
    // Fields are compared by index because they are of different types. The official number is
    // among them: the copy keeps "2018/15" and is not given "009". The signing date is kept too,
    // though the contract date is reset.
    for (int field :
         {GGUGO::UGOBR.index, GGUGO::UGOSUBJEKT.index, GGUGO::UGOPREDMET.index, GGUGO::UGOROK.index,
          GGUGO::UGONAKNADA.index, GGUGO::UGOOSTALO.index, GGUGO::DATUMPOTPISA.index})
        QCOMPARE(copy->value(field), source->value(field));
    // Holds the highest number before the copy, 8, and not the new 9.
    QCOMPARE(ZadnjiBrojUGO.load(), 8u);
    // The new contract is the highlighted row.
    QCOMPARE(cell(b, b->list()->highlightedRow(), 6), QStringLiteral("9"));
    QCOMPARE(b->rowCount(), 3);
}

void TestContracts::copyThatFailsStoresNothing()
{
    // The highest number below the ceiling is 99998; its successor is taken.
    QVERIFY(storeContract(m_messages, {99998, QStringLiteral("A")}));
    QVERIFY(storeContract(m_messages, {99999, QStringLiteral("B")}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    b->list()->highlightRow(0);
    click(b, QStringLiteral("copyContract"));
    // Counted in the store as well as in the browse below, so a record that was stored but not
    // listed would also be noticed.
    QCOMPARE(contractCount(m_messages), 2);
    QCOMPARE(m_messages.shown().size(), 1);
    // There must be one message and it must not be the confirmation. Its exact wording is not
    // checked, but it is printed on failure.
    QVERIFY2(!m_messages.last().text.startsWith(QStringLiteral("Napravljen")),
             qPrintable(m_messages.last().text));
    QCOMPARE(b->rowCount(), 2);
}

// Two threads copy contract 1 six times each against one store. If two copies were to read the
// same highest number, they would clash or share a number, and the checks at the end would fail.
void TestContracts::copiesAtOnceGetTheirOwnNumbers()
{
    QVERIFY(storeContract(m_messages, {1, QStringLiteral("001")}));
    constexpr int Copies = 6;
    // Sized before the threads start, so neither has to make it grow. One writes places 0 to 5 and
    // the other 6 to 11, so they need no lock between them.
    QList<quint32> numbers(2 * Copies, 0);
    auto copier = [&numbers](int first) {
        // The start position is captured by value because the outer call has returned by the time
        // the thread runs. The list is captured by reference and outlives both threads, which are
        // waited for below.
        return QThread::create([&numbers, first] {
            ScriptedMessages messages;
            // The context and its messages are created inside the thread, so the two copiers share
            // nothing but the store, much like two programs.
            DataContext context(messages, store::chosenLocation());
            for (int i = 0; i < Copies; ++i)
                numbers[first + i] = contracts::copyContract(context, 1, 1, dates::today());
        });
    };
    // QThread::create leaves the thread to its caller, so the pointers own and delete them.
    std::unique_ptr<QThread> a(copier(0));
    std::unique_ptr<QThread> c(copier(Copies));
    a->start();
    c->start();
    // wait returns false after 60 seconds, so copiers that block each other fail the test and do
    // not hang it. The numbers may be read only once both threads have ended.
    QVERIFY(a->wait(60000));
    QVERIFY(c->wait(60000));
    QSet<quint32> distinct;
    for (quint32 n : numbers) {
        // Contract 1 exists already, so real copies start at 2. A 0 would be a place that no
        // successful copy has filled.
        QVERIFY(n >= 2);
        distinct.insert(n);
    }
    // 12 copies must give 12 different numbers, since a duplicate would shrink the set.
    QCOMPARE(distinct.size(), 2 * Copies);
    // The original and its 12 copies make 13, so no copy reported a number without being stored.
    QCOMPARE(contractCount(m_messages), 1 + 2 * Copies);
}

void TestContracts::printButton()
{
    QVERIFY(storeContract(m_messages, {4, QStringLiteral("004")}));
    QVERIFY(storeContract(m_messages, {12, QStringLiteral("012")}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    b->list()->highlightRow(1);
    click(b, QStringLiteral("printContract"));
    QCOMPARE(m_launcher.started, QStringList{QStringLiteral("PrintGGUGO:IspisUgovora")});
    // Contracts 4 and 12 fill rows 0 and 1, so highlighting row 1 must leave 12 in the global that
    // carries the number to the document.
    QCOMPARE(IspisBrojUGO.load(), 12u);
}

KALVION_WINDOW_TEST_MAIN(TestContracts)
#include "test_contracts.moc"

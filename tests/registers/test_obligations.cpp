// The deadlines in the requests and incidents browses (due day, days left, red once passed), the
// overview "Pregled obveza" (its lines by kind, a line opening its record's form, a record deleted
// meanwhile), what opens at login and the notice of how much is overdue.
#include "register_fixture.h"

#include "data/dictionary/dictionary.h"
#include "data/rules/deadlines.h"
#include "data/values/dates.h"
#include "registers/obligations/overview_window.h"
#include "support/damaged_store.h"
#include "support/temp_workdir.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// Column positions count from zero. The tests that use them first compare the heading at that
// position, so a moved column fails on its heading and not on an odd cell value.
constexpr int RequestDueColumn = 7;
constexpr int RequestDaysColumn = 8;
constexpr int IncidentDueColumn = 5;
const QColor Red(0xc0, 0x00, 0x00);

// Gives each field that has a value list a code from that list: a number the list lacks becomes
// its first entry, a number it has stays. Callers run it before setting their own fields, so it
// never overwrites a value chosen by the test. Every list needs at least one entry, because the
// first is taken without asking.
void makeCodesValid(Record& r)
{
    const TableDef& t = r.table();
    for (auto it = t.valueLists.constBegin(); it != t.valueLists.constEnd(); ++it)
        if (!it->contains(r.number(it.key())))
            r.setNumber(it.key(), it->items.first().first);
}

// The date is a plain day number, which lets the tests write m_today - 40 for a request received
// forty days ago. The submitter is fixed, and the overview test expects that name in the line's
// second column.
bool addRequest(MessageService& s, quint32 number, qint32 received, quint8 status)
{
    return storeRecord(s, TableId::GGZahtjev, [&](Record& r) {
        makeCodesValid(r);
        r.set(GGZAH::BROJZAH, number);
        r.set(GGZAH::DATUM, received);
        r.set(GGZAH::STATUSZAH, status);
        r.set(GGZAH::PODNOSITELJ, QStringLiteral("Horvat Ivana"));
    });
}

// A mustReport of 1 means the incident has to be reported and 2 that it does not; a reported date
// of 0 means no report has been made yet. The description is short enough to appear uncut in the
// overview.
bool addIncident(MessageService& s, quint32 number, qint32 date, quint8 mustReport, qint32 reported)
{
    return storeRecord(s, TableId::GGIncident, [&](Record& r) {
        makeCodesValid(r);
        r.set(GGINC::BROJINC, number);
        r.set(GGINC::DATUM, date);
        r.set(GGINC::PRIJAVAAZOP, mustReport);
        r.set(GGINC::DATUMPRIJAVE, reported);
        r.set(GGINC::OPIS, QStringLiteral("Izgubljen USB ključ s popisom kupaca"));
    });
}

// A cell without a foreground colour gives an invalid QColor here, which differs from Red, so an
// unstyled cell counts as not red. The comparison is exact: another shade of red would fail too.
bool isRed(const QModelIndex& cell)
{
    return cell.data(Qt::ForegroundRole).value<QColor>() == Red;
}

} // namespace

// Checks one set of deadline rules at three places: the columns of the two browses, the overview
// window and the functions behind it. Each test stores records dated relative to m_today, opens or
// reads the view, then compares texts, colours and the messages collected in m_messages. Clearing
// m_messages just before the step under test keeps messages from the preparation out of the count.
class TestObligations : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and also before every data row, so each row
    // gets its own folder and can store its record under number 1 again.
    void init()
    {
        m_dir = std::make_unique<StoreFolder>();
        m_messages.clear();
        m_messages.fallback = Answer::Yes;
        m_today = dates::today();
    }
    void cleanup()
    {
        // Windows are closed before the folder object goes, so none of them outlives the store it
        // was opened on.
        closeAllWindows();
        m_dir.reset();
    }

    void requestDeadline_data();
    void requestDeadline();
    void incidentDeadline_data();
    void incidentDeadline();
    void overviewListsByKindAndOpensTheForm();
    void aLongDescriptionEndsInAnEllipsis();
    void aRecordDeletedMeanwhileIsTold();
    void loginOpensTheOverviewOnlyForADeadline();
    void aDamagedTableLeavesOnlyItsKindOut();
    void overdueNotice_data();
    void overdueNotice();

private:
    // Passes no MDI area, so the browse opens as a window of its own on the currently chosen
    // store.
    BrowseWindow* openBrowse(const QString& procedure)
    {
        return registers::openBrowseWindow(procedure, nullptr, m_messages, store::chosenLocation());
    }

    std::unique_ptr<StoreFolder> m_dir;
    ScriptedMessages m_messages;
    qint32 m_today = 0;
};

// Statuses 10, 20 and 30 still wait for an answer and show a deadline; 40 and 50 are settled and
// show none, however old the request. The ages 45 and 90 exceed the longest month, so those rows
// are overdue on whatever day the test runs.
void TestObligations::requestDeadline_data()
{
    QTest::addColumn<int>("receivedDaysAgo");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("red");
    QTest::newRow("received today") << 0 << 20 << true << false;
    QTest::newRow("received long ago, still taken up") << 45 << 30 << true << true;
    QTest::newRow("composed, long ago") << 90 << 10 << true << true;
    QTest::newRow("refused") << 90 << 40 << false << false;
    QTest::newRow("accepted") << 90 << 50 << false << false;
}

void TestObligations::requestDeadline()
{
    QFETCH(int, receivedDaysAgo);
    QFETCH(int, status);
    QFETCH(bool, shown);
    QFETCH(bool, red);
    const qint32 received = m_today - receivedDaysAgo;
    QVERIFY(addRequest(m_messages, 1, received, quint8(status)));
    BrowseWindow* b = openBrowse(QStringLiteral("BrowseGGZahtjev"));
    QVERIFY(b);
    const QAbstractItemModel* m = b->list()->model();
    QCOMPARE(m->headerData(RequestDueColumn, Qt::Horizontal).toString(), QStringLiteral("Rok odgovora"));
    QCOMPARE(m->headerData(RequestDaysColumn, Qt::Horizontal).toString(), QStringLiteral("Preostalo dana"));
    const QModelIndex due = m->index(0, RequestDueColumn);
    const QModelIndex days = m->index(0, RequestDaysColumn);
    // The expected day comes from the program's own month calculation, so this test proves that
    // the browse shows that result, not that the calculation is right.
    const qint32 expected = deadlines::oneMonthAfter(received);
    QCOMPARE(due.data().toString(), shown ? dates::formatDate(expected) : QString());
    // Days left turn negative once the deadline has passed: received 45 days ago with a 30-day
    // month between gives -15. Trimming drops padding around the number. A settled request must
    // leave both cells empty.
    QCOMPARE(days.data().toString().trimmed(), shown ? QString::number(expected - m_today) : QString());
    QCOMPARE(isRed(due), red);
    QCOMPARE(isRed(days), red);
}

// The limit is tested on both sides. With three days to report, an incident of three days ago is
// due today and not yet red, while one of four days ago is a day late and red. A reported
// incident, or one that need not be reported, shows no deadline at all.
void TestObligations::incidentDeadline_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<int>("mustReport");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("red");
    QTest::newRow("today, to report") << 0 << 1 << false << true << false;
    QTest::newRow("third day, still in time") << 3 << 1 << false << true << false;
    QTest::newRow("fourth day, late") << 4 << 1 << false << true << true;
    QTest::newRow("reported") << 10 << 1 << true << false << false;
    QTest::newRow("not to be reported") << 10 << 2 << false << false << false;
}

void TestObligations::incidentDeadline()
{
    QFETCH(int, daysAgo);
    QFETCH(int, mustReport);
    QFETCH(bool, reported);
    QFETCH(bool, shown);
    QFETCH(bool, red);
    const qint32 date = m_today - daysAgo;
    // A reported incident gets the day after it happened as its report date; 0 leaves the report
    // outstanding.
    QVERIFY(addIncident(m_messages, 1, date, quint8(mustReport), reported ? date + 1 : 0));
    BrowseWindow* b = openBrowse(QStringLiteral("BrowseGGIncident"));
    QVERIFY(b);
    const QModelIndex due = b->list()->model()->index(0, IncidentDueColumn);
    QCOMPARE(b->list()->model()->headerData(IncidentDueColumn, Qt::Horizontal).toString(),
             QStringLiteral("Rok prijave AZOP-u"));
    QCOMPARE(due.data().toString(),
             shown ? dates::formatDate(date + deadlines::IncidentReportDays) : QString());
    QCOMPARE(isRed(due), red);
}

void TestObligations::overviewListsByKindAndOpensTheForm()
{
    QVERIFY(addRequest(m_messages, 7, m_today - 40, 20)); // overdue
    QVERIFY(addRequest(m_messages, 8, m_today - 40, 50)); // answered
    QVERIFY(addRequest(m_messages, 9, m_today - 2, 20));  // a month to go: not listed
    QVERIFY(addIncident(m_messages, 3, m_today - 1, 1, 0));
    // From here on only messages from opening the overview and the form are counted, which the
    // last check expects to be none.
    m_messages.clear();

    obligations::OverviewWindow* w = obligations::openOverview(m_messages, store::chosenLocation(), nullptr);
    QVERIFY(w);
    QTreeWidget* tree = w->tree();
    // All eight kinds get a heading in a fixed order, even those with nothing to list; the number
    // in brackets is the count of lines below it.
    QCOMPARE(tree->topLevelItemCount(), 8);
    const QStringList headings{
        QStringLiteral("Zahtjevi ispitanika: rok za odgovor (1)"),
        QStringLiteral("Incidenti: prijava AZOP-u (1)"), QStringLiteral("Zaposlenici bez GDPR obuke (0)"),
        QStringLiteral("Privole samo sastavljene (0)"), QStringLiteral("Ugovori još nepotpisani (0)"),
        QStringLiteral("Procjene učinka: obvezne, nisu dovršene (0)"),
        QStringLiteral("Procjene učinka: odgovor AZOP-a na prethodno savjetovanje (0)"),
        QStringLiteral("Procjene učinka: revizija (0)")};
    for (int i = 0; i < headings.size(); ++i)
        QCOMPARE(tree->topLevelItem(i)->text(0), headings.at(i));
    QTreeWidgetItem* request = tree->topLevelItem(0)->child(0);
    QCOMPARE(request->text(0), QStringLiteral("7"));
    QCOMPARE(request->text(1), QStringLiteral("Horvat Ivana"));
    QCOMPARE(request->text(3), dates::formatDate(deadlines::oneMonthAfter(m_today - 40)));
    QCOMPARE(request->foreground(1).color(), Red);
    QTreeWidgetItem* incident = tree->topLevelItem(1)->child(0);
    // The incident happened yesterday and has three days, so two are left: it is listed as
    // approaching but not coloured.
    QCOMPARE(incident->text(4), QStringLiteral("2"));
    QVERIFY(incident->foreground(1).color() != Red);
    // Only the request counts as overdue; the incident still has time, and requests 8 and 9 are
    // not listed.
    QCOMPARE(w->overview().overdue, 1);

    // A heading opens nothing; a line opens its record's change form over its register.
    tree->setCurrentItem(tree->topLevelItem(0));
    QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("open"))->isEnabled());
    tree->setCurrentItem(incident);
    QVERIFY(w->findChild<QPushButton*>(QStringLiteral("open"))->isEnabled());
    // Opening a line brings up two windows: the register's browse with the record highlighted, and
    // the change form over it. Both are checked, since a form alone would not show that the browse
    // found incident 3.
    w->openCurrent();
    auto* browse = topWindow<BrowseWindow>(QStringLiteral("BrowseGGIncident"));
    QVERIFY(browse);
    QCOMPARE(browse->highlighted()->get(GGINC::BROJINC), 3u);
    UpdateForm* form = openForm(QStringLiteral("UpdateGGIncident"));
    QVERIFY(form);
    QCOMPARE(form->mode(), RequestMode::Change);
    QVERIFY2(m_messages.empty(), qPrintable(texts(m_messages).join(QLatin1Char('|'))));
}

// Reads the overview through obligations::read without a window, because the shortening is done in
// the data and not by the tree that shows it.
void TestObligations::aLongDescriptionEndsInAnEllipsis()
{
    // The line break comes after 36 characters, and the whole text is well over the limit of 80,
    // so the test meets both the replaced break and the cut.
    const QString description =
        QStringLiteral("Izgubljen USB ključ s popisom kupaca\nna parkiralištu ispred poslovnice u Zagrebu, "
                       "s imenima, adresama i brojevima telefona svih kupaca iz prošle godine");
    QVERIFY(storeRecord(m_messages, TableId::GGIncident, [&](Record& r) {
        makeCodesValid(r);
        r.set(GGINC::BROJINC, 5u);
        r.set(GGINC::DATUM, m_today);
        r.set(GGINC::PRIJAVAAZOP, quint8(1));
        r.set(GGINC::OPIS, description);
    }));
    DataContext context(m_messages, store::chosenLocation());
    const obligations::Overview overview = obligations::read(context, m_today);
    QCOMPARE(overview.lines.size(), 1);
    const QString name = overview.lines.first().name;
    QVERIFY2(name.endsWith(QChar(0x2026)), qPrintable(name));
    QVERIFY(!name.contains(QLatin1Char('\n')));
    // At most 80 characters of the description plus the ellipsis.
    QVERIFY(name.size() <= 81);
    // Cut after a whole word of the description.
    const QString kept = name.chopped(1);
    // Asking for a space right after the kept part proves the cut falls between words: ending in
    // "poslovnice u" passes, ending in "Zagre" fails because a "b" follows. The copy is needed
    // because replace changes the string it is called on.
    QVERIFY(QString(description).replace(QLatin1Char('\n'), QLatin1Char(' ')).startsWith(kept + QLatin1Char(' ')));

    // A short one stays whole.
    QVERIFY(addIncident(m_messages, 6, m_today, 1, 0));
    QCOMPARE(obligations::read(context, m_today).lines.last().name, QStringLiteral("Izgubljen USB ključ s popisom kupaca"));
}

void TestObligations::aRecordDeletedMeanwhileIsTold()
{
    QVERIFY(addRequest(m_messages, 7, m_today - 40, 20));
    QVERIFY(addRequest(m_messages, 12, m_today - 40, 20));
    // The window keeps the lines it read when opened, so the deletion below leaves a line for a
    // request that no longer exists.
    obligations::OverviewWindow* w = obligations::openOverview(m_messages, store::chosenLocation(), nullptr);
    QVERIFY(w);
    {
        // The inner block ends this context before the window turns to the store again.
        DataContext context(m_messages, store::chosenLocation());
        TableManager& t = context.table(TableId::GGZahtjev);
        QVERIFY(ok(t.open()));
        // The record buffer serves as the search key: it is cleared, given the number and then
        // filled by the fetch, after which remove deletes the record it holds.
        t.record().clear();
        t.record().set(GGZAH::BROJZAH, 7);
        QVERIFY(ok(t.fetch(GGZAH::KBROJZAH)));
        QVERIFY(ok(t.remove()));
    }
    m_messages.clear();
    // Request 7 is the first line, ahead of 12, which has the same deadline. The call must report
    // failure, give one message naming the number, and open no form.
    QVERIFY(!w->openLine(w->overview().lines.first()));
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.last().text.contains(QStringLiteral("Zapis broj 7 više ne postoji")));
    QVERIFY(!openForm(QStringLiteral("UpdateGGZahtjev")));
}

void TestObligations::loginOpensTheOverviewOnlyForADeadline()
{
    // An employee without training waits without a deadline: nothing opens, nothing is said.
    QVERIFY(storeRecord(m_messages, TableId::GGRadnik, [](Record& r) {
        makeCodesValid(r);
        r.set(GGRAD::SRADNIK, 4);
        r.set(GGRAD::PREZIMEIME, QStringLiteral("Kovač Marko"));
        r.set(GGRAD::STATUSRAD, 1);
        r.set(GGRAD::OSPOSOBLJEN, 2);
    }));
    m_messages.clear();
    QVERIFY(!obligations::showAtLogin(m_messages, store::chosenLocation(), nullptr));
    QVERIFY(m_messages.empty());

    // A request past its month: the overview opens, and the notice says how much is overdue.
    QVERIFY(addRequest(m_messages, 7, m_today - 40, 20));
    m_messages.clear();
    obligations::OverviewWindow* w = obligations::showAtLogin(m_messages, store::chosenLocation(), nullptr);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    // Two matters are open, the untrained employee and the late request, so this count is 2
    // although the notice speaks of only 1 overdue. The employee adds to the count but, as shown
    // above, does not open the window alone.
    QCOMPARE(w->overview().dueOrOverdue(), 2);
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(m_messages.last().text, obligations::overdueNotice(1));
}

// A damaged file: what its sound tables hold is listed, the user is told of the damage first and
// then which kinds could not be read, never SQLite's own error.
void TestObligations::aDamagedTableLeavesOnlyItsKindOut()
{
    // The damage is done to a copy of a single database file, which only the SQLite backend has.
    if (store::chosenLocation().backend != store::Backend::Sqlite)
        QSKIP("a damaged file");
    QVERIFY(addRequest(m_messages, 7, m_today - 40, 20));
    QVERIFY(addIncident(m_messages, 3, m_today - 1, 1, 0));
    const QString damaged =
        QFileInfo(store::chosenLocation().file).absoluteDir().filePath(QStringLiteral("ostecena.db"));
    // Only the incidents table is damaged in the copy; the original file stays whole and remains
    // the chosen location, so the overview is given the copy explicitly.
    QVERIFY(writeDamagedCopy(store::chosenLocation().file, damaged, "GGINCIDE"));
    m_messages.clear();

    obligations::OverviewWindow* w =
        obligations::openOverview(m_messages, store::Location::embedded(damaged), nullptr);
    QVERIFY(w);
    QCOMPARE(w->tree()->topLevelItem(0)->text(0), QStringLiteral("Zahtjevi ispitanika: rok za odgovor (1)"));
    QCOMPARE(w->tree()->topLevelItem(1)->text(0), QStringLiteral("Incidenti: prijava AZOP-u (0)"));
    // The heading above shows 0 although one incident is stored. This list is what tells a kind
    // that could not be read from one that is really empty.
    QCOMPARE(w->overview().unreadable, QList<obligations::Category>{obligations::Category::Incident});
    const QStringList shown = texts(m_messages);
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.first().startsWith(QStringLiteral("Datoteka %1 je oštećena.").arg(damaged)));
    QCOMPARE(shown.last(),
             QStringLiteral("Pregled obveza nije potpun: datoteka %1 je oštećena.|Ne mogu se pročitati: "
                            "Incidenti: prijava AZOP-u.")
                 .arg(damaged));
}

// The noun follows Croatian counting: a last digit of 1 takes "obvezu", 2 to 4 "obveze", the rest
// "obveza", with 11 to 14 as exceptions that also take "obveza". So 21 goes with 1 and 102 with 3,
// while 11 and 13 go with 5. Nothing overdue gives an empty notice.
void TestObligations::overdueNotice_data()
{
    QTest::addColumn<int>("overdue");
    QTest::addColumn<QString>("notice");
    const QString tail = QStringLiteral(". Pojedinosti su u pregledu obveza.");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("1") << 1 << QStringLiteral("Rok je prošao za 1 obvezu") + tail;
    QTest::newRow("3") << 3 << QStringLiteral("Rok je prošao za 3 obveze") + tail;
    QTest::newRow("5") << 5 << QStringLiteral("Rok je prošao za 5 obveza") + tail;
    QTest::newRow("11") << 11 << QStringLiteral("Rok je prošao za 11 obveza") + tail;
    QTest::newRow("13") << 13 << QStringLiteral("Rok je prošao za 13 obveza") + tail;
    QTest::newRow("21") << 21 << QStringLiteral("Rok je prošao za 21 obvezu") + tail;
    QTest::newRow("102") << 102 << QStringLiteral("Rok je prošao za 102 obveze") + tail;
}

void TestObligations::overdueNotice()
{
    QFETCH(int, overdue);
    QFETCH(QString, notice);
    QCOMPARE(obligations::overdueNotice(overdue), notice);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it for its meta-object code to compile.
KALVION_WINDOW_TEST_MAIN(TestObligations)
#include "test_obligations.moc"

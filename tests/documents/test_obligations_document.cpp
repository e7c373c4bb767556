// The printed overview "Pregled obveza" (its kinds with their counts, an overdue line in red, the
// state line) and the activity log over a period on the list machinery (rows of the period only,
// in the order they happened, the time of day and the kind of activity as words).
#include "list_fixture.h"

#include "data/program/globals.h"
#include "data/rules/deadlines.h"
#include "data/rules/obligations.h"
#include "data/values/dates.h"
#include "documents/catalogue.h"
#include "documents/engine/fonts.h"
#include "documents/lists/register_lists.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QtTest>

using namespace kalvion;

namespace {

// The name is looked up in the shared registry, so initTestCase must have filled it first. The
// location is asked for at each call, after init has made the test's directory.
RunOutcome run(const QString& name, test::ScriptedMessages& messages)
{
    return DocumentRunner::run(documentRegistry().find(name), messages, store::chosenLocation());
}

// Texts come back page by page and, within a page, in the model's item order, so comparing the
// list checks the order as well. A source that printed nothing gives an empty list.
QStringList column(const PageModel& model, const QString& source)
{
    QStringList out;
    for (const Page& page : model.pages)
        for (const PageItem& item : page.items)
            if (item.source == source)
                out.append(item.text);
    return out;
}

// Returns the first match, or null when there is none. The pointer leads into the model and holds
// only while that model lives unchanged.
const PageItem* itemOf(const PageModel& model, const QString& source, const QString& text)
{
    for (const Page& page : model.pages)
        for (const PageItem& item : page.items)
            if (item.source == source && item.text == text)
                return &item;
    return nullptr;
}

} // namespace

class TestObligationsDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        registerAllDocuments(documentRegistry());
    }
    // QtTest calls this before each test function and before each data row, so the three periods
    // of the log test each start with their own directory.
    void init()
    {
        m_dir = std::make_unique<test::TempWorkdir>();
        AKTIVNINAZIV.set(QStringLiteral("Jadranka d.o.o."));
        AKTIVNIKORISNIK = 4;
    }
    void cleanup()
    {
        AKTIVNIKORISNIK = NoUser;
        // Dropped here and not left to the next init: make_unique builds the new object before the
        // assignment destroys an old one, so the two directories would overlap.
        m_dir.reset();
    }

    void overviewPrintsEachKind()
    {
        const qint32 today = dates::today();
        QVERIFY(test::addTrainee(4, QStringLiteral("Kovač Marko"), 2, 1, QStringLiteral("Zagreb")));
        // A month has at most 31 days, so one month after a request made 40 days ago is at least
        // nine days past, whatever today's date is.
        QVERIFY(test::addRequest(7, today - 40, 10, QStringLiteral("Horvat Ivana"), QStringLiteral("Split")));
        test::ScriptedMessages messages;
        const RunOutcome out = run(obligations::DocumentName, messages);
        QCOMPARE(out.result, RunResult::Model);
        QVERIFY2(messages.empty(), messages.empty() ? "" : qPrintable(messages.last().text));
        const PageModel& m = out.model;
        QCOMPARE(m.pageCount(), 1);
        // A kind with nothing due keeps its heading and shows (0). The counts add up to 2, the
        // total that the state line gives.
        QCOMPARE(column(m, QStringLiteral("VRSTA")),
                 (QStringList{QStringLiteral("Zahtjevi ispitanika: rok za odgovor (1)"),
                              QStringLiteral("Incidenti: prijava AZOP-u (0)"),
                              QStringLiteral("Zaposlenici bez GDPR obuke (1)"),
                              QStringLiteral("Privole samo sastavljene (0)"),
                              QStringLiteral("Ugovori još nepotpisani (0)"),
                              QStringLiteral("Procjene učinka: obvezne, nisu dovršene (0)"),
                              QStringLiteral("Procjene učinka: odgovor AZOP-a na prethodno savjetovanje (0)"),
                              QStringLiteral("Procjene učinka: revizija (0)")}));
        QCOMPARE(column(m, QStringLiteral("NAZIV")),
                 (QStringList{QStringLiteral("Horvat Ivana"), QStringLiteral("Kovač Marko")}));
        const PageItem* overdue = itemOf(m, QStringLiteral("NAZIV"), QStringLiteral("Horvat Ivana"));
        QCOMPARE(overdue->colour, QColor(192, 0, 0));
        QCOMPARE(itemOf(m, QStringLiteral("NAZIV"), QStringLiteral("Kovač Marko"))->colour,
                 QColor(Qt::black));
        // The request's kind prints first, so the first ROK is its deadline. The expected date
        // comes from the rule itself: this checks that the document uses the rule, not the rule.
        QCOMPARE(column(m, QStringLiteral("ROK")).first(),
                 dates::formatDate(deadlines::oneMonthAfter(today - 40)));
        // The items are joined with blanks, so the sentence also matches when it is printed as
        // several items.
        QCOMPARE(column(m, QStringLiteral("STANJE")).join(QLatin1Char(' ')),
                 QStringLiteral("Stanje na dan %1: obveza na redu 2, od toga s prošlim rokom 1.")
                     .arg(dates::formatDate(today)));
    }

    // Offsets are days from today, the day the log rows are written. The row 0..0 shows that both
    // ends of the period count; the other two miss today by one day.
    void logListPrintsThePeriod_data()
    {
        QTest::addColumn<int>("fromOffset");
        QTest::addColumn<int>("toOffset");
        QTest::addColumn<bool>("rows");
        QTest::newRow("today") << 0 << 0 << true;
        QTest::newRow("ending yesterday") << -30 << -1 << false;
        QTest::newRow("starting tomorrow") << 1 << 30 << false;
    }
    void logListPrintsThePeriod()
    {
        QFETCH(int, fromOffset);
        QFETCH(int, toOffset);
        QFETCH(bool, rows);
        // No log row is written by hand: adding the two records leaves one each, the trainee's
        // first, hence numbers 1 and 2 below.
        QVERIFY(test::addTrainee(4, QStringLiteral("Kovač Marko"), 2, 1, QStringLiteral("Zagreb")));
        QVERIFY(
            test::addRequest(7, dates::today(), 10, QStringLiteral("Horvat Ivana"), QStringLiteral("Split")));
        // The period reaches the document through these two globals, so they must be set before
        // the run.
        ODDATUM = dates::today() + fromOffset;
        DODATUM = dates::today() + toOffset;
        test::ScriptedMessages messages;
        const RunOutcome out = run(lists::ActivityLog, messages);
        QCOMPARE(out.result, RunResult::Model);
        const PageModel& m = out.model;
        QVERIFY(m.allText().contains(QStringLiteral("DNEVNIK AKTIVNOSTI")));
        const QStringList numbers = column(m, QStringLiteral("GGLOG:BROJLOG"));
        // An empty period still gives a model with its title. The checks further down take first()
        // of a column and need rows.
        if (!rows) {
            QVERIFY(numbers.isEmpty());
            return;
        }
        QCOMPARE(numbers, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(column(m, QStringLiteral("GGLOG:OPIS")),
                 (QStringList{QStringLiteral("Zaposlenici: upisan novi zapis"),
                              QStringLiteral("Zahtjevi: upisan novi zapis")}));
        // The time of writing can't be foretold, so only its form is checked.
        const QStringList times = column(m, QStringLiteral("GGLOG:SAT"));
        QCOMPARE(times.size(), 2);
        QVERIFY2(QTime::fromString(times.first(), QStringLiteral("HH:mm:ss")).isValid(),
                 qPrintable(times.first()));
        QCOMPARE(column(m, QStringLiteral("VK")).size(), 2);
        QVERIFY(!column(m, QStringLiteral("VK")).first().contains(QStringLiteral("???")));
    }

private:
    std::unique_ptr<test::TempWorkdir> m_dir;
};

QTEST_MAIN(TestObligationsDocument)
#include "test_obligations_document.moc"

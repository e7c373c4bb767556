// Printing through the print service: what the service says before and after the hand-over
// decides what the user is told, in the preview and in printDocument(); a job that did not reach
// the printer is never reported as printed, and the preview stays open with the document. The
// printer chosen in "Postavke pisača" (kept in NIVASK.INI) is the printer the document goes to,
// and the job carries the document's caption.
#include "document_fixture.h"
#include "fake_print_system.h"

#include "documents/engine/fonts.h"
#include "documents/engine/report_writer.h"
#include "documents/ui/preview_window.h"
#include "documents/ui/printing.h"

#include "data/settings/settings.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QSignalSpy>
#include <QtTest>

using namespace kalvion;
using platform::JobCheck;
using platform::PrinterStatus;

namespace {

// Differs from the string that model() gives its pages, so the checks on system.titles and
// docName() pass only if the job is named after the caption handed to printDocument().
const QString Caption = QStringLiteral("Ispis deklaracije");

PageModel model(int pages)
{
    return test::numberedPages(pages, QStringLiteral("GGPoduzece Report"));
}

// A printer that paints into a PDF file in the test's folder.
struct PdfTarget
{
    // QPrinter cannot be copied, so it is built in place and handed on by pointer. The file exists
    // only once something has been painted, which is how outcomes() tells a painted job from one
    // stopped earlier. Create the target after the TempWorkdir that names its file, so that the
    // folder outlives the printer.
    explicit PdfTarget(const QString& file) : printer(QPrinter::HighResolution)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    QPrinter printer;
};

// One state of the print service, as the table of cases sets it up.
enum class Service { Ready, Down, NoDefault, Missing, NotAccepting, RefusedAtHandOver, Stopped, Dropped };

// Changes only what a case needs and leaves the rest of the fake at its defaults. The fake
// therefore has to start out as a working service with the default printer "Zadani", because Ready
// touches nothing. Some cases alter what is known before the hand-over (serviceRunning,
// defaultName, printers), others alter the answer after it, and Stopped alters both.
void setUp(test::FakePrintSystem& system, Service service)
{
    switch (service) {
    case Service::Ready:
        break;
    case Service::Down:
        system.serviceRunning = false;
        break;
    case Service::NoDefault:
        system.defaultName.clear();
        break;
    case Service::Missing:
        // The default name stays set while its printer disappears, so the failure is about a named
        // printer that does not exist and not about a missing default.
        system.printers.clear();
        break;
    case Service::NotAccepting:
        system.printers[system.defaultName] = {PrinterStatus::NotAccepting,
                                               QStringLiteral("Pisač je na servisu")};
        break;
    case Service::RefusedAtHandOver:
        // The printer's state stays good here, so the document is painted and handed over before
        // the refusal comes back. The text in the answer is what the user later reads after
        // "Razlog:".
        system.answer = {JobCheck::NotTaken, 0, QStringLiteral("server-error-not-accepting-jobs")};
        break;
    case Service::Stopped:
        // A stopped printer still takes jobs. The state before the hand-over must not block
        // printing, and the answer after it says that the job waits in the queue.
        system.printers[system.defaultName] = {PrinterStatus::Stopped, QStringLiteral("Nema papira")};
        system.answer = {JobCheck::Queued, 41, QStringLiteral("Nema papira")};
        break;
    case Service::Dropped:
        // Not taken and without a reason text, unlike RefusedAtHandOver. The message then has
        // nothing to quote, and its row in outcomes_data() expects only the sentence about the
        // printer.
        system.answer = {JobCheck::NotTaken, 41, {}};
        break;
    }
}

} // namespace

// Lets a Service travel in a QVariant, which addColumn<Service>() and QFETCH depend on. The macro
// has to stand at global scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Service)

class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void outcomes_data();
    void outcomes();
    void previewTellsAndKeepsTheDocument_data();
    void previewTellsAndKeepsTheDocument();
    void choiceReachesTheDocumentsPrinter();
    void choiceIsKeptInTheSettingsFile();
    void noPageToPrint();
};

void TestPrinting::outcomes_data()
{
    QTest::addColumn<Service>("service");
    // The outcome is kept as an int, so the enum in PrintResult needs no metatype of its own. Both
    // sides are cast before they are compared.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<QStringList>("said"); // parts of the message, in any order

    QTest::newRow("taken") << Service::Ready << int(PrintResult::Printed) << true << QStringList{};
    QTest::newRow("service down") << Service::Down << int(PrintResult::Failed) << false
                                  << QStringList{"Usluga ispisa nije pokrenuta", "nije ispisan"};
    // The user is pointed to "Postavke pisača" here, because choosing a printer there also gets
    // round a missing default.
    QTest::newRow("no default printer") << Service::NoDefault << int(PrintResult::Failed) << false
                                        << QStringList{"Nije postavljen zadani pisač", "Postavke pisača"};
    QTest::newRow("printer gone") << Service::Missing << int(PrintResult::Failed) << false
                                  << QStringList{"Pisač \"Zadani\" ne postoji", "nije ispisan"};
    QTest::newRow("not accepting") << Service::NotAccepting << int(PrintResult::Failed) << false
                                   << QStringList{"Pisač \"Zadani\" ne prima poslove ispisa", "nije ispisan",
                                                  "Razlog: Pisač je na servisu"};
    // Failed together with handedOver = true: the job left the program and was turned down
    // afterwards. The rows above fail before anything is painted, hence false there.
    QTest::newRow("refused at the hand-over")
        << Service::RefusedAtHandOver << int(PrintResult::Failed) << true
        << QStringList{"Pisač \"Zadani\" nije primio dokument", "nije ispisan",
                       "Razlog: server-error-not-accepting-jobs"};
    QTest::newRow("dropped by the service") << Service::Dropped << int(PrintResult::Failed) << true
                                            << QStringList{"Pisač \"Zadani\" nije primio dokument"};
    // Queued is neither Printed nor Failed. The job reached the printer's queue, yet the user
    // still gets a message, because nothing comes out until the printer runs again.
    QTest::newRow("stopped printer queues")
        << Service::Stopped << int(PrintResult::Queued) << true
        << QStringList{"pisač je zaustavljen", "čeka u redu", "Nema papira"};
}

// Runs printDocument() without a window, once for each row. The result, the message, what the fake
// system received and the PDF file must all tell the same story.
void TestPrinting::outcomes()
{
    QFETCH(Service, service);
    QFETCH(int, outcome);
    QFETCH(bool, handedOver);
    QFETCH(QStringList, said);

    test::TempWorkdir dir;
    test::FakePrintSystem system;
    setUp(system, service);
    PdfTarget target(dir.file(QStringLiteral("ispis.pdf")));
    const PrintResult result = printDocument(model(2), {1, 2}, Caption, system, &target.printer);

    QCOMPARE(int(result.outcome), outcome);
    // reachedPrinter() has to be true for Printed and for Queued, and false for Failed alone.
    QCOMPARE(result.reachedPrinter(), outcome != PrintResult::Failed);
    for (const QString& part : said)
        QVERIFY2(result.message.contains(part), qPrintable(result.message));
    // An empty list means that there must be no message at all. The loop above would pass over an
    // empty list without checking anything, so this case needs its own test.
    if (said.isEmpty())
        QVERIFY2(result.message.isEmpty(), qPrintable(result.message));
    // A printer that cannot take the job is not painted on at all.
    QCOMPARE(system.handedTo.size(), handedOver ? 1 : 0);
    // The fake records the hand-over and the file records the painting. Comparing both with the
    // same flag catches a document that is painted but never handed over.
    QCOMPARE(QFile::exists(target.printer.outputFileName()), handedOver);
    if (handedOver)
        QCOMPARE(system.titles, QStringList{Caption});
}

void TestPrinting::previewTellsAndKeepsTheDocument_data()
{
    QTest::addColumn<Service>("service");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<QString>("said"); // empty: no message

    // The window closes when the job was taken or queued and stays open after a failure. A queued
    // job is therefore the one row that closes the window and still shows a message.
    QTest::newRow("taken") << Service::Ready << false << QString();
    QTest::newRow("refused at the hand-over") << Service::RefusedAtHandOver << true << "nije primio dokument";
    QTest::newRow("not accepting") << Service::NotAccepting << true << "ne prima poslove ispisa";
    QTest::newRow("service down") << Service::Down << true << "Usluga ispisa nije pokrenuta";
    QTest::newRow("no default printer") << Service::NoDefault << true << "zadani pisač";
    QTest::newRow("stopped printer queues") << Service::Stopped << false << "čeka u redu";
}

void TestPrinting::previewTellsAndKeepsTheDocument()
{
    QFETCH(Service, service);
    QFETCH(bool, staysOpen);
    QFETCH(QString, said);

    test::TempWorkdir dir;
    test::FakePrintSystem system;
    setUp(system, service);
    PdfTarget target(dir.file(QStringLiteral("ispis.pdf")));
    test::ScriptedMessages messages;
    // Allocated with new because the preview deletes itself once it has closed after printing. The
    // QPointer turns null at that moment, and the test reads it to learn whether the window
    // survived.
    auto* w = new PreviewWindow(model(2), Caption, messages);
    QPointer<PreviewWindow> alive(w);
    // Must come before the print action is triggered, so that the job goes to the fake service and
    // the PDF printer.
    w->usePrintSystem(system, &target.printer);
    w->show();
    QSignalSpy printed(w, &PreviewWindow::printed);

    w->findChild<QAction*>("toolPrint")->trigger();
    // No event loop runs inside this test, so a deletion asked for with deleteLater() would stay
    // pending and alive would still be set. This call carries such deletions out now. w may dangle
    // afterwards and is used only behind the check of alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // printed() also counts for a queued job, since that document has left the preview just as a
    // printed one has.
    QCOMPARE(printed.count(), staysOpen ? 0 : 1);
    QCOMPARE(bool(alive), staysOpen);
    if (alive) {
        QVERIFY(w->isVisible());
        QCOMPARE(w->model().pageCount(), 2); // the document is still there to print again
    }
    if (said.isEmpty()) {
        QVERIFY(messages.empty());
    } else {
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QStringLiteral("Kontrola rada"));
        QVERIFY2(messages.last().text.contains(said), qPrintable(messages.last().text));
    }
    // Frees the window in the rows where it stayed open, while the messages, system and target it
    // was given still exist. In the other rows the pointer is null and delete does nothing.
    delete alive.data();
}

void TestPrinting::choiceReachesTheDocumentsPrinter()
{
    test::TempWorkdir dir;
    test::FakePrintSystem system;
    // An entry with default values counts as a ready printer; the Printed result further down
    // depends on that. "Zadani" remains the default, so the choice has something to win against.
    system.printers.insert(QStringLiteral("Ured 2. kat"), {});
    PdfTarget target(dir.file(QStringLiteral("ispis.pdf")));

    // Without a choice: the default printer.
    QCOMPARE(printerInUse(system), QStringLiteral("Zadani"));

    PrinterChoice choice;
    choice.printer = QStringLiteral("Ured 2. kat");
    choice.copies = 2;
    choice.duplex = QPrinter::DuplexLongSide;
    QVERIFY(keepPrinterChoice(choice));
    QCOMPARE(printerInUse(system), choice.printer);

    test::ScriptedMessages messages;
    PreviewWindow w(model(1), Caption, messages);
    w.usePrintSystem(system, &target.printer);
    QCOMPARE(w.printerStatus(), QStringLiteral("Pisač: Ured 2. kat"));

    // The QPrinter passed in only supplies the surface to paint on. The printer that is asked for
    // its state, receives the job and is named in the result comes from the kept choice.
    const PrintResult result = printDocument(model(1), {1}, Caption, system, &target.printer);
    QCOMPARE(int(result.outcome), int(PrintResult::Printed));
    QCOMPARE(result.printer, choice.printer);
    // Exactly one question, and to the chosen printer. Neither printerInUse() nor the preview's
    // status text may add an entry here.
    QCOMPARE(system.statusAsked, QStringList{choice.printer});
    QCOMPARE(system.handedTo, QStringList{choice.printer});
    QCOMPARE(target.printer.copyCount(), 2);
    QCOMPARE(target.printer.docName(), Caption);

    // A chosen printer that has gone is said, not swapped silently for another.
    system.printers.remove(choice.printer);
    // The choice is still kept and "Zadani" still exists, so a silent fallback to the default
    // printer would succeed here and fail the next check.
    const PrintResult gone = printDocument(model(1), {1}, Caption, system, &target.printer);
    QVERIFY(!gone.reachedPrinter());
    QVERIFY2(gone.message.contains(QStringLiteral("Pisač \"Ured 2. kat\" ne postoji")),
             qPrintable(gone.message));
}

void TestPrinting::choiceIsKeptInTheSettingsFile()
{
    test::TempWorkdir dir;
    // With nothing kept yet, reading gives a default PrinterChoice. This must stay ahead of the
    // first keepPrinterChoice() in the test.
    QCOMPARE(keptPrinterChoice(), PrinterChoice{});

    // As the frame keeps it, then as the next run finds it.
    PrinterChoice choice;
    // Letters outside ASCII and a long dash in the name make this a check of the file's text
    // encoding as well. A lossy write would break the comparison after reading back.
    choice.printer = QStringLiteral("Računovodstvo – Čakovec");
    choice.copies = 3;
    choice.collate = false;
    choice.duplex = QPrinter::DuplexShortSide;
    choice.colour = QPrinter::GrayScale;
    QVERIFY(keepPrinterChoice(choice));
    QCOMPARE(keptPrinterChoice(), choice);

    // Other values of the file stay.
    SettingsFile settings;
    settings.update(QStringLiteral("Preserved"), QStringLiteral("godina"), QStringLiteral("2019"));
    // The foreign value has to be in the file before the choice is kept a second time, otherwise
    // nothing would show that keepPrinterChoice() leaves other sections alone.
    QVERIFY(settings.sync());
    choice.copies = 1;
    QVERIFY(keepPrinterChoice(choice));
    // Read through a new SettingsFile, not through the object that wrote the value, so that values
    // held by that object cannot hide a loss.
    QCOMPARE(SettingsFile().fetch(QStringLiteral("Preserved"), QStringLiteral("godina")),
             QStringLiteral("2019"));
    QCOMPARE(keptPrinterChoice(), choice);
}

void TestPrinting::noPageToPrint()
{
    test::TempWorkdir dir;
    test::FakePrintSystem system;
    PdfTarget target(dir.file(QStringLiteral("ispis.pdf")));
    // Page 7 does not exist in a document of two pages, so no page is left to print. The service
    // is ready, which means the failure can come only from the page list, and it has to come
    // before the hand-over.
    const PrintResult result = printDocument(model(2), {7}, Caption, system, &target.printer);
    QVERIFY(!result.reachedPrinter());
    QCOMPARE(result.message, QStringLiteral("Nema strana za ispis."));
    QVERIFY(system.handedTo.isEmpty());
}

QTEST_MAIN(TestPrinting)
#include "test_printing.moc"

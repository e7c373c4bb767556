// kalvion-print: the documents and lists into PDF files by full name and by the part after the
// colon, the usage and the list of documents, an empty pass, bad arguments, unknown and ambiguous
// names, data folders it cannot use, and printing through a print service that is not running
// and through a CUPS server of the test's own.
#include "documents/list_fixture.h"
#include "documents/test_organisation_fixture.h"

#include "data/settings/settings.h"
#include "documents/catalogue.h"
#include "documents/runner/registry.h"

#include "support/private_cups.h"
#include "support/run_program.h"
#include "support/temp_workdir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QtTest>

using namespace kalvion;

namespace {

using Result = test::ProgramResult;

// The default environment is read anew at each call. A test passes its own to send the program to
// another print service, and the flag takes the display settings out of whichever environment was
// given.
Result run(const QStringList& arguments, const QString& folder, bool withoutPlatform = false,
           QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    if (withoutPlatform) {
        // All three go together, so the program can take neither a platform choice nor a display
        // from the session that runs the tests.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    return test::runProgram(QStringLiteral(KALVION_PRINT), arguments, folder, {}, env, 120000);
}

// Gives the page count as text, taken from the output of pdfinfo. The result is empty when the
// output has no such line, so a failed run cannot pass for a page count.
QString pdfPages(const QString& file)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    QProcess p;
    p.start(pdfinfo, {file});
    p.waitForFinished(30000);
    // A line such as "Pages:   2" gives "2", however many blanks stand between.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Gives an empty array when the file cannot be opened, which differs from the hash of an empty
// file.
QByteArray checksum(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestKalvionPrint : public QObject
{
    Q_OBJECT

private slots:
    void pdfOfEveryDocument_data();
    void pdfOfEveryDocument();
    void runsWithoutADisplay();
    void helpShowsTheUsage();
    void listShowsEveryDocument();
    void emptyPassWritesNothing();
    void badArguments_data();
    void badArguments();
    void corruptDatabaseIsReportedAndLeftAlone();
    void folderWithoutData();
    void printServiceNotRunning();
    void onAPrivatePrintServer();
};

// The rows leave out --pdf, because the test adds it with a file in its own folder. Full names and
// the bare part after the colon both occur, so both ways of naming a document reach the same
// lists.
void TestKalvionPrint::pdfOfEveryDocument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("expected"); // a text the PDF holds
    QTest::newRow("declaration") << QStringList{"IspisDeklaracije"} << 2 << "Deklaracija";
    QTest::newRow("decision") << QStringList{"IspisOdluke"} << 1 << "Ivana Horvat, Poljička cesta 35";
    // The name has blanks in it but is one element of the list, so it reaches the program as a
    // single argument.
    QTest::newRow("annex by name") << QStringList{"IspisUgovora", "--naziv", "Jadranka d.o.o. za trgovinu i usluge"} << 1
                                   << "12/2018-A";
    QTest::newRow("certificate") << QStringList{"IspisUvjerenja", "--broj", "2"} << 1 << "Marko Jurić";
    QTest::newRow("with a period") << QStringList{"IspisOdluke", "--od", "01.01.2024", "--do", "31.12.2024"} << 1
                                   << "ODLUKA";
    QTest::newRow("collection list") << QStringList{"PrintGGZB:Kbrojzb"} << 1 << "ISPIS EVIDENCIJE ZBIRKI";
    // The same list as in the row above, asked for without "PrintGGZB:" and checked by a record
    // instead of the heading.
    QTest::newRow("collection list after the colon") << QStringList{"Kbrojzb"} << 1 << "Evidencija kupaca";
    QTest::newRow("trained employees") << QStringList{"Ksradnik"} << 1 << "Marko Jurić";
    // Written in small letters, while the registered name is Kbrojriz.
    QTest::newRow("risks in any case") << QStringList{"kbrojriz"} << 1 << "Požar u arhivi";
    QTest::newRow("incidents") << QStringList{"PrintGGINC:Kbrojinc"} << 1 << "Izgubljeno prijenosno računalo";
    QTest::newRow("processes") << QStringList{"Kbrojpr"} << 1 << "Obračun plaća";
    // The test dates its records 15 March 2024, which lies inside this period and the one in the
    // next row.
    QTest::newRow("consents of a period")
        << QStringList{"PrintGGPRI:Kdatum", "--od", "01.03.2024", "--do", "31.03.2024"} << 1 << "Ana Babić";
    QTest::newRow("requests of a period")
        << QStringList{"PrintGGZAH:Kdatum", "--od", "01.03.2024", "--do", "31.03.2024"} << 1 << "Zahtjev za uvid";
    // No record is dated 2020, yet this list still gives one page with the period in its heading.
    // IspisDeklaracije behaves differently: in emptyPassWritesNothing it has nothing to print and
    // makes no file.
    QTest::newRow("a period without records")
        << QStringList{"PrintGGZAH:Kdatum", "--od", "01.01.2020", "--do", "31.12.2020"} << 1 << "od datuma : 01.01.2020.";
}

void TestKalvionPrint::pdfOfEveryDocument()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, pages);
    QFETCH(QString, expected);
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    // One date serves the records of five registers, so the rows with a period can share the same
    // March limits.
    const qint32 march = test::day(2024, 3, 15);
    QVERIFY(test::addCollection(1, QStringLiteral("Evidencija kupaca"), QStringLiteral("Kupci trgovine")));
    QVERIFY(test::addRisk(1, march, QStringLiteral("Požar u arhivi")));
    QVERIFY(test::addIncident(1, march, QStringLiteral("Izgubljeno prijenosno računalo s podacima kupaca")));
    QVERIFY(test::addProcess(1, march, QStringLiteral("Obračun plaća"), QStringLiteral("Ivana Horvat")));
    QVERIFY(test::addConsent(1, march, QStringLiteral("Ana Babić")));
    QVERIFY(test::addRequest(1, march, 10, QStringLiteral("Marko Jurić")));
    const QString file = dir.file(QStringLiteral("izlaz.pdf"));
    // The file option goes after the row's own arguments, so it also follows options that already
    // carry their values.
    const Result r = run(arguments + QStringList{QStringLiteral("--pdf"), file}, dir.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(QFile::exists(file));
    // The check comes after the exit code and the file have been tested, so a machine without
    // these tools still covers that much and skips only the look inside the PDF.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("poppler-utils (pdfinfo, pdftotext) not installed");
    QCOMPARE(pdfPages(file), QString::number(pages));
    QProcess text;
    // The dash makes pdftotext write to standard output, so no second file is needed.
    text.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {file, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    // Line breaks and runs of blanks become single blanks before the search. A text that the
    // layout splits, such as "Ivana Horvat," and "Poljička cesta 35" on two lines, is still found.
    QVERIFY2(QString::fromUtf8(text.readAllStandardOutput()).simplified().contains(expected), qPrintable(expected));
}

void TestKalvionPrint::runsWithoutADisplay()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    const QString file = dir.file(QStringLiteral("uvjerenje.pdf"));
    // The last argument removes the platform and display variables, so the program has to manage
    // without them by its own means.
    const Result r = run({QStringLiteral("IspisUvjerenja"), QStringLiteral("--broj"), QStringLiteral("1"),
                          QStringLiteral("--pdf"), file},
                         dir.path(), true);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(QFile::exists(file));
}

void TestKalvionPrint::helpShowsTheUsage()
{
    test::TempWorkdir dir;
    const Result r = run({QStringLiteral("--help")}, dir.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(QStringLiteral(
        "Upotreba: kalvion-print DOKUMENT [--broj N] [--naziv TEKST] [--od DD.MM.GGGG --do DD.MM.GGGG] [--pdf DATOTEKA]")));
    QVERIFY(r.out.contains(QStringLiteral("kalvion-print --list")));
    QVERIFY(r.out.contains(QStringLiteral("PrintGGPRI:Kdatum, PrintGGZAH:Kdatum")));
    // Help has to be answered before any data is opened or created.
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("kalvion.db"))));
}

// One document a line with its caption, without reading any data.
void TestKalvionPrint::listShowsEveryDocument()
{
    test::TempWorkdir dir;
    const Result r = run({QStringLiteral("--list")}, dir.path());
    QCOMPARE(r.exitCode, 0);
    // Empty parts are dropped, so the line feed at the end does not count as a document.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The test fills a registry of its own with the same documents and compares the counts. A
    // newly registered document is thereby expected in the output, even if the list of texts below
    // does not mention it.
    DocumentRegistry known;
    registerAllDocuments(known);
    QCOMPARE(lines.size(), known.names().size());
    const QStringList expected = {"IspisDeklaracije Ispis deklaracije", "IspisUvjerenja Ispis uvjerenja",
                                  "PrintGGZB:Kbrojzb Ispis liste zbirki", "PrintGGRAD:Ksradnik Ispis radnika",
                                  "PrintGGRIZ:Kbrojriz Ispis rizika", "PrintGGPRI:Kdatum Ispis privola",
                                  "PrintGGZAH:Kdatum Ispis zahtjeva", "PrintGGINC:Kbrojinc Ispis liste incidenata",
                                  "PrintGGPR:Kbrojpr Ispis liste procesa",
                                  "PrintGGPU:Kbrojpu Ispis liste procjena učinka",
                                  "PrintGGPU:IspisProcjeneUcinka Ispis procjene učinka"};
    // The padding between name and caption shrinks to one blank, so the expected texts do not
    // depend on the column width.
    QStringList simplified;
    for (const QString& line : lines)
        simplified.append(line.simplified());
    for (const QString& e : expected)
        QVERIFY2(simplified.contains(e), qPrintable(e));
    // The captions start in one column.
    const qsizetype column = lines.first().indexOf(QStringLiteral("Ispis deklaracije"));
    // The blank after "Ispis" matters: it matches the caption but not a name such as
    // IspisDeklaracije. A line without such a caption gives -1 and fails.
    for (const QString& line : lines)
        QCOMPARE(line.indexOf(QStringLiteral("Ispis ")), column);
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("kalvion.db"))));
}

void TestKalvionPrint::emptyPassWritesNothing()
{
    test::TempWorkdir dir;
    // The organisation alone is added, without the sample data the other tests use, so the
    // declaration has no records to print.
    QVERIFY(test::addOrganisation());
    const QString file = dir.file(QStringLiteral("prazno.pdf"));
    const Result r = run({QStringLiteral("IspisDeklaracije"), QStringLiteral("--pdf"), file}, dir.path());
    QVERIFY(r.exitCode != 0);
    QVERIFY2(r.err.contains(QStringLiteral("Nema zapisa za taj proces.")), qPrintable(r.err));
    // The file must not appear even as an empty PDF, because the refusal comes with nothing to
    // write.
    QVERIFY(!QFile::exists(file));
}

// Each row gives a part of the expected message. Where the row has no --pdf, the test appends one,
// which makes a refusal follow from the row's own arguments and not from a missing printer.
void TestKalvionPrint::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown document") << QStringList{"IspisNepostojeci"} << "Nepoznat dokument \"IspisNepostojeci\"";
    QTest::newRow("no document") << QStringList{} << "Nije zadan dokument.";
    QTest::newRow("two documents") << QStringList{"IspisOdluke", "IspisUgovora"} << "Višak argumenata";
    QTest::newRow("number not a number") << QStringList{"IspisUvjerenja", "--broj", "dva"} << "Broj \"dva\" nije ispravan";
    QTest::newRow("number zero") << QStringList{"IspisUvjerenja", "--broj", "0"} << "nije ispravan";
    // 4294967296 is one more than the largest unsigned 32-bit number, so it must be refused and
    // not wrap round to 0.
    QTest::newRow("number too large") << QStringList{"IspisUvjerenja", "--broj", "4294967296"} << "nije ispravan";
    QTest::newRow("negative number") << QStringList{"IspisUvjerenja", "--broj", "-3"} << "nije ispravan";
    // The form of the date is right but February has no 31st day; the message names the option as
    // well as the value.
    QTest::newRow("bad date") << QStringList{"IspisOdluke", "--od", "31.02.2024"} << "Datum \"31.02.2024\" uz --od";
    QTest::newRow("date as text") << QStringList{"IspisOdluke", "--do", "sutra"} << "nije ispravan";
    // The start is one day after the end.
    QTest::newRow("period backwards") << QStringList{"IspisOdluke", "--od", "02.01.2024", "--do", "01.01.2024"}
                                      << "Početak razdoblja";
    // The test appends --pdf and a file name here, so --broj is followed by another option. The
    // expected message shows that "--pdf" is not taken as its value.
    QTest::newRow("missing value") << QStringList{"IspisUvjerenja", "--broj"} << "Opciji --broj nedostaje vrijednost.";
    // This row brings its own --pdf as the last argument, so the test must not append another,
    // which would hide the missing value.
    QTest::newRow("missing file name") << QStringList{"IspisOdluke", "--pdf"} << "Opciji --pdf nedostaje vrijednost.";
    QTest::newRow("unknown option") << QStringList{"IspisOdluke", "--boja", "crna"} << "Nepoznata opcija \"--boja\"";
    // The option itself is known but belongs to other documents; the message points to the one
    // that fits. The next row is the reverse case.
    QTest::newRow("number for a name") << QStringList{"IspisOdluke", "--broj", "1"} << "--naziv";
    QTest::newRow("name for a number") << QStringList{"IspisUvjerenja", "--naziv", "Ana"} << "--broj";
    QTest::newRow("certificate without number") << QStringList{"IspisUvjerenja"} << "treba broj zapisa";
    // The part after the colon belongs to two documents, so the program does not pick one but
    // lists both full names.
    QTest::newRow("part of two names") << QStringList{"Kdatum"}
                                       << "zadajte puni naziv: PrintGGPRI:Kdatum, PrintGGZAH:Kdatum.";
    // "Kbroj" is just the beginning of several names and not a whole part after the colon, so it
    // is unknown. The message offers the five names that fit.
    QTest::newRow("unknown, with the names that fit")
        << QStringList{"Kbroj"} << "Dokumenti: PrintGGZB:Kbrojzb, PrintGGRIZ:Kbrojriz, PrintGGINC:Kbrojinc, PrintGGPR:Kbrojpr, PrintGGPU:Kbrojpu.";
    QTest::newRow("number for a list") << QStringList{"Kbrojzb", "--broj", "1"} << "ne prima --broj";
    // No end is given, so the period ends on a 31 December, and a start in 2999 lies after it.
    QTest::newRow("start after the default end") << QStringList{"PrintGGPRI:Kdatum", "--od", "01.01.2999"}
                                                 << "Bez --do razdoblje završava 31.12.";
}

void TestKalvionPrint::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    const QString file = dir.file(QStringLiteral("izlaz.pdf"));
    const bool hasPdf = arguments.contains(QStringLiteral("--pdf"));
    const Result r = run(hasPdf ? arguments : arguments + QStringList{QStringLiteral("--pdf"), file}, dir.path());
    QVERIFY(r.exitCode != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Whatever the mistake, the message also tells the user where the usage can be read.
    QVERIFY(r.err.contains(QStringLiteral("kalvion-print --help")));
    QVERIFY(!QFile::exists(file));
}

void TestKalvionPrint::corruptDatabaseIsReportedAndLeftAlone()
{
    test::TempWorkdir dir;
    const QString db = dir.file(QStringLiteral("kalvion.db"));
    {
        // The inner block closes the file, so its whole content is on disk before the checksum is
        // taken and the program starts.
        QFile f(db);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Ovo nije baza podataka, nego obična tekstualna datoteka.\n").repeated(100));
    }
    // Taken before the run, so the last check can show that the program neither repaired nor
    // replaced the file.
    const QByteArray before = checksum(db);
    const QString file = dir.file(QStringLiteral("izlaz.pdf"));
    const Result r = run({QStringLiteral("IspisDeklaracije"), QStringLiteral("--pdf"), file}, dir.path());
    QVERIFY(r.exitCode != 0);
    QVERIFY2(r.err.contains(QStringLiteral("se ne mogu otvoriti")), qPrintable(r.err));
    // The fatal open message is printed without the message box's "Press OK" ending.
    QVERIFY2(r.err.contains(QStringLiteral("ne može biti otvorena")), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QStringLiteral("Press OK")), qPrintable(r.err));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(checksum(db), before);
}

void TestKalvionPrint::folderWithoutData()
{
    test::TempWorkdir dir;
    const QString file = dir.file(QStringLiteral("izlaz.pdf"));
    const Result r = run({QStringLiteral("IspisDeklaracije"), QStringLiteral("--pdf"), file}, dir.path());
    QVERIFY(r.exitCode != 0);
    QVERIFY2(r.err.contains(QStringLiteral("nema podataka programa Kalvion")), qPrintable(r.err));
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("kalvion.db")))); // nothing made on the way
}

void TestKalvionPrint::printServiceNotRunning()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The path is inside the new folder, where no socket was made, so the connection fails at once
    // whatever print service the machine itself runs.
    env.insert(QStringLiteral("CUPS_SERVER"), dir.file(QStringLiteral("nobody-listens.sock")));
    // No --pdf is given, so the document has to go to a printer.
    const Result r = run({QStringLiteral("IspisOdluke")}, dir.path(), false, env);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Usluga ispisa nije pokrenuta")), qPrintable(r.err));
    // Nothing may be reported as sent.
    QVERIFY(r.out.isEmpty());
}

// The steps build on each other: jobs stay on the server, and from the second step on the chosen
// printer is "Ured". Its queue is then made to refuse jobs, to accept them again and finally to
// stop.
void TestKalvionPrint::onAPrivatePrintServer()
{
    test::PrivateCups cups;
    // The reason for skipping comes from the server object, so the test report shows what the
    // machine lacks.
    if (!cups.usable())
        QSKIP(qPrintable(cups.why()));
    QVERIFY(cups.addQueue(QStringLiteral("Zadani"), true));
    QVERIFY(cups.addQueue(QStringLiteral("Ured")));
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    const QStringList declaration{QStringLiteral("IspisDeklaracije")};

    // On the default printer, as the job "Ispis deklaracije".
    Result r = run(declaration, dir.path(), false, cups.environment());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("2 str. poslano na pisač Zadani")), qPrintable(r.out + r.err));
    QString jobs;
    // With "-W all" lpstat lists finished jobs too, so the check does not depend on how fast the
    // job is printed.
    QVERIFY(cups.run(QStringLiteral("lpstat"), {"-W", "all", "-o", "Zadani"}, &jobs));
    // Job names have the form "Zadani-1", and exactly one means that the document was not sent
    // twice.
    QCOMPARE(jobs.count(QStringLiteral("Zadani-")), 1);

    // On the printer chosen in the program (NIVASK.INI).
    {
        SettingsFile settings;
        settings.update(QStringLiteral("Printer"), QStringLiteral("name"), QStringLiteral("Ured"));
        // The settings must be on disk before the next run, because the program reads them in a
        // process of its own.
        QVERIFY(settings.sync());
    }
    r = run(declaration, dir.path(), false, cups.environment());
    QCOMPARE(r.exitCode, 0);
    // "Zadani" is still the default on the server, so this shows that the program's own choice
    // comes first.
    QVERIFY2(r.out.contains(QStringLiteral("poslano na pisač Ured")), qPrintable(r.out + r.err));
    QVERIFY(cups.run(QStringLiteral("lpstat"), {"-W", "all", "-o", "Ured"}, &jobs));
    QCOMPARE(jobs.count(QStringLiteral("Ured-")), 1);

    // A printer that refuses jobs: said, exit status 1, nothing reported as sent.
    QVERIFY(cups.run(QStringLiteral("cupsreject"), {"-r", "Pisač je na servisu", "Ured"}));
    r = run(declaration, dir.path(), false, cups.environment());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Pisač \"Ured\" ne prima poslove ispisa")), qPrintable(r.err));
    // The reason given to cupsreject has to reach the user along with the refusal.
    QVERIFY2(r.err.contains(QStringLiteral("Pisač je na servisu")), qPrintable(r.err));
    QVERIFY2(!r.out.contains(QStringLiteral("poslano")), qPrintable(r.out));

    // A stopped printer queues the job: said, and not a failure.
    QVERIFY(cups.run(QStringLiteral("cupsaccept"), {"Ured"}));
    // A disabled queue still accepts jobs but does not print them, which is why it was first told
    // to accept again.
    QVERIFY(cups.run(QStringLiteral("cupsdisable"), {"-r", "Nema papira", "Ured"}));
    r = run(declaration, dir.path(), false, cups.environment());
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("čeka u redu")), qPrintable(r.out + r.err));
    // Without "-W all" lpstat lists unfinished jobs, so the new job must be waiting here; the one
    // printed earlier does not count.
    QVERIFY(cups.run(QStringLiteral("lpstat"), {"-o", "Ured"}, &jobs));
    QVERIFY2(jobs.contains(QStringLiteral("Ured-")), qPrintable(jobs));
}

QTEST_MAIN(TestKalvionPrint)
#include "test_kalvion_print.moc"

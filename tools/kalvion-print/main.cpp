// kalvion-print: prints a document of the program without windows, from the data in the current
// folder, on the default printer or into a PDF file. See options.cpp for the usage.
#include "document_names.h"
#include "options.h"
#include "program_setup.h"

#include "common/console.h"

#include "data/program/program_version.h"
#include "data/program/qt_translation.h"
#include "data/records/context.h"
#include "documents/engine/fonts.h"
#include "documents/engine/renderer.h"
#include "documents/runner/program_values.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"
#include "documents/ui/printing.h"
#include "platform/print_system.h"

#include <QDir>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>

using namespace kalvion;
using namespace kalvion::print;

namespace {

// BadUsage is for a command line that cannot be carried out as typed; Failure is for a run that
// started from a valid one, including a document that has no records.
enum Exit { Success = 0, Failure = 1, BadUsage = 2 };

void printError(const QString& text)
{
    console::writeLine(stderr, text);
}

// Returns the exit code so that main can print the error and leave in one statement.
int usageError(const QString& error)
{
    printError(QStringLiteral("kalvion-print: ") + error);
    printError(QStringLiteral("Za opis upotrebe: kalvion-print --help"));
    return BadUsage;
}

int failure(const QString& error)
{
    printError(QStringLiteral("kalvion-print: ") + error);
    return Failure;
}

// Qt's own notes (font and path set-up) are not for the user of a command-line tool; its
// errors still are.
void qtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug, info and warning messages are dropped here. After a fatal one Qt still ends the
    // program once this handler returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        printError(message);
}

void printOut(const QString& text)
{
    console::writeText(stdout, text);
}

// Every document with its caption, one a line, the captions in one column.
QString documentList()
{
    const QStringList names = documentRegistry().names();
    // The longest name sets the column: if it has 20 characters, every name is padded to 22 and
    // the captions start right after that.
    qsizetype width = 0;
    for (const QString& name : names)
        width = std::max(width, name.size());
    QString out;
    for (const QString& name : names)
        out += name.leftJustified(width + 2) + documentRegistry().find(name).caption + QLatin1Char('\n');
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // Headless unless the caller chose a platform.
    qInstallMessageHandler(qtMessages);
    // Has to be set before the QGuiApplication is constructed, because its constructor loads the
    // platform plugin. A variable that is set but empty counts as not chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installQtTranslation(app);

    // Taken from the application and not from argv, so options that Qt handles itself are already
    // removed; mid(1) drops the program's name.
    const ParseResult parsed = parseArguments(app.arguments().mid(1));
    if (!parsed.options)
        return usageError(parsed.error);
    const Options& options = *parsed.options;
    // Help and version are answered before documents are registered, so they need neither data nor
    // a printer.
    if (options.help) {
        printOut(usage());
        return Success;
    }
    if (options.version) {
        printOut(versionLine(QStringLiteral("kalvion-print")) + QLatin1Char('\n'));
        return Success;
    }

    // Registration comes before the list and before matchDocument, since both read their names
    // from the registry.
    installFontSubstitutions();
    registerDocuments();
    if (options.list) {
        printOut(documentList());
        return Success;
    }
    const DocumentMatch match = matchDocument(options.document, documentRegistry().names());
    const QString fitting = match.fitting.join(QStringLiteral(", "));
    // Tested before the empty name, because an ambiguous match has an empty name too and would
    // otherwise be reported as unknown.
    if (match.ambiguous)
        return usageError(QStringLiteral("Naziv \"%1\" ima više dokumenata; zadajte puni naziv: %2.")
                              .arg(options.document, fitting));
    // Both texts go into one arg call, so a "%2" inside the typed name is not taken for a marker.
    if (match.name.isEmpty())
        return usageError(QStringLiteral("Nepoznat dokument \"%1\". Dokumenti: %2.").arg(options.document, fitting));
    const DocumentInfo info = documentRegistry().find(match.name);

    // The document's hand-over value: a name (the organisation documents) or a record number.
    const QString handOver = info.handOver.value(0);
    const bool byName = handOver == QLatin1String("IspisNazivPOD");
    // These four checks settle which option fits the document. One without a hand-over value takes
    // neither, one handed a name refuses --broj, and any other refuses --naziv and requires
    // --broj. A missing --naziv passes, as the first organisation stands in for it.
    if (handOver.isEmpty() && (options.number || options.name))
        return usageError(QStringLiteral("Dokument %1 ne prima --broj ni --naziv.").arg(info.name));
    if (!handOver.isEmpty() && byName && options.number)
        return usageError(QStringLiteral("Dokument %1 se zadaje nazivom organizacije (--naziv), ne brojem.").arg(info.name));
    if (!handOver.isEmpty() && !byName && options.name)
        return usageError(QStringLiteral("Dokument %1 se zadaje brojem zapisa (--broj), ne nazivom.").arg(info.name));
    if (!handOver.isEmpty() && !byName && !options.number)
        return usageError(QStringLiteral("Dokument %1 treba broj zapisa: --broj N.").arg(info.name));

    // Without a printer to print on nothing is prepared: say so at once.
    platform::PrintSystem& printSystem = systemPrintSystem();
    // With --pdf no printer is looked for, so a PDF can be made on a machine that has none.
    if (options.pdf.isEmpty() && printerInUse(printSystem).isEmpty()) {
        if (!printSystem.running())
            return failure(QStringLiteral("Usluga ispisa nije pokrenuta. Pokrenite uslugu ispisa (CUPS) ili zadajte "
                                          "--pdf DATOTEKA."));
        return failure(QStringLiteral("Nije postavljen zadani pisač. Postavite ga u sustavu ili zadajte --pdf DATOTEKA."));
    }

    console::ConsoleMessages messages(console::ConsoleMessages::Titles::FatalOnly);
    // The store the settings choose: kalvion.db here, or the server [Baza] or KALVION_BAZA names.
    const store::Location location = store::chosenLocation();
    QString firstOrganisation;
    QString error;
    // Has to run before the hand-over value is set, because it supplies the first organisation's
    // name used as the fallback there.
    if (!loadProgramValues(messages, location, options, firstOrganisation, error))
        return failure(error);

    // The number can be read without a test: a document that needs one was turned away above if
    // --broj was missing. The fallback name stays empty when no organisation record was found.
    if (byName)
        setProgramValue(handOver, options.name.value_or(firstOrganisation));
    else if (!handOver.isEmpty())
        setProgramValue(handOver, *options.number);

    RunOutcome outcome = DocumentRunner::run(info, messages, location);
    // Only Model goes on to the output below; every other result ends the program with Failure.
    switch (outcome.result) {
    case RunResult::Model:
        break;
    case RunResult::NoRecords:
        // The runner has said so ("Nema zapisa za taj proces.").
        return Failure;
    case RunResult::Cancelled:
    case RunResult::Failed:
        return failure(QStringLiteral("Dokument %1 nije ispisan.").arg(info.name));
    }

    // A reference into outcome, which therefore has to live until the output is finished.
    const PageModel& model = outcome.model;
    if (!options.pdf.isEmpty()) {
        if (!writePdf(model, options.pdf, 1, -1, &error))
            return failure(QStringLiteral("Datoteka %1 nije snimljena: %2").arg(QDir::toNativeSeparators(options.pdf), error));
        // The path is filled in last, so a percent sign followed by a digit in a file name is not
        // replaced by a later arg call.
        printOut(QStringLiteral("%1: %2 str. snimljeno u %3\n")
                     .arg(info.name)
                     .arg(model.pageCount())
                     .arg(QDir::toNativeSeparators(options.pdf)));
        return Success;
    }
    const PrintResult printed = printDocument(model, pageRange(model), info.caption, printSystem);
    // The message marks its line breaks with bars, which become real ones for the console.
    if (!printed.reachedPrinter())
        return failure(QString(printed.message).replace(QLatin1Char('|'), QLatin1Char('\n')));
    printOut(QStringLiteral("%1: %2 str. poslano na pisač %3\n").arg(info.name).arg(model.pageCount()).arg(printed.printer));
    // A queued job still counts as success; its message follows the line about the printed pages
    // on standard output.
    if (printed.outcome == PrintResult::Queued)
        printOut(QString(printed.message).replace(QLatin1Char('|'), QLatin1Char('\n')) + QLatin1Char('\n'));
    return Success;
}

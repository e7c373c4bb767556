/*
 * Takes a page model through to a print job and turns each outcome into a result with a message
 * for the user. The path is: find the printer, ask the service whether it can take a job, set up
 * the QPrinter, paint, then ask the service what became of the job. A failure at one step ends the
 * path there, so nothing is painted for a printer that was refused. printOn() is the painting step
 * alone and can be used without the service.
 */
#include "printing.h"

#include "data/program/log_categories.h"
#include "documents/engine/renderer.h"
#include "platform/print_system.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QThreadStorage>
#include <memory>
#include <optional>

namespace kalvion {

namespace {

using platform::JobCheck;
using platform::PrinterStatus;

const QString ServiceDown =
    QStringLiteral("Usluga ispisa nije pokrenuta, dokument nije ispisan.|Pokrenite uslugu "
                   "ispisa (CUPS) i ponovite ispis.");
const QString NoDefault =
    QStringLiteral("Nije postavljen zadani pisač. Postavite zadani pisač u postavkama "
                   "sustava ili izaberite pisač u \"Postavke pisača\" i ponovite ispis.");

// "|Razlog: ..." when the print service gave one.
QString becauseOf(const QString& reason)
{
    return reason.isEmpty() ? QString() : QStringLiteral("|Razlog: %1").arg(reason);
}

PrintResult failed(const QString& printer, const QString& message)
{
    return {PrintResult::Failed, printer, 0, message};
}

// Whether `printer` can take a job now; the failure when it cannot.
std::optional<PrintResult> refusal(const QString& printer, const PrinterStatus& status)
{
    // A stopped printer is let through here because its job can wait; submitDocument() reports it
    // as queued afterwards if the service says so.
    switch (status.condition) {
    case PrinterStatus::Ready:
    case PrinterStatus::Stopped: // takes the job and queues it
        return std::nullopt;
    case PrinterStatus::ServiceDown:
        return failed(printer, ServiceDown);
    case PrinterStatus::Missing:
        return failed(printer,
                      QStringLiteral("Pisač \"%1\" ne postoji u sustavu, dokument nije ispisan.|Izaberite "
                                     "drugi pisač u \"Postavke pisača\" i ponovite ispis.")
                          .arg(printer));
    // Both texts go in through one arg() call, so a percent sign in the printer's name is not
    // taken for a place marker.
    case PrinterStatus::NotAccepting:
        return failed(printer,
                      QStringLiteral("Pisač \"%1\" ne prima poslove ispisa, dokument nije ispisan.%2")
                          .arg(printer, becauseOf(status.reason)));
    }
    return std::nullopt;
}

} // namespace

platform::PrintSystem& systemPrintSystem()
{
    // The thread storage owns the released object and deletes it when its thread ends, so the
    // returned reference must not be passed to another thread or kept beyond that.
    static QThreadStorage<platform::PrintSystem*> perThread;
    if (!perThread.hasLocalData())
        perThread.setLocalData(platform::systemPrintSystem().release());
    return *perThread.localData();
}

QString printerInUse(platform::PrintSystem& system)
{
    // The settings are read again at each call, so a newly kept choice counts without a restart.
    const QString chosen = keptPrinterChoice().printer;
    return chosen.isEmpty() ? system.defaultPrinter() : chosen;
}

bool printOn(QPrinter& printer, const PageModel& model, const QList<int>& pages, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Pages outside the model are dropped, and the order and repeats of the rest are kept: for a
    // model of 3 pages, 0, 2, 2, 5 becomes 2, 2.
    QList<int> valid;
    for (int p : pages)
        if (p >= 1 && p <= model.pageCount())
            valid.append(p);
    if (valid.isEmpty())
        return fail(QStringLiteral("Nema strana za ispis."));
    // A name set by the caller stays, such as the job title from submitDocument(); the model's
    // name only fills a gap.
    if (printer.docName().isEmpty())
        printer.setDocName(model.name);
    printer.setFullPage(true);
    if (!paintPages(printer, model, valid))
        return fail(QStringLiteral("Ispis na pisač \"%1\" nije uspio.").arg(printer.printerName()));
    return true;
}

namespace {

PrintResult submitDocument(const PageModel& model, const QList<int>& pages, const QString& title,
                           platform::PrintSystem& system, QPrinter* target)
{
    const PrinterChoice choice = keptPrinterChoice();
    const QString printer = choice.printer.isEmpty() ? system.defaultPrinter() : choice.printer;
    // An empty name can mean that no default is set or that the service could not be asked, so
    // running() decides which advice the user gets.
    if (printer.isEmpty())
        return failed(printer, system.running() ? NoDefault : ServiceDown);
    if (auto refused = refusal(printer, system.status(printer)))
        return *refused;

    // Owns the printer made here until the function returns; a target passed in stays the
    // caller's.
    std::unique_ptr<QPrinter> own;
    if (!target) {
        own = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(printer), QPrinter::HighResolution);
        target = own.get();
    }
    // The kept choice may have no printer name, and applyTo() would then leave the target's own
    // printer. Filling in the resolved name makes the target match the printer whose status was
    // checked.
    PrinterChoice used = choice;
    used.printer = printer;
    used.applyTo(*target);
    // The same title names the job on the printer and is given to submitted() for the check, so
    // the two must not differ.
    const QString jobTitle = title.isEmpty() ? model.name : title;
    target->setDocName(jobTitle);

    // The mark has to be taken before painting, because submitted() gets it to check the job that
    // follows.
    const qint64 mark = system.beforeSubmission(printer);
    QString error;
    // A painting failure returns before submitted() is called, and printOn() has already put the
    // reason in words for the user.
    if (!printOn(*target, model, pages, &error))
        return failed(printer, error);
    const JobCheck check = system.submitted(printer, jobTitle, mark);
    switch (check.outcome) {
    case JobCheck::NotTaken:
        return failed(printer, QStringLiteral("Pisač \"%1\" nije primio dokument, dokument nije ispisan.%2")
                                   .arg(printer, becauseOf(check.reason)));
    case JobCheck::Queued:
        return {PrintResult::Queued, printer, check.job,
                QStringLiteral(
                    "Dokument je poslan na pisač \"%1\", ali pisač je zaustavljen: dokument čeka u redu "
                    "za ispis i ispisat će se kad se pisač ponovno pokrene.%2")
                    .arg(printer, becauseOf(check.reason))};
    // A job that was taken needs no message, so the result below carries only the printer and the
    // job number.
    case JobCheck::Taken:
        break;
    }
    return {PrintResult::Printed, printer, check.job, {}};
}

} // namespace

PrintResult printDocument(const PageModel& model, const QList<int>& pages, const QString& title,
                          platform::PrintSystem& system, QPrinter* target)
{
    PrintResult result = submitDocument(model, pages, title, system, target);
    // The document's procedure and the printer only: the job's title may name a person.
    if (!result.reachedPrinter())
        qCWarning(logPrinting).noquote() << "ispis nije uspio:" << model.name << "pisač" << result.printer;
    return result;
}

} // namespace kalvion

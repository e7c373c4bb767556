// Printing a page model on the system's printer (CUPS on Linux): the chosen pages, A4 portrait
// without margins, drawn by the engine's renderer, on the printer chosen in "Postavke pisača"
// or else the default printer. The print service is asked before the hand-over whether the
// printer can take the job and after it whether it did: a job that did not reach the printer is
// a failure, never reported as printed.
#pragma once

#include "printer_choice.h"

#include "documents/engine/page_model.h"

#include <QList>
#include <QString>

class QPrinter;

namespace kalvion {

namespace platform {
class PrintSystem;
}

// The system's print service, one per thread (the service keeps its answers per thread).
platform::PrintSystem& systemPrintSystem();

// The printer documents print on now: the kept choice, else the default printer; empty when
// neither is set.
QString printerInUse(platform::PrintSystem& system);

struct PrintResult
{
    enum Outcome {
        Printed, // the printer took the job
        Queued,  // the printer took the job but holds it (a stopped printer): not a failure
        Failed,  // nothing reached the printer
    };
    Outcome outcome = Failed;
    QString printer;
    int job = 0;     // the print service's job number; 0 when unknown
    QString message; // for the user: why it failed, or that the job waits in the queue

    bool reachedPrinter() const { return outcome != Failed; }
};

// Prints `pages` (numbers from 1) of `model` as the job `title` (the document's caption) on the
// printer in use. `target`: the printer to paint on instead of one made for the printer in use
// (tests paint into a PDF file); the choice is applied to it all the same.
PrintResult printDocument(const PageModel& model, const QList<int>& pages, const QString& title,
                          platform::PrintSystem& system, QPrinter* target = nullptr);

// Paints `pages` on a printer as it is set up (also a printer set to PDF output), without asking
// the print service. False, with `error` set to a message for the user, when there is no page to
// print or the printer cannot be painted on.
bool printOn(QPrinter& printer, const PageModel& model, const QList<int>& pages, QString* error = nullptr);

} // namespace kalvion

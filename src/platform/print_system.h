// The system's print service, as far as the program asks it: is the service running, which
// printer is the default, can a printer take a job now, and did it take the job just handed to
// it. The painting itself goes through Qt; this is the check around it. Calls of the print
// service (libcups) live only behind this interface.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

namespace kalvion::platform {

// A printer as the print service sees it.
struct PrinterStatus
{
    enum Condition {
        Ready,        // takes jobs and prints them
        Stopped,      // takes jobs but holds them in its queue
        NotAccepting, // refuses new jobs
        Missing,      // the service knows no printer of that name
        ServiceDown,  // the print service does not answer
    };
    Condition condition = Ready;
    QString reason; // the service's own words on the printer's state, when it gives any
};

// What became of a job handed to a printer.
struct JobCheck
{
    enum Outcome {
        Taken,    // in the queue or printed
        Queued,   // taken, but held in the queue (a stopped printer, a held job)
        NotTaken, // the service refused it or dropped it
    };
    Outcome outcome = Taken;
    int job = 0;    // the service's job number; 0 when unknown
    QString reason; // why it was refused or held, in the service's words
};

class PrintSystem
{
public:
    virtual ~PrintSystem() = default;

    // False when the print service does not answer at all.
    virtual bool running() = 0;
    // The default printer's name; empty when none is set or the service does not answer.
    virtual QString defaultPrinter() = 0;
    virtual PrinterStatus status(const QString& printer) = 0;

    // Called just before a document is handed to `printer`; the mark it returns goes to
    // submitted(), called right after the hand-over, on the same thread, with the job's title.
    virtual qint64 beforeSubmission(const QString& printer) = 0;
    virtual JobCheck submitted(const QString& printer, const QString& title, qint64 mark) = 0;
};

// The system's print service: CUPS where the program is built with it. Elsewhere the service
// cannot tell: every printer counts as ready and every job handed over as taken, so that the
// painter's own result decides.
std::unique_ptr<PrintSystem> systemPrintSystem();

} // namespace kalvion::platform

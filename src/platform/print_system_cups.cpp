// The print service through libcups (the library Qt's own CUPS support prints with). Qt hands
// the document over with the calling thread's default connection and drops the answer; libcups
// keeps the last answer per thread, so submitted() reads it before asking anything else, and
// then looks for the job in the printer's queue.
#include "print_system.h"

#ifdef KALVION_HAVE_CUPS

#include <cups/cups.h>

#include <QByteArray>
#include <algorithm>

namespace kalvion::platform {

namespace {

// How long a check of the service may wait for it to answer.
constexpr int ConnectTimeoutMs = 3000;

// "name/instance" (an instance of lpoptions) prints on the queue "name".
QByteArray queueName(const QString& printer)
{
    return printer.section(QLatin1Char('/'), 0, 0).toUtf8();
}

QString lastErrorText()
{
    return QString::fromUtf8(cupsLastErrorString()).trimmed();
}

bool refused(ipp_status_t status)
{
    return status >= IPP_STATUS_ERROR_BAD_REQUEST;
}

// The printer's attributes, asked of the queue and, when it is no printer, of the class.
ipp_t* printerAttributes(const QByteArray& queue)
{
    static const char* const wanted[] = {"printer-state", "printer-state-message",
                                         "printer-is-accepting-jobs"};
    for (const char* kind : {"/printers/", "/classes/"}) {
        // The name is encoded into the URI, never read as part of it.
        const QByteArray resource = kind + queue;
        char uri[HTTP_MAX_URI];
        httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                        resource.constData());
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      int(sizeof wanted / sizeof *wanted), nullptr, wanted);
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        if (response && !refused(ippGetStatusCode(response)))
            return response;
        ippDelete(response);
        if (cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
            return nullptr;
    }
    return nullptr;
}

class CupsPrintSystem final : public PrintSystem
{
public:
    bool running() override
    {
        http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                    ConnectTimeoutMs, nullptr);
        if (!http)
            return false;
        httpClose(http);
        return true;
    }

    QString defaultPrinter() override
    {
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        QString name;
        if (const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests)) {
            name = QString::fromUtf8(dest->name);
            if (dest->instance)
                name += QLatin1Char('/') + QString::fromUtf8(dest->instance);
        }
        cupsFreeDests(count, dests);
        return name;
    }

    PrinterStatus status(const QString& printer) override
    {
        ipp_t* response = printerAttributes(queueName(printer));
        if (!response) {
            const ipp_status_t error = cupsLastError();
            if (error == IPP_STATUS_ERROR_NOT_FOUND)
                return {PrinterStatus::Missing, {}};
            if (error == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || !running())
                return {PrinterStatus::ServiceDown, lastErrorText()};
            // The service answered, but not about the printer: let the hand-over tell.
            return {PrinterStatus::Ready, lastErrorText()};
        }
        PrinterStatus result;
        if (ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            result.reason = QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed();
        ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
        ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
        if (accepting && !ippGetBoolean(accepting, 0))
            result.condition = PrinterStatus::NotAccepting;
        else if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
            result.condition = PrinterStatus::Stopped;
        ippDelete(response);
        return result;
    }

    qint64 beforeSubmission(const QString&) override
    {
        // Job numbers run across every queue of the service: the highest so far is the mark.
        // The request also leaves a fresh answer behind, so that a stale error cannot be taken
        // for the hand-over's.
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        int highest = 0;
        for (int i = 0; i < count; ++i)
            highest = std::max(highest, jobs[i].id);
        cupsFreeJobs(count, jobs);
        return highest;
    }

    JobCheck submitted(const QString& printer, const QString& title, qint64 mark) override
    {
        // First, before any other request replaces it: the answer to the hand-over.
        const ipp_status_t handOver = cupsLastError();
        const QString handOverText = lastErrorText();

        const QByteArray queue = queueName(printer);
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 0, CUPS_WHICHJOBS_ALL);
        const cups_job_t* found = nullptr;
        for (int i = 0; i < count; ++i) {
            const cups_job_t& job = jobs[i];
            if (job.id > mark && QString::fromUtf8(job.title) == title && (!found || job.id > found->id))
                found = &job;
        }
        JobCheck check;
        if (!found) {
            // No job: refused, unless the service keeps no history and the job is done already.
            if (refused(handOver))
                check = {JobCheck::NotTaken, 0, handOverText};
        } else if (found->state == IPP_JSTATE_ABORTED || found->state == IPP_JSTATE_CANCELED) {
            check = {JobCheck::NotTaken, found->id, refused(handOver) ? handOverText : QString()};
        } else {
            check.job = found->id;
            if (found->state == IPP_JSTATE_HELD || found->state == IPP_JSTATE_STOPPED)
                check.outcome = JobCheck::Queued;
        }
        cupsFreeJobs(count, jobs);

        if (check.outcome == JobCheck::Taken || check.outcome == JobCheck::Queued) {
            const PrinterStatus now = status(printer);
            if (now.condition == PrinterStatus::Stopped) {
                check.outcome = JobCheck::Queued;
                check.reason = now.reason;
            }
        } else if (check.reason.isEmpty()) {
            check.reason = status(printer).reason;
        }
        return check;
    }
};

} // namespace

std::unique_ptr<PrintSystem> cupsPrintSystem()
{
    return std::make_unique<CupsPrintSystem>();
}

} // namespace kalvion::platform

#endif

// A print service for tests: printers and their states as the test sets them, an answer for the
// next hand-over, and a record of what was asked. Nothing reaches a real printer.
#pragma once

#include "platform/print_system.h"

#include <QHash>
#include <QStringList>

namespace kalvion::test {

class FakePrintSystem final : public platform::PrintSystem
{
public:
    bool serviceRunning = true;
    QString defaultName = QStringLiteral("Zadani");
    QHash<QString, platform::PrinterStatus> printers{{QStringLiteral("Zadani"), {}}};
    platform::JobCheck answer{platform::JobCheck::Taken, 41, {}}; // of the next hand-over

    QStringList statusAsked; // printers whose state was asked, in order
    QStringList handedTo;    // printers a document was handed to
    QStringList titles;      // the jobs' titles

    bool running() override { return serviceRunning; }
    QString defaultPrinter() override { return serviceRunning ? defaultName : QString(); }
    platform::PrinterStatus status(const QString& printer) override
    {
        statusAsked.append(printer);
        if (!serviceRunning)
            return {platform::PrinterStatus::ServiceDown, {}};
        return printers.value(printer, {platform::PrinterStatus::Missing, {}});
    }
    qint64 beforeSubmission(const QString&) override { return 40; }
    platform::JobCheck submitted(const QString& printer, const QString& title, qint64 mark) override
    {
        handedTo.append(printer);
        titles.append(title);
        return mark == 40 ? answer
                          : platform::JobCheck{platform::JobCheck::NotTaken, 0, QStringLiteral("mark")};
    }
};

} // namespace kalvion::test

/*
 * Picks the print service at build time: the libcups one where KALVION_HAVE_CUPS is defined,
 * otherwise a small class over QPrinterInfo. That class can tell a missing printer from a present
 * one and leaves the rest to the painter's result.
 */
#include "print_system.h"

#ifndef KALVION_HAVE_CUPS
#include <QPrinterInfo>
#endif

namespace kalvion::platform {

#ifdef KALVION_HAVE_CUPS
std::unique_ptr<PrintSystem> cupsPrintSystem(); // print_system_cups.cpp
#else
namespace {

// A print service that cannot say more than Qt's printer support: the painter decides.
class UntoldPrintSystem final : public PrintSystem
{
public:
    bool running() override { return true; }
    QString defaultPrinter() override { return QPrinterInfo::defaultPrinterName(); }
    PrinterStatus status(const QString& printer) override
    {
        if (QPrinterInfo::printerInfo(printer).isNull())
            return {PrinterStatus::Missing, {}};
        return {};
    }
    qint64 beforeSubmission(const QString&) override { return 0; }
    // The default JobCheck reads Taken with job 0, so the mark of 0 goes unused.
    JobCheck submitted(const QString&, const QString&, qint64) override { return {}; }
};

} // namespace
#endif

std::unique_ptr<PrintSystem> systemPrintSystem()
{
#ifdef KALVION_HAVE_CUPS
    return cupsPrintSystem();
#else
    return std::make_unique<UntoldPrintSystem>();
#endif
}

} // namespace kalvion::platform

#include "printing.h"

#include "documents/engine/renderer.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace kalvion {

QString defaultPrinterName()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    return info.isNull() ? QString() : info.printerName();
}

bool printOn(QPrinter& printer, const PageModel& model, const QList<int>& pages, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QList<int> valid;
    for (int p : pages)
        if (p >= 1 && p <= model.pageCount())
            valid.append(p);
    if (valid.isEmpty())
        return fail(QStringLiteral("Nema strana za ispis."));
    printer.setDocName(model.name);
    printer.setFullPage(true);
    printer.setColorMode(QPrinter::Color);
    if (!paintPages(printer, model, valid))
        return fail(QStringLiteral("Ispis na pisač \"%1\" nije uspio.").arg(printer.printerName()));
    return true;
}

bool printOnDefaultPrinter(const PageModel& model, const QList<int>& pages, QString* error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (error)
            *error = QStringLiteral("Nije postavljen zadani pisač. Postavite zadani pisač u postavkama sustava i "
                                    "ponovite ispis.");
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    return printOn(printer, model, pages, error);
}

} // namespace kalvion

/*
 * Carries the print settings between a QPrinter, a PrinterChoice and one section of the settings
 * file. Reading takes the keys one by one, and text it does not recognise gives a usable value
 * instead of an error. Writing stores the same words and digits that reading looks for, so the two
 * sides must change together.
 */
#include "printer_choice.h"

#include "data/settings/settings.h"

#include <algorithm>

namespace kalvion {

namespace {

const QString NameKey = QStringLiteral("name");
const QString CopiesKey = QStringLiteral("copies");
const QString CollateKey = QStringLiteral("collate");
const QString DuplexKey = QStringLiteral("duplex");
const QString ColourKey = QStringLiteral("colour");

constexpr int MaxCopies = 999;

// Only the exact lower-case words written by duplexText() match; other text means one-sided
// printing.
QPrinter::DuplexMode duplexFrom(const QString& text)
{
    if (text == QLatin1String("long"))
        return QPrinter::DuplexLongSide;
    if (text == QLatin1String("short"))
        return QPrinter::DuplexShortSide;
    if (text == QLatin1String("auto"))
        return QPrinter::DuplexAuto;
    return QPrinter::DuplexNone;
}

QString duplexText(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexLongSide:
        return QStringLiteral("long");
    case QPrinter::DuplexShortSide:
        return QStringLiteral("short");
    case QPrinter::DuplexAuto:
        return QStringLiteral("auto");
    case QPrinter::DuplexNone:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

PrinterChoice PrinterChoice::of(const QPrinter& printer)
{
    PrinterChoice choice;
    choice.printer = printer.printerName();
    // A printer reporting 0 copies gives 1, and one reporting 1200 gives 999.
    choice.copies = std::clamp(printer.copyCount(), 1, MaxCopies);
    choice.collate = printer.collateCopies();
    choice.duplex = printer.duplex();
    choice.colour = printer.colorMode();
    return choice;
}

void PrinterChoice::applyTo(QPrinter& printer) const
{
    // The parameter hides the member of the same name, hence the explicit this.
    if (!this->printer.isEmpty())
        printer.setPrinterName(this->printer);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    printer.setDuplex(duplex);
    printer.setColorMode(colour);
}

PrinterChoice keptPrinterChoice()
{
    const SettingsFile settings;
    const QString& section = PrinterChoice::SettingsSection;
    PrinterChoice choice;
    choice.printer = settings.fetch(section, NameKey).trimmed();
    // A count that is not a whole number leaves the default of 1 copy, while a numeric one is
    // brought into 1 to 999.
    bool ok = false;
    const int copies = settings.fetch(section, CopiesKey).toInt(&ok);
    if (ok)
        choice.copies = std::clamp(copies, 1, MaxCopies);
    // Only "0" switches collating off, and only "grey" below switches colour off.
    choice.collate = settings.fetch(section, CollateKey) != QLatin1String("0");
    choice.duplex = duplexFrom(settings.fetch(section, DuplexKey));
    choice.colour =
        settings.fetch(section, ColourKey) == QLatin1String("grey") ? QPrinter::GrayScale : QPrinter::Color;
    return choice;
}

bool keepPrinterChoice(const PrinterChoice& choice)
{
    SettingsFile settings;
    const QString& section = PrinterChoice::SettingsSection;
    settings.update(section, NameKey, choice.printer);
    settings.update(section, CopiesKey, QString::number(choice.copies));
    settings.update(section, CollateKey, choice.collate ? QStringLiteral("1") : QStringLiteral("0"));
    settings.update(section, DuplexKey, duplexText(choice.duplex));
    settings.update(section, ColourKey,
                    choice.colour == QPrinter::GrayScale ? QStringLiteral("grey") : QStringLiteral("colour"));
    // The answer comes from sync() alone, after the five values have been set.
    return settings.sync();
}

} // namespace kalvion

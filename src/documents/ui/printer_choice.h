// The printer documents print on, as chosen in "Postavke pisača": the printer and the few
// settings of the printer set-up dialog that apply to a whole document. The choice holds from
// the moment it is made and is kept in NIVASK.INI for the next runs; without one, documents
// print on the system's default printer.
#pragma once

#include <QPrinter>
#include <QString>

namespace kalvion {

struct PrinterChoice
{
    static inline const QString SettingsSection = QStringLiteral("Printer");

    QString printer; // empty: the system's default printer
    int copies = 1;
    bool collate = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode colour = QPrinter::Color;

    bool operator==(const PrinterChoice&) const = default;

    // The settings of `printer` after the set-up dialog.
    static PrinterChoice of(const QPrinter& printer);
    // Sets `printer` to this choice; an empty choice of printer leaves the printer as it is.
    void applyTo(QPrinter& printer) const;
};

// The choice kept in NIVASK.INI in the working directory (an empty choice when none is kept).
PrinterChoice keptPrinterChoice();
// Keeps `choice` in NIVASK.INI; false when the file cannot be written.
bool keepPrinterChoice(const PrinterChoice& choice);

} // namespace kalvion

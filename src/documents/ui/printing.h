// Printing a page model on the system's printer (CUPS on Linux): the chosen pages, A4 portrait
// without margins, drawn by the engine's renderer.
#pragma once

#include "documents/engine/page_model.h"

#include <QList>
#include <QString>

class QPrinter;

namespace kalvion {

// The default printer's name; empty when the system has none.
QString defaultPrinterName();

// Prints `pages` (numbers from 1) on the default printer. False, with `error` set to a message
// for the user, when there is no default printer, no page to print, or the printer cannot be
// painted on.
bool printOnDefaultPrinter(const PageModel& model, const QList<int>& pages, QString* error = nullptr);

// The same on a given printer (also a printer set to PDF output).
bool printOn(QPrinter& printer, const PageModel& model, const QList<int>& pages, QString* error = nullptr);

} // namespace kalvion

// The program's diagnostic categories. Warnings and errors written to them are kept in the log
// file beside the data and in the system journal (platform/diagnostic_log.h). What goes into them
// names tables, fields, message numbers and record numbers only: never a field's value, a
// message's text with values in it, or a password.
#pragma once

#include <QLoggingCategory>

namespace kalvion {

Q_DECLARE_LOGGING_CATEGORY(logStore)     // "kalvion.store": the data layer and its messages
Q_DECLARE_LOGGING_CATEGORY(logWindows)   // "kalvion.windows": browses, forms, the frame
Q_DECLARE_LOGGING_CATEGORY(logDocuments) // "kalvion.documents": preparing documents
Q_DECLARE_LOGGING_CATEGORY(logPrinting)  // "kalvion.printing": printers and PDF files

} // namespace kalvion

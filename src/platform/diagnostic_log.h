// Where the program's warnings and errors are kept: a log file in the data folder and, where
// there is one, the system journal. Every Qt message of the program's own categories
// (data/program/log_categories.h) at warning level and above, and Qt's own critical and fatal messages,
// are written there as well as to the standard error stream.
#pragma once

#include <QString>

namespace kalvion::platform {

// The log file's name in the data folder.
inline const QString DiagnosticLogName = QStringLiteral("kalvion.log");
// A file that has grown past this is renamed to "<name>.1" (replacing the older one) and begun
// anew.
inline constexpr qint64 DiagnosticLogLimit = 2 * 1024 * 1024;

struct DiagnosticLogOptions
{
    QString file;               // the log file's full path
    bool systemJournal = true;  // also to the system log (journald reads it)
    qint64 limit = DiagnosticLogLimit;
};

// Starts keeping messages. The file is created readable and writable by its owner only (0600);
// a link or anything but a regular file of this user in its place is never written through:
// the file is then not kept (false), and the journal still is.
bool startDiagnosticLog(const DiagnosticLogOptions& options);
// Stops keeping messages and gives the previous message handler back.
void stopDiagnosticLog();
// The file in use; empty while none is kept.
QString diagnosticLogFile();

} // namespace kalvion::platform

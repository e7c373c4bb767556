// The program's own icons by the names the registers use ("zaposleni.ico", "~jeje.ico",
// "Print.ico"): the resource ":/icons/<name without ~ and extension, lower case>.svg"
// (or .png). A missing picture gives an empty icon, never an error.
#pragma once

#include <QIcon>
#include <QString>

namespace kalvion {

QIcon iconByName(const QString& name);

inline const QString PrinterIcon = QStringLiteral("Print.ico");
inline const QString HelpIcon = QStringLiteral("Help.ico");

} // namespace kalvion

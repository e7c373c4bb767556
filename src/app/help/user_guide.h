// The user guide inside the program: docs/upute.md, compiled into the program so that the guide
// always matches the version that shows it, in the build tree and in the installed package alike
// (whatever the system keeps of /usr/share/doc). Which section each register's window opens at.
#pragma once

#include "data/dictionary/types.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kalvion::help {

// The guide's Markdown text; empty only if the program was built without it.
QString guideText();

// The guide's section for a register's windows (its browse and its form), as the heading stands
// in the guide; nullopt for a table with no section of its own (the guide then opens at its top).
std::optional<QString> sectionFor(TableId table);

// The headings of the guide's sections ("## …"), in their order.
QStringList sectionHeadings(const QString& markdown);

} // namespace kalvion::help

// The activity log's window: a read-only browse of GGLog for administrators, sorted by each of
// its five keys, with a date locator. Nobody adds, changes or deletes log records here.
#pragma once

#include "windows/declarations.h"

namespace kalvion::activity_log {

inline const QString Procedure = QStringLiteral("BrowseGGLog");

BrowseDecl browseGGLog();

// Only an administrator opens the log.
bool mayOpen(quint8 accessLevel);
// The refusal shown to anyone else ("Kontrola rada").
QString refusalText();

} // namespace kalvion::activity_log

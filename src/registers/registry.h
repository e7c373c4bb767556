// The registers the frame can open, by their browse procedure names (BrowseGGPoduzece,
// BrowseGGRadnik, ...).
#pragma once

#include "windows/declarations.h"
#include "windows/environment.h"

#include <QString>
#include <QStringList>
#include <optional>

class QMdiArea;

namespace kalvion {
class BrowseWindow;
class MessageService;
} // namespace kalvion

namespace kalvion::registers {

// Opens a new copy of the register's browse as a subwindow of `area`, with its own data
// context on `location`. False (after telling the user) when the program has no such register yet.
bool openBrowse(const QString& procedure, QMdiArea* area, MessageService& service,
                const store::Location& location);

// The browse procedures that exist.
QStringList availableBrowses();

// A fresh declaration of a register's browse (each window gets its own); nullopt when the
// program has no such register.
std::optional<BrowseDecl> browseDeclaration(const QString& procedure);

// What register windows open with: the message service, the store, the MDI area (none in tests:
// the windows are top-level) and the way forms find other registers' browses for their lookups
// (select mode, BrowseWindow::openSelect).
WindowEnvironment environment(QMdiArea* area, MessageService& service, const store::Location& location);

// openBrowse that hands over the window: nullptr after Poruka27 for an unknown procedure, or
// when the register's table cannot be opened (the data layer has told the user).
BrowseWindow* openBrowseWindow(const QString& procedure, QMdiArea* area, MessageService& service,
                               const store::Location& location);

} // namespace kalvion::registers

// The registers the frame can open, by their browse procedure names (BrowseGGPoduzece,
// BrowseGGRadnik, ...).
#pragma once

#include <QString>
#include <QStringList>

class QMdiArea;

namespace kalvion {
class MessageService;
}

namespace kalvion::registers {

// Opens a new copy of the register's browse as a subwindow of `area`, with its own data
// context. False (after telling the user) when the program has no such register yet.
bool openBrowse(const QString& procedure, QMdiArea* area, MessageService& service);

// The browse procedures that exist.
QStringList availableBrowses();

} // namespace kalvion::registers

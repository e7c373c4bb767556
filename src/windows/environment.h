// What a register window gets from the program: the shared message service, the MDI area the
// windows open in, and the way to find another register's browse (for lookups in forms).
#pragma once

#include "declarations.h"

#include <QMdiArea>
#include <QPointer>
#include <functional>
#include <optional>

namespace kalvion {

class MessageService;

struct WindowEnvironment
{
    MessageService* service = nullptr;
    // Windows open as subwindows of this area; without one (tests) as top-level tool windows.
    QPointer<QMdiArea> area;
    // The declaration of a register's browse by its procedure name ("BrowseGGProces");
    // nullopt when the program has no such register.
    std::function<std::optional<BrowseDecl>(const QString& procedure)> findBrowse;
};

} // namespace kalvion

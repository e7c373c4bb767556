// What a register window gets from the program: the shared message service, the store chosen at
// start-up, the MDI area the windows open in, and the way to find another register's browse (for
// lookups in forms).
#pragma once

#include "declarations.h"

#include "data/store/location.h"

#include <QMdiArea>
#include <QPointer>
#include <functional>
#include <optional>

namespace kalvion {

class MessageService;

struct WindowEnvironment
{
    WindowEnvironment(MessageService& s, const store::Location& l) : service(&s), location(l) {}

    MessageService* service;
    // The store every window, form, lookup and document opened from this window works on.
    store::Location location;
    // Windows open as subwindows of this area; without one (tests) as top-level tool windows.
    QPointer<QMdiArea> area;
    // The declaration of a register's browse by its procedure name ("BrowseGGProces");
    // nullopt when the program has no such register.
    std::function<std::optional<BrowseDecl>(const QString& procedure)> findBrowse;
};

} // namespace kalvion

// The processes register: BrowseGGProces and UpdateGGProces, whose third tab lists the process's
// steps, and the step form UpdateGGKorak that the tab calls. The order of the steps (new step
// numbers, moves, renumbering) lives in step_order.h, without windows.
#pragma once

#include "windows/declarations.h"

namespace kalvion::processes {

BrowseDecl browseGGProces();
FormDecl updateGGProces();
// The step form for a step of the process numbered `process` (a new step belongs to it).
FormDecl updateGGKorak(quint32 process);

} // namespace kalvion::processes

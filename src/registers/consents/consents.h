// The consents register: BrowseGGPrivola and UpdateGGPrivola. The consents the organisation
// asks data subjects for: whose data, which data, why and for how long, in which collection and
// through which process, and whether the subject accepted.
#pragma once

#include "windows/declarations.h"

namespace kalvion::consents {

BrowseDecl browseGGPrivola();
FormDecl updateGGPrivola();

// The list's status text "statuspri" and its icon number into the list's icons (1 "~Dyplus.ico",
// 2 "~jeje.ico", 3 "~neje.ico", 4 "~zelena2.ico"); "???" and 0 (no icon) for an unknown code.
QString statusText(qint64 code);
int statusIcon(qint64 code);

} // namespace kalvion::consents

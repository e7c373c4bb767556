// The data-subject requests register: BrowseGGZahtjev and UpdateGGZahtjev. The requests by
// which data subjects exercise their rights (access, rectification, erasure, portability,
// objection ...) and how each was dealt with.
#pragma once

#include "windows/declarations.h"

namespace kalvion::requests {

BrowseDecl browseGGZahtjev();
FormDecl updateGGZahtjev();

// The list's kind text (wordings::requestKinds()); "???" for an unknown code.
QString kindText(qint64 code);
// The list's status text "statuszah" and its icon number into the list's icons (1 "~Dyplus.ico",
// 2 "~Find.ico", 3 "~jeje.ico", 4 "~neje.ico", 5 "~zelena2.ico"); "???" and 0 for an unknown code.
QString statusText(qint64 code);
int statusIcon(qint64 code);

} // namespace kalvion::requests

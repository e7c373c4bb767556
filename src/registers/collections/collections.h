// The collections register: BrowseGGZbirka and UpdateGGZbirka. A collection is a place or
// medium where the organisation keeps personal data in a structured way; risks, consents and
// incidents refer to collections by number and choose them from this browse in select mode.
#pragma once

#include "windows/declarations.h"

namespace kalvion::collections {

BrowseDecl browseGGZbirka();
FormDecl updateGGZbirka();

// The list's display text "statuszb" for a stored status ("???" outside the list).
QString statuszbText(qint64 code);

} // namespace kalvion::collections

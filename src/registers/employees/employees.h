// The employees register: BrowseGGRadnik and UpdateGGRadnik. The employees are also the
// program's users (user name, password hash, access level).
#pragma once

#include "windows/declarations.h"

namespace kalvion {
class TableManager;
}

namespace kalvion::employees {

BrowseDecl browseGGRadnik();
FormDecl updateGGRadnik();

// The list's display texts "osposobljen" and "statusrad" for a stored code.
QString osposobljenText(qint64 code);
QString statusradText(qint64 code);

} // namespace kalvion::employees

// What the employee form does with the stored password when it stores the record: the entry
// starts empty; left empty it keeps the stored password (a new employee gets none), "Nije
// upisana" clears it, anything else replaces it with the hash of the typed text.
#pragma once

#include "data/values/password.h"

#include <QString>

namespace kalvion::employees {

enum class PasswordAction { Keep, Clear, Set };

using password::NoPasswordText;

// Trailing spaces of the typed text do not count.
PasswordAction passwordAction(const QString& typed, bool isNew);

} // namespace kalvion::employees

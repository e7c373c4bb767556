// Salted one-way password hashing (Argon2id). The stored form is a self-describing string
// that fits GGRAD:SIFRA; an empty stored form means "no password".
#pragma once

#include <QString>

namespace kalvion::password {

// Slow on purpose (tens of milliseconds): call it off the GUI thread where that would freeze
// a window. Trailing spaces of the typed password do not count. Empty for an empty password.
QString hash(const QString& typed);
// False for an empty typed password or an empty stored form.
bool verify(const QString& typed, const QString& stored);

} // namespace kalvion::password

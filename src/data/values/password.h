// Salted one-way password hashing (Argon2id). The stored form is a self-describing string
// that fits GGRAD:SIFRA; an empty stored form means "no password".
#pragma once

#include <QString>
#include <optional>

namespace kalvion::password {

// Typed as a password, it means "no password" (the employee cannot log in).
inline const QString NoPasswordText = QStringLiteral("Nije upisana");
// The width of the login window's password entry: a longer password could not be typed there.
inline constexpr int MaximumLength = 20;

// Why a new password cannot be used (empty when it can): nothing typed, longer than the login
// window takes, or the text that means "no password". Trailing spaces do not count.
QString problem(const QString& typed);

// Slow on purpose (tens of milliseconds): call it off the GUI thread where that would freeze
// a window. Trailing spaces of the typed password do not count. Empty for an empty password,
// and also when hashing fails (out of memory); use tryHash() to tell the two apart.
QString hash(const QString& typed);
// Empty for an empty password; nothing when hashing failed, so that a failure is never stored
// as "no password".
std::optional<QString> tryHash(const QString& typed);
// False for an empty typed password or an empty stored form.
bool verify(const QString& typed, const QString& stored);
// Takes as long as verify() of a stored password and always answers false: a login for a user
// name that does not exist (or cannot log in) is refused in the same time as a wrong password,
// so the time of a refusal does not tell which names exist.
bool verifyAgainstNobody(const QString& typed);

} // namespace kalvion::password

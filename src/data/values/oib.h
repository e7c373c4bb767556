// The Croatian personal identification number (OIB): 11 digits, the last one a check digit by
// ISO 7064 MOD 11,10.
#pragma once

#include <QString>

namespace kalvion::oib {

enum class Check { Empty, WrongLength, WrongCheckDigit, Valid };

// Trailing spaces do not count. A character that is not a digit counts as 0 in the check.
Check check(const QString& oib);
// The check digit of the first ten characters.
int checkDigit(const QString& firstTen);

} // namespace kalvion::oib

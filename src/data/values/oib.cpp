/*
 * Checks a number by running its first ten characters through checkDigit() and comparing the
 * result with the eleventh.
 */
#include "oib.h"

#include "text.h"

namespace kalvion::oib {

namespace {

int digitOf(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
}

} // namespace

int checkDigit(const QString& firstTen)
{
    int a = 10;
    for (int i = 0; i < 10; ++i) {
        const int digit = i < firstTen.size() ? digitOf(firstTen.at(i)) : 0;
        a = (a + digit) % 10;
        if (a == 0)
            a = 10;
        a = (a * 2) % 11;
    }
    // `a` is between 1 and 10 here; 1 would give 10, which isn't a single digit, so the check
    // digit is then 0.
    return a == 1 ? 0 : 11 - a;
}

Check check(const QString& oib)
{
    const QString t = text::rtrim(oib);
    if (t.isEmpty())
        return Check::Empty;
    if (t.size() != 11)
        return Check::WrongLength;
    return digitOf(t.at(10)) == checkDigit(t.left(10)) ? Check::Valid : Check::WrongCheckDigit;
}

} // namespace kalvion::oib

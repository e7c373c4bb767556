#include "dialog_units.h"

#include <QFontMetrics>
#include <QWidget>

namespace kalvion {

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    // The average width of the letters of the alphabet, rounded, as dialog templates measure it.
    const int alphabet = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = qMax(1, (alphabet / 26 + 1) / 2);
    m_baseY = qMax(1, fm.height());
}

DialogUnits DialogUnits::of(const QWidget* widget)
{
    return DialogUnits(widget ? widget->font() : QFont());
}

int DialogUnits::x(int units) const
{
    return (units * m_baseX + 2) / 4;
}

int DialogUnits::y(int units) const
{
    return (units * m_baseY + 4) / 8;
}

} // namespace kalvion

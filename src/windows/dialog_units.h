// Dialog units -> pixels through a font's metrics: a horizontal unit is a quarter of the
// font's average character width, a vertical unit an eighth of its height. List columns,
// entry widths and window sizes all convert through this one class.
#pragma once

#include <QFont>
#include <QSize>

class QWidget;

namespace kalvion {

class DialogUnits
{
public:
    explicit DialogUnits(const QFont& font);
    static DialogUnits of(const QWidget* widget); // the widget's font

    int x(int units) const; // horizontal dialog units -> pixels
    int y(int units) const; // vertical dialog units -> pixels
    QSize size(int width, int height) const { return {x(width), y(height)}; }
    QSize size(QSize units) const { return size(units.width(), units.height()); }

    int averageCharWidth() const { return m_baseX; }
    int charHeight() const { return m_baseY; }
    // Pixels of `chars` average characters (entries sized to their field's width).
    int chars(int chars) const { return chars * m_baseX; }

private:
    int m_baseX; // average character width in pixels
    int m_baseY; // character height in pixels
};

} // namespace kalvion

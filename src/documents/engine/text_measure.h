// Measuring text in mils for the layout: line height, natural width, wrapping into lines and
// cutting a line at a width. One TextMeasure per thread (it caches fonts).
#pragma once

#include "page_model.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QStringList>

namespace kalvion {

class TextMeasure
{
public:
    struct Face
    {
        FontSpec spec;
        QFont font;
        QFontMetricsF metrics;
        Mils lineHeight;
        qreal maxAdvance; // no character is wider
        // Widths of the pieces wrap() has measured (a token with the blanks before it): list
        // texts repeat their words, and shaping a piece costs far more than looking it up.
        mutable QHash<QString, qreal> pieces;
    };

    const Face& face(const FontSpec& spec);

    // The text's lines: '\n' breaks, then breaks at blanks so that no line is wider than `width`;
    // a token (a run of non-blanks: "UR-117/2019-ZG") is never broken unless it is wider than a
    // whole line, and then after a separator ('-', '/', '.', ',' ...) where one fits, else where
    // it must. Blanks at a break are dropped; trailing empty lines too. An empty text has no
    // lines.
    QStringList wrap(const Face& face, const QString& text, Mils width);
    // The longest beginning of `line` that fits `width`.
    QString cut(const Face& face, const QString& line, Mils width);
    Mils width(const Face& face, const QString& line);

private:
    bool fits(const Face& face, QStringView line, Mils width);
    qreal pieceWidth(const Face& face, QStringView piece);
    // Whether the paragraph's pieces alone add up to more than twice the width.
    bool clearlyTooWide(const Face& face, QStringView paragraph, Mils width);
    // Where to break a token wider than `width`: after the last separator that fits, else after
    // the last character that fits (never 0).
    qsizetype tokenBreak(const Face& face, QStringView token, Mils width);

    QList<Face> m_faces;
    int m_last = -1;
};

// "\r\n" and "\r" become "\n".
QString normaliseBreaks(const QString& text);

} // namespace kalvion

// The page model: what the report engine lays out and the renderers draw. Pages of positioned
// items (text, line, box, ellipse, image), all in mils in page coordinates (units.h).
// Tests inspect the model; the preview, the printer and the PDF writer draw it (renderer.h).
#pragma once

#include "units.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace kalvion {

// A font as a layout names it. The family keeps the layout's name ("Arial CE"); the engine maps
// it to an installed face when it measures and draws (fonts.h).
struct FontSpec
{
    QString family = QStringLiteral("MS Sans Serif");
    qreal pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec&) const = default;
};

enum class Align { Left, Centre, Right };

enum class ItemKind { Text, Line, Box, Ellipse, Image };

struct PageItem
{
    ItemKind kind = ItemKind::Text;
    // Text, Box, Ellipse, Image: the item's rectangle. A text's rectangle is as high as its lines.
    // Line: from rect.topLeft() to (x + width, y + height); horizontal lines have height 0,
    // vertical lines width 0.
    QRect rect;

    // Text: what is printed. A wrapped text holds its lines separated by '\n' (breaks made by
    // the layout, each replacing the spaces at the break); each line is drawn lineHeight below
    // the one before it. A single-line text that is wider than its rectangle holds only the
    // characters that fit.
    QString text;
    FontSpec font;
    Align align = Align::Left;
    bool wrap = false;
    Mils lineHeight = 0;
    // 0, or 90 for text turned counter-clockwise (read bottom to top) inside rect.
    int rotation = 0;
    QColor colour = Qt::black; // text colour

    // Line, Box, Ellipse: pen width in mils (0 = the thinnest line the device draws).
    Mils penWidth = 0;
    bool border = true;                 // Box, Ellipse
    QColor borderColour = Qt::black;    // Line, Box, Ellipse
    QColor fill;                        // Box, Ellipse; invalid = no fill

    // Image: the resource path (":/Kalvion-program-400px.jpg"). A missing image draws nothing.
    QString image;

    // Where the item came from, for tests and tools: the band's name ("HEADER", "DETAIL",
    // "FOOTER"...) and, for fields, the value's name ("GGPOD:MJESTO"); "#page" for page numbers.
    QString band;
    QString source;
};

struct Page
{
    int number = 0; // running page number, from 1
    QList<PageItem> items;

    // Convenience for tests: the texts of the page's text items, in order.
    QStringList texts() const;
    // The first text item whose text equals (or, with contains, contains) `text`; nullptr if none.
    const PageItem* findText(const QString& text, bool contains = false) const;
    // The first item of a field (PageItem::source == name); nullptr if none.
    const PageItem* findSource(const QString& name) const;
};

struct PageModel
{
    QString name;              // the layout's name, e.g. "GGPoduzece Report" (print-queue name)
    QSize pageSize = A4Portrait;
    QList<Page> pages;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.isEmpty(); }
    // All text of all pages, items joined by '\n', for tests (QString::simplified() turns the
    // line breaks of wrapped texts back into the spaces they replaced).
    QString allText() const;
    // The text of every item of field `name`, in page order, joined by '\n': a block continued
    // over several pages reads as one text again.
    QString textOf(const QString& name) const;
};

} // namespace kalvion

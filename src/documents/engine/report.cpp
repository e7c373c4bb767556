/*
 * Creates report controls, works out their fonts and looks up detail bands by name. The builders
 * go through one helper that sets kind, rectangle and content and leaves the other fields at their
 * declared defaults, to be changed by the chainable modifiers. Fonts stay unresolved until
 * resolvedFont is given the band's font.
 */
#include "report.h"

namespace kalvion {

namespace {

ReportControl make(ControlKind kind, const QRect& rect, const QString& content)
{
    ReportControl c;
    c.kind = kind;
    c.rect = rect;
    c.content = content;
    return c;
}

} // namespace

ReportControl ReportControl::text(const QRect& rect, const QString& text)
{
    return make(ControlKind::Text, rect, text);
}

ReportControl ReportControl::paragraph(const QRect& rect, const QString& text)
{
    // wrapping() returns a reference to the temporary, and returning by value copies it before the
    // temporary ends.
    return make(ControlKind::Text, rect, text).wrapping();
}

ReportControl ReportControl::field(const QRect& rect, const QString& name, const QString& picture)
{
    ReportControl c = make(ControlKind::Field, rect, name);
    c.picture = picture;
    return c;
}

ReportControl ReportControl::textBlock(const QRect& rect, const QString& name, const QString& picture)
{
    return field(rect, name, picture).wrapping();
}

ReportControl ReportControl::pageNumber(const QRect& rect, const QString& picture)
{
    ReportControl c = make(ControlKind::PageNumber, rect, QString());
    c.picture = picture;
    return c;
}

ReportControl ReportControl::line(const QPoint& from, const QPoint& to, Mils width)
{
    // Built from a size because QRect's two-point constructor counts both corners and would add 1.
    // A line from (100, 50) to (40, 50) keeps its direction as width -60.
    ReportControl c = make(ControlKind::Line, QRect(from, QSize(to.x() - from.x(), to.y() - from.y())), QString());
    c.penWidth = width;
    return c;
}

ReportControl ReportControl::hline(Mils x, Mils y, Mils length, Mils width)
{
    return line({x, y}, {x + length, y}, width);
}

ReportControl ReportControl::vline(Mils x, Mils y, Mils length, Mils width)
{
    return line({x, y}, {x, y + length}, width);
}

ReportControl ReportControl::box(const QRect& rect, Mils width)
{
    ReportControl c = make(ControlKind::Box, rect, QString());
    c.penWidth = width;
    return c;
}

ReportControl ReportControl::ellipse(const QRect& rect, Mils width)
{
    ReportControl c = make(ControlKind::Ellipse, rect, QString());
    c.penWidth = width;
    return c;
}

ReportControl ReportControl::image(const QRect& rect, const QString& resource)
{
    return make(ControlKind::Image, rect, resource);
}

// An override counts once it is set, even to false: bold(false) prints plain text in a bold band.
FontSpec ReportControl::resolvedFont(const FontSpec& bandFont) const
{
    FontSpec f = ownFont ? font : bandFont;
    if (fontSize)
        f.pointSize = *fontSize;
    if (fontBold)
        f.bold = *fontBold;
    if (fontItalic)
        f.italic = *fontItalic;
    if (fontUnderline)
        f.underline = *fontUnderline;
    return f;
}

// Adding another band may move the list's storage, so finish with the returned reference before
// calling this for a new name.
Band& ReportLayout::detail(const QString& name)
{
    for (Band& band : details)
        if (band.name == name)
            return band;
    Band band;
    band.name = name;
    details.append(band);
    return details.last();
}

// Unlike detail(), never adds a band, so a missing name gives nullptr.
const Band* ReportLayout::findDetail(const QString& name) const
{
    for (const Band& band : details)
        if (band.name == name)
            return &band;
    return nullptr;
}

} // namespace kalvion


// The declaration of a document's layout: a page frame (header and footer bands), a body area and
// named detail bands of controls, in mils on A4 portrait. The report writer (report_writer.h)
// lays the bands into a page model.
//
//   ReportLayout layout;
//   layout.name = "GGPoduzece Report";
//   layout.body = {240, 542, 7833, 10417};
//   applyDocumentFrame(layout);                         // page_frame.h
//   Band& d = layout.detail("DETAIL");
//   d.size = {7802, 9948};
//   d.font = FontSpec{"Arial CE", 11};
//   d.add(ReportControl::field({302, 302, 6000, 188}, "AKTIVNINAZIV", "s200").bold());
//   d.add(ReportControl::text({0, 1115, 7802, 313}, "Deklaracija").size(20).bold().centre());
//   d.add(ReportControl::paragraph({302, 2600, 7200, 1000}, QStringLiteral("...")));
#pragma once

#include "page_model.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace kalvion {

// The smallest size a shrinking text is set in: 7 points still reads comfortably on paper (the
// size of the small print of forms) and is the page header's name at its longest.
inline constexpr qreal ReadableFloor = 7.0;

enum class ControlKind {
    Text,       // fixed text
    Field,      // a named value shown through a picture
    PageNumber, // the running page number through a picture ("N3", "pStr. <<#p")
    Line,
    Box,
    Ellipse,
    Image,
};

// One control of a band. Positions are band-relative, in mils.
struct ReportControl
{
    ControlKind kind = ControlKind::Text;
    // Text, Field, PageNumber: width 0 = the text's natural width, height 0 = one line.
    // Line: from rect.topLeft() to (x + width, y + height).
    QRect rect;
    // Text: the text ('\n' starts a new line). Field: the value's name, looked up in the values
    // given to the writer ("GGPOD:MJESTO", "AKTIVNINAZIV", a local such as "Poduzece").
    // Image: the resource path.
    QString content;
    // Field and PageNumber: the display picture (kalvion::formatPicture); empty shows the value
    // as it is.
    QString picture;

    // The font: `font` when ownFont is set (withFont()), else the band's; then the overrides
    // below.
    FontSpec font;
    bool ownFont = false;
    std::optional<qreal> fontSize;
    std::optional<bool> fontBold;
    std::optional<bool> fontItalic;
    std::optional<bool> fontUnderline;
    QColor colour = Qt::black;

    Align align = Align::Left;
    // A wrapping text block: the text wraps within the width, at blanks only (TextMeasure::wrap);
    // the height is the space planned for it. A longer text grows the control: the growth first
    // takes the free space between the planned bottom and the band's next control below it (or
    // the band's planned bottom), and only the rest pushes down every control of the band whose
    // top lies at or below the control's planned bottom. It is never cut, and continues on the
    // next page when the band cannot hold it. Without wrap a text is one line per '\n' line, cut
    // at the control's width (use wrap for anything a user typed that may be long).
    bool wrap = false;
    // A one-line value in a narrow box: a text wider than the control prints in a smaller size,
    // down to ReadableFloor; wider still, it wraps at that size (with wrap) or, without wrap, the
    // control widens to hold it (to the left when right-aligned, to both sides when centred, to
    // the right otherwise; never past the band's left edge, the rest then to the right): never
    // cut and never broken.
    bool shrinkToFit = false;
    // A record number, the tie between the paper and its record: a Field whose number picture
    // ("n3", "n5") holds fewer digits than the value prints the whole number all the same, never
    // "###". The picture keeps its meaning everywhere else.
    bool wholeNumber = false;
    // The sentence flows: a text that follows a value of varying width on the same line starts
    // no nearer than one blank after the end of the text of the control declared just before it
    // (it moves right by what that text needs; never left of its planned place).
    bool followsPrevious = false;
    int rotation = 0; // 0, or 90: turned counter-clockwise, read bottom to top
    // Controls with the same non-zero group (a signature: its label and its line) are never
    // parted by a page break, and go to the next page together with the last lines of the text
    // directly above them.
    int keepGroup = 0;

    Mils penWidth = 5;          // Line, Box, Ellipse
    bool border = true;         // Box, Ellipse
    QColor borderColour = Qt::black;
    QColor fill;                // Box, Ellipse; invalid = no fill

    // Builders.
    static ReportControl text(const QRect& rect, const QString& text);
    // A fixed text that wraps and grows (long paragraphs of the documents).
    static ReportControl paragraph(const QRect& rect, const QString& text);
    static ReportControl field(const QRect& rect, const QString& name, const QString& picture = {});
    // A value shown as a wrapping text block.
    static ReportControl textBlock(const QRect& rect, const QString& name, const QString& picture = {});
    static ReportControl pageNumber(const QRect& rect, const QString& picture);
    static ReportControl line(const QPoint& from, const QPoint& to, Mils width);
    static ReportControl hline(Mils x, Mils y, Mils length, Mils width);
    static ReportControl vline(Mils x, Mils y, Mils length, Mils width);
    // A box with a black border of `width` and no fill; see filled() and noBorder().
    static ReportControl box(const QRect& rect, Mils width = 5);
    static ReportControl ellipse(const QRect& rect, Mils width = 5);
    static ReportControl image(const QRect& rect, const QString& resource);

    // Modifiers, chainable.
    ReportControl& withFont(const FontSpec& f)
    {
        font = f;
        ownFont = true;
        return *this;
    }
    ReportControl& size(qreal points) { fontSize = points; return *this; }
    ReportControl& bold(bool on = true) { fontBold = on; return *this; }
    ReportControl& italic(bool on = true) { fontItalic = on; return *this; }
    ReportControl& underline(bool on = true) { fontUnderline = on; return *this; }
    ReportControl& left() { align = Align::Left; return *this; }
    ReportControl& centre() { align = Align::Centre; return *this; }
    ReportControl& right() { align = Align::Right; return *this; }
    ReportControl& wrapping(bool on = true) { wrap = on; return *this; }
    // A one-line value (the page header's name, a contract number in its box): a text wider than
    // the control is printed in the size that makes it fit, down to ReadableFloor.
    ReportControl& shrinking(bool on = true) { shrinkToFit = on; return *this; }
    ReportControl& keptTogether(int group) { keepGroup = group; return *this; }
    ReportControl& whole(bool on = true) { wholeNumber = on; return *this; }
    ReportControl& following(bool on = true) { followsPrevious = on; return *this; }
    ReportControl& rotated() { rotation = 90; return *this; }
    ReportControl& withPen(Mils width) { penWidth = width; return *this; }
    ReportControl& noBorder() { border = false; return *this; }
    ReportControl& withBorder(const QColor& c) { border = true; borderColour = c; return *this; }
    ReportControl& filled(const QColor& c) { fill = c; return *this; }
    ReportControl& textColour(const QColor& c) { colour = c; return *this; }

    // The font this control prints in, given the band's font.
    FontSpec resolvedFont(const FontSpec& bandFont) const;
};

struct Band
{
    QString name;  // "HEADER", "FOOTER", "DETAIL", "DETAIL2", "OPIS" ...
    // Header and footer: the band's position on the page. Detail bands flow down the body area
    // at its left edge plus origin.x() (origin.y() is ignored).
    QPoint origin;
    QSize size;    // width and planned height
    std::optional<FontSpec> font; // the layout's font when absent
    QList<ReportControl> controls;
    // A section heading: the band is kept with the band printed after it, so it never stands
    // alone at the bottom of a page; when the two do not fit the rest of the page both go to the
    // next one (a following band taller than a page starts right under the heading).
    bool keepWithNext = false;

    Band& add(const ReportControl& control)
    {
        controls.append(control);
        return *this;
    }
    bool isEmpty() const { return controls.isEmpty(); }
};

struct ReportLayout
{
    QString name;                         // print-queue name: "GGZbirka Report"
    QSize pageSize = A4Portrait;
    QRect body;                           // the REPORT rectangle: where detail bands flow
    FontSpec font{QStringLiteral("MS Sans Serif"), 8};
    Band header{QStringLiteral("HEADER"), {}, {}, {}, {}, false}; // printed at the top of every page
    Band footer{QStringLiteral("FOOTER"), {}, {}, {}, {}, false}; // printed at the bottom of every page
    QList<Band> details;

    // The detail band of that name; added (empty) when missing.
    Band& detail(const QString& name);
    const Band* findDetail(const QString& name) const;
};

} // namespace kalvion

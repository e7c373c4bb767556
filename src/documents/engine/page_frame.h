// The page frames shared by all documents: the single-document header and footer, and the list
// header (organisation name, rule, title, column-heading bar) and footer. A document applies one
// frame to its layout and then declares only its own body (and, for lists, adds its period line
// and column headings to the header).
#pragma once

#include "report.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace kalvion {

namespace frame {
inline const QString NameField = QStringLiteral("AKTIVNINAZIV");
inline const QString Logo = QStringLiteral(":/Kalvion-program-400px.jpg");
inline const QColor HeadingGrey{204, 205, 205};
inline const FontSpec HeaderFont{QStringLiteral("Arial CE"), 9};
} // namespace frame

// Single documents.
struct DocumentFrame
{
    QPoint headerOrigin{250, 250};
    Mils nameWidth = 6365;                 // the organisation name at (10, 63), 156 high
    QString namePicture = QStringLiteral("s200");
    QPoint footerOrigin{250, 11021};
    Mils footerWidth = 7792;
    QRect pageNumberRect{7521, 63, 177, 156}; // "Str." sits at x 7333
    Align pageNumberAlign = Align::Right;
};

// Sets the layout's header and footer: header 7740 x 271 in "Arial CE" 9 with `AKTIVNINAZIV`
// (bold, picture s200) and a rule at y 219 (x 21, length 7677, width 10); footer 250 high with
// the rule at y 21, the logo at (31, 63) 1135 x 146, "Str." and the page number (picture N3),
// both 8-point.
void applyDocumentFrame(ReportLayout& layout, const DocumentFrame& frame = {});

// Lists.
struct ColumnHeading
{
    QString text;
    Mils x = 0; // band-relative x where the heading text starts
};

struct ListFrame
{
    QPoint headerOrigin{250, 250};
    Mils headerHeight = 1552;
    QString title;
    QRect titleRect{42, 708, 7615, 229}; // 14-point bold, centred
    Mils barY = 1302;                    // the grey column-heading bar at (21, barY), 7667 x 219
    QList<ColumnHeading> headings;       // printed on the bar in the header's font
    QPoint footerOrigin{240, 11063};
    Mils footerHeight = 250;
    QRect pageNumberRect{7031, 63, 458, 135}; // "Arial" 8, picture "pStr. <<#p"
};

// Sets the layout's header and footer for a list: the name and rule as for documents, the title,
// the heading bar with the column headings; the footer's rule and logo, and "Str. <n>".
void applyListFrame(ReportLayout& layout, const ListFrame& frame);

// A section-heading box: grey (default 204, 205, 205) with a black border of width 5, and its
// title on it from (x + 52, y + 21), bold, in the band's font or at `pointSize`. Returns the two
// controls (box first): `for (auto& c : headingBox(...)) band.add(c);`
QList<ReportControl> headingBox(const QRect& rect, const QString& title, std::optional<qreal> pointSize = {},
                                const QColor& fill = frame::HeadingGrey);
// The same box and title added to `band`.
void addHeadingBox(Band& band, const QRect& rect, const QString& title, std::optional<qreal> pointSize = {},
                   const QColor& fill = frame::HeadingGrey);

} // namespace kalvion

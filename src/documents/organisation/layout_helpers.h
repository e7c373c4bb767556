// Building blocks of the fixed legal texts of the documents: lines made of several texts side by
// side (a bold name inside a sentence), paragraphs planned at the height their text takes, and
// lists of dash items. Everything is measured in the fonts the engine prints with, so planned
// heights match the page and fixed headings below a paragraph stay where the layout puts them.
#pragma once

#include "documents/engine/report.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kalvion::doclayout {

// One piece of a line.
struct Run
{
    QString text;
    bool bold = false;
};

// The distance from one line of a text to the next.
Mils lineHeight(const FontSpec& font);
// Width in mils of `text` on one line.
Mils textWidth(const QString& text, const FontSpec& font);
// Height in mils that `text` takes when it wraps within `width`.
Mils wrappedHeight(const QString& text, const FontSpec& font, Mils width);

// A fixed paragraph at (x, y) that wraps within `width`, planned at its wrapped height.
ReportControl paragraph(Mils x, Mils y, Mils width, const QString& text, const FontSpec& font);

// The runs side by side on one line from (x, y), each where the one before ends. Returns the x
// after the last run.
Mils addRuns(Band& band, Mils x, Mils y, const QList<Run>& runs, const FontSpec& font);

// Dash items: a dash at `dashX`, the item's text wrapping from `textX` to `right`. The first item
// is at `y`; each next one `pitch` below the previous one's last line. Returns the y below the
// last item's last line.
struct DashList
{
    Mils dashX = 0;
    Mils textX = 0;
    Mils right = 0;
    Mils pitch = 210;
};
Mils addDashItems(Band& band, Mils y, const QStringList& items, const DashList& list, const FontSpec& font);

// A form line: a bold label at (labelX, y) and the value `name` from valueX to `right`. With
// `height` 0 the value is a one-line value (shown through `picture`) that shrinks before it wraps;
// otherwise it is a wrapping block planned `height` high. Either way nothing a user typed is cut.
struct FormLine
{
    Mils labelX = 0;
    Mils valueX = 0;
    Mils right = 0;
};
void addFormLine(Band& band, const FormLine& line, Mils y, const QString& label, const QString& name,
                 const QString& picture = {}, Mils height = 0);

// An article heading ("Članak 1."): bold, centred across the band's width, at `y`.
void addArticleHeading(Band& band, Mils y, const QString& title);

// A sheet's label for the value beside it: in `font`, bold, right-aligned so that it ends at the
// right edge of `rect`, with an optional note under it in 8 points (not bold), also right-aligned.
void addLabel(Band& band, const QRect& rect, const QString& label, const FontSpec& font, const QString& note = {});

// The dash that introduces every item.
inline const QString Dash = QStringLiteral("–");

} // namespace kalvion::doclayout

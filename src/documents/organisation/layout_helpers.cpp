/*
 * Measures text and turns it into controls placed on a band. The measuring functions share one
 * TextMeasure per thread; paragraph() plans its rectangle with wrappedHeight(), addDashItems()
 * reads that height back to place the next item, and addRuns() moves along the line by
 * textWidth(). The adding functions append to the band they are given and keep nothing between
 * calls.
 */
#include "layout_helpers.h"

#include "documents/engine/text_measure.h"

namespace kalvion::doclayout {

namespace {

// The engine's own measuring, so that planned heights are the heights the engine lays out.
TextMeasure& measure()
{
    thread_local TextMeasure m;
    return m;
}

} // namespace

Mils lineHeight(const FontSpec& font)
{
    return measure().face(font).lineHeight;
}

Mils textWidth(const QString& text, const FontSpec& font)
{
    TextMeasure& m = measure();
    return m.width(m.face(font), text);
}

Mils wrappedHeight(const QString& text, const FontSpec& font, Mils width)
{
    TextMeasure& m = measure();
    const TextMeasure::Face& face = m.face(font);
    // Counts at least one line, so a text that wraps to none still takes up a line's height.
    return Mils(qMax<qsizetype>(1, m.wrap(face, text, width).size())) * face.lineHeight;
}

ReportControl paragraph(Mils x, Mils y, Mils width, const QString& text, const FontSpec& font)
{
    return ReportControl::paragraph(QRect(x, y, width, wrappedHeight(text, font, width)), text).withFont(font);
}

Mils addRuns(Band& band, Mils x, Mils y, const QList<Run>& runs, const FontSpec& font)
{
    for (const Run& run : runs) {
        FontSpec f = font;
        // Replaces the weight of the font passed in, so a bold base font does not make plain runs
        // bold.
        f.bold = run.bold;
        band.add(ReportControl::text(QRect(x, y, 0, 0), run.text).withFont(f));
        x += textWidth(run.text, f);
    }
    return x;
}

Mils addDashItems(Band& band, Mils y, const QStringList& items, const DashList& list, const FontSpec& font)
{
    const Mils width = list.right - list.textX;
    const Mils lineSpacing = lineHeight(font);
    // An empty list adds nothing and returns the starting y.
    Mils bottom = y;
    for (const QString& item : items) {
        band.add(ReportControl::text(QRect(list.dashX, y, 0, 0), Dash).withFont(font));
        const ReportControl text = paragraph(list.textX, y, width, item, font);
        band.add(text);
        bottom = y + text.rect.height();
        // Steps back to the top of the item's last line before adding the pitch. With a pitch of
        // 210, a one-line item at 970 puts the next at 1180; a two-line item puts it one line
        // height lower.
        y = bottom - lineSpacing + list.pitch;
    }
    return bottom;
}

void addArticleHeading(Band& band, Mils y, const QString& title)
{
    band.add(ReportControl::text(QRect(0, y, band.size.width(), 0), title).bold().centre());
}

void addLabel(Band& band, const QRect& rect, const QString& label, const FontSpec& font, const QString& note)
{
    FontSpec labelFont = font;
    labelFont.bold = true;
    band.add(
        ReportControl::text(QRect(rect.x(), rect.y(), rect.width(), 0), label).withFont(labelFont).right());
    if (note.isEmpty())
        return;
    FontSpec noteFont = font;
    // Cleared because the caller's font may itself be bold.
    noteFont.bold = false;
    noteFont.pointSize = 8;
    band.add(ReportControl::text(QRect(rect.x(), rect.y() + lineHeight(labelFont), rect.width(), 0), note)
                 .withFont(noteFont)
                 .right());
}

void addFormLine(Band& band, const FormLine& line, Mils y, const QString& label, const QString& name,
                 const QString& picture, Mils height)
{
    band.add(ReportControl::text(QRect(line.labelX, y, 0, 0), label).bold());
    // A band without a font is measured with a default FontSpec, so set the band's font before
    // adding lines to it.
    const FontSpec font = band.font.value_or(FontSpec{});
    ReportControl value = ReportControl::textBlock(
        QRect(line.valueX, y, line.right - line.valueX, height > 0 ? height : lineHeight(font)), name);
    value.picture = picture;
    band.add(height > 0 ? value : value.shrinking());
}

} // namespace kalvion::doclayout

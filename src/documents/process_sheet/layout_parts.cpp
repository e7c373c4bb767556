/*
 * Builds the rows that process layouts are made of. ValueColumn::value() fills a LabelledValue
 * with a column's position and width, the caller may adjust its size or weight, and
 * addLabelledValue() then turns it into label, notes and value controls on the band.
 */
#include "layout_parts.h"

#include "documents/engine/page_frame.h"
#include "documents/organisation/layout_helpers.h"

namespace kalvion::process_sheet {

LabelledValue ValueColumn::value(Mils y, const QString& label, const QString& field, Mils height,
                                 QStringList notes) const
{
    LabelledValue v;
    v.y = y;
    v.label = label;
    v.notes = std::move(notes);
    v.field = field;
    v.valueX = x;
    v.width = width;
    v.height = height;
    return v;
}

void addSection(Band& band, Mils y, const QString& title, const QColor& fill)
{
    addHeadingBox(band, QRect(21, y, 7667, 240), title, {}, fill);
}

void addLabelledValue(Band& band, const LabelledValue& v)
{
    // Stops 40 mils short of the value: with values at 2230 the label gets 2086 mils and ends at
    // 2190.
    ReportControl label = ReportControl::text(QRect(LabelX, v.y, v.valueX - LabelX - 40, 0), v.label);
    label.bold();
    if (v.size)
        label.size(*v.size);
    band.add(label);
    const FontSpec bandFont = band.font.value_or(FontSpec{});
    // Uses the label's resolved font, so notes move down when v.size enlarges the label.
    Mils noteY = v.y + doclayout::lineHeight(label.resolvedFont(bandFont));
    for (const QString& note : v.notes) {
        band.add(ReportControl::text(QRect(LabelX, noteY, v.valueX - LabelX - 40, 0), note).withFont(NoteFont));
        noteY += doclayout::lineHeight(NoteFont);
    }
    ReportControl value = ReportControl::textBlock(QRect(v.valueX, v.y, v.width, v.height), v.field);
    if (v.size)
        value.size(*v.size);
    if (v.boldValue)
        value.bold();
    band.add(value);
}

void addStepNumber(Band& band, Mils y, Mils labelX, Mils numberX)
{
    ReportControl label = ReportControl::text(QRect(labelX, y, 0, 0), QStringLiteral("Korak :")).bold();
    band.add(label);
    // The number's box starts after the label, however wide the label prints.
    const Mils labelEnd = labelX + doclayout::textWidth(label.content, label.resolvedFont(band.font.value_or(FontSpec{})));
    // With labelX 6854 and numberX 7365, a label up to 481 mils wide leaves the number at 7365; a
    // wider one pushes it right and narrows its box.
    const Mils from = qMax(numberX, labelEnd + 30);
    ReportControl number = ReportControl::field(QRect(from, y, band.size.width() - from, 0),
                                                QStringLiteral("GGKO:RBR"), QStringLiteral("n5~.~"));
    band.add(number.right().shrinking().whole());
}

} // namespace kalvion::process_sheet

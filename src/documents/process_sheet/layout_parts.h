// Pieces shared by the process sheet and the process procedures: a bold label with its notes
// beside a value that wraps and grows, and the step number at the right of a step's first line.
#pragma once

#include "documents/engine/report.h"

#include <QStringList>

namespace kalvion::process_sheet {

inline constexpr Mils LabelX = 104;
inline const FontSpec NoteFont{QStringLiteral("Arial CE"), 8};
inline const QColor SectionGrey{220, 220, 220};

// A label at (LabelX, y), bold in the band's font, with its notes in 8-point under it, and
// the value `field` as a wrapping block from (valueX, y), `width` wide and planned `height` high.
// `valueFont` overrides the band's font for the label and the value (the procedures' 11-point).
struct LabelledValue
{
    Mils y = 0;
    QString label;
    QStringList notes;
    QString field;
    Mils valueX = 0;
    Mils width = 0;
    Mils height = 0;
    std::optional<qreal> size; // label and value size when not the band's
    bool boldValue = false;
};
void addLabelledValue(Band& band, const LabelledValue& v);

// Where a document puts its values: from `x`, `width` wide.
struct ValueColumn
{
    Mils x = 0;
    Mils width = 0;

    // The labelled value at `y` in this column, planned `height` high.
    LabelledValue value(Mils y, const QString& label, const QString& field, Mils height,
                        QStringList notes = {}) const;
};

// A grey section heading across the band.
void addSection(Band& band, Mils y, const QString& title, const QColor& fill = SectionGrey);

// "Korak :" at labelX and the step's ordinal followed by a full stop, right-aligned from numberX
// to the band's right edge (shrinking rather than cut when a typed ordinal is long).
void addStepNumber(Band& band, Mils y, Mils labelX, Mils numberX);

} // namespace kalvion::process_sheet

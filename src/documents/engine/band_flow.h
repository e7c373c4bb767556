// How the controls of a band move down when text blocks in it come out taller than planned.
//
// A grown block first takes the free space below it in its band: the gaps between the rows of
// controls below it (each gap keeps MinimumGap) and the gap above the band's planned bottom. Only
// what the free space cannot take pushes the controls below it down. Every control whose top
// lies at or below the block's planned bottom moves by the same amount as the others of its row,
// so labels stay level with their values; the controls of a keep group move as one, and the
// space inside a group (a signature's label and its line) is never taken.
#pragma once

#include "units.h"

#include <QList>

namespace kalvion {

// The space a gap between two rows keeps when a grown block above takes the rest.
inline constexpr Mils MinimumGap = 100;

struct FlowItem
{
    Mils top = 0;    // band-relative, as planned
    Mils bottom = 0; // the planned bottom (a text block: the bottom of the space planned for it)
    Mils growth = 0; // how much taller than planned the item came out
    int keepGroup = 0;
};

struct Flow
{
    QList<Mils> shifts; // for each item, how far it moves down
    Mils bandShift = 0; // how far the band's planned bottom moves down
};

Flow flowBand(const QList<FlowItem>& items, Mils plannedHeight);

} // namespace kalvion

// Where a band taller than the rest of a page is cut: the items of a laid band (band-relative,
// in mils), the keep groups a break may not cross, and the split into this page's part and the
// rest. Used by the report writer (report_writer.h) only.
#pragma once

#include "page_model.h"
#include "report.h"

#include <QList>

namespace kalvion::pagebreak {

// One item of a band, laid out band-relative.
struct Laid
{
    PageItem item;
    int lines = 0;           // text items: number of lines
    bool splittable = false; // a wrapped text that may continue on the next page
    bool pageNumber = false; // text filled in when the page is known
    const ReportControl* control = nullptr;
};

struct Bounds
{
    Mils top;
    Mils bottom;
};

// The stretch an item takes (a wrapped text: its lines).
Bounds boundsOf(const Laid& l);

// The stretch of each keep group (keepGroup) that a page break may not cross: from the last
// lines of the texts directly above the group (the row of texts whose bottom is nearest above
// it; two lines of a wrapped text) to the group's bottom.
QList<Bounds> keptRegions(const QList<Laid>& items);

// Where to end this page's part of a band taller than the body: no item is cut across the page
// except wrapped texts, which break between lines. False (with cut = avail) when nothing fits on
// an empty page, so the band is forced through.
bool findCut(const QList<Laid>& items, Mils avail, Mils bodyHeight, Mils& cut);

// The items above `cut` and the rest moved up by `cut` (wrapped texts split between lines; with
// `forced`, at least one line stays here).
void splitAt(const QList<Laid>& items, Mils cut, bool forced, QList<Laid>& here, QList<Laid>& rest);

} // namespace kalvion::pagebreak

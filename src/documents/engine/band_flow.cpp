/*
 * Works out how far each item of a band, and the band's planned bottom, move down when text blocks
 * grow. flowBand gathers the grown blocks, gapsOf lists the free rows as planned, and each block's
 * shift follows from the blocks that end above it, less what freeBetween grants. The blocks have
 * to be sorted by bottom first, because a shift builds on those already computed.
 */
#include "band_flow.h"

#include <QHash>
#include <algorithm>

namespace kalvion {

namespace {

struct Span
{
    Mils top;
    Mils bottom;
};

// The free rows of the band: the gaps between the merged spans of its controls and keep groups,
// and the gap down to the band's planned bottom.
QList<Span> gapsOf(const QList<FlowItem>& items, Mils plannedHeight)
{
    QList<Span> spans;
    QHash<int, Span> groups;
    for (const FlowItem& item : items) {
        spans.append({item.top, std::max(item.top, item.bottom)});
        if (item.keepGroup == 0)
            continue;
        auto it = groups.find(item.keepGroup);
        if (it == groups.end())
            groups.insert(item.keepGroup, spans.last());
        else
            *it = {std::min(it->top, item.top), std::max(it->bottom, item.bottom)};
    }
    for (const Span& g : std::as_const(groups))
        spans.append(g);
    // An empty span at the planned bottom makes the space under the last control count as a gap.
    // The space above the first control is left out, as no block grows into it.
    spans.append({plannedHeight, plannedHeight});
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.top < b.top; });

    QList<Span> gaps;
    Mils reached = spans.isEmpty() ? 0 : spans.first().bottom;
    for (const Span& s : spans) {
        if (s.top > reached)
            gaps.append({reached, s.top});
        reached = std::max(reached, s.bottom);
    }
    return gaps;
}

// The free space between `from` and `to` that growth may take.
Mils freeBetween(const QList<Span>& gaps, Mils from, Mils to)
{
    Mils free = 0;
    for (const Span& g : gaps) {
        const Mils overlap = std::min(g.bottom, to) - std::max(g.top, from);
        if (overlap > 0)
            free += std::max<Mils>(0, overlap - MinimumGap);
    }
    return free;
}

} // namespace

Flow flowBand(const QList<FlowItem>& items, Mils plannedHeight)
{
    Flow flow;
    // Filled before the early return, so that there is one shift per item even when nothing grew.
    flow.shifts.fill(0, items.size());

    struct Block
    {
        Mils top;
        Mils bottom;
        Mils growth;
        Mils shift = 0; // the shift of the block's top plus its growth
    };
    QList<Block> blocks;
    for (const FlowItem& item : items)
        if (item.growth > 0)
            blocks.append({item.top, item.bottom, item.growth});
    if (blocks.isEmpty())
        return flow;
    std::sort(blocks.begin(), blocks.end(),
              [](const Block& a, const Block& b) { return a.bottom < b.bottom; });

    const QList<Span> gaps = gapsOf(items, plannedHeight);
    const auto shiftAt = [&](Mils y, qsizetype upto) {
        // The largest push wins, not the sum, so blocks side by side do not add up. Starting at 0
        // keeps rows from moving up when the gaps exceed the growth.
        Mils s = 0;
        for (qsizetype i = 0; i < upto; ++i)
            if (blocks[i].bottom <= y)
                s = std::max(s, blocks[i].shift - freeBetween(gaps, blocks[i].bottom, y));
        return s;
    };
    // If a block from 0 to 300 grows by 500 and the next starts at 500, the gap of 200 gives 100
    // and the next shifts by 400; growing by 50 itself, it stores 450.
    for (qsizetype i = 0; i < blocks.size(); ++i)
        blocks[i].shift = shiftAt(blocks[i].top, i) + blocks[i].growth;

    // A keep group moves with its top.
    QHash<int, Mils> groupTops;
    for (const FlowItem& item : items)
        if (item.keepGroup != 0) {
            auto it = groupTops.find(item.keepGroup);
            if (it == groupTops.end())
                groupTops.insert(item.keepGroup, item.top);
            else
                *it = std::min(*it, item.top);
        }
    for (qsizetype i = 0; i < items.size(); ++i) {
        const FlowItem& item = items[i];
        flow.shifts[i] =
            shiftAt(item.keepGroup != 0 ? groupTops.value(item.keepGroup) : item.top, blocks.size());
    }
    flow.bandShift = shiftAt(plannedHeight, blocks.size());
    return flow;
}

} // namespace kalvion

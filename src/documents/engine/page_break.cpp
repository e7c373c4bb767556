/*
 * Finds where laid-out items can be cut at the end of a page and divides them there. findCut
 * starts at the space left and moves the cut up until it crosses no line of text and no kept group
 * or item that would fit a page body. splitAt then sends items to this page or the rest, cutting
 * wrapped texts between lines. When findCut returns false, no such place exists and the cut is the
 * whole space again.
 */
#include "page_break.h"

#include <QHash>
#include <algorithm>

namespace kalvion::pagebreak {

Bounds boundsOf(const Laid& l)
{
    const QRect r = l.item.rect.normalized();
    if (l.splittable)
        return {r.top(), r.top() + l.lines * l.item.lineHeight};
    // QRect::bottom() would be one less than top plus height.
    return {r.top(), r.top() + r.height()};
}

namespace {

// A wrapped text cut after its first `count` lines; the rest starts at `restTop`.
void splitLines(const Laid& l, int count, Mils restTop, Laid& here, Laid& rest)
{
    const QStringList lines = l.item.text.split(QLatin1Char('\n'));
    here = l;
    rest = l;
    here.item.text = lines.mid(0, count).join(QLatin1Char('\n'));
    here.lines = count;
    here.item.rect.setHeight(count * l.item.lineHeight);
    rest.item.text = lines.mid(count).join(QLatin1Char('\n'));
    rest.lines = int(lines.size()) - count;
    rest.item.rect.moveTop(restTop);
    rest.item.rect.setHeight(rest.lines * l.item.lineHeight);
}

} // namespace

QList<Bounds> keptRegions(const QList<Laid>& items)
{
    QHash<int, Bounds> groups;
    for (const Laid& l : items) {
        const int group = l.control ? l.control->keepGroup : 0;
        if (group == 0)
            continue;
        const Bounds b = boundsOf(l);
        auto it = groups.find(group);
        if (it == groups.end())
            groups.insert(group, b);
        else
            *it = {std::min(it->top, b.top), std::max(it->bottom, b.bottom)};
    }
    QList<Bounds> regions;
    for (auto g = groups.constBegin(); g != groups.constEnd(); ++g) {
        Mils above = -1; // bottom of the nearest text above the group
        for (const Laid& l : items) {
            const Bounds b = boundsOf(l);
            if (l.item.kind == ItemKind::Text && l.control && l.control->keepGroup != g.key() && b.bottom <= g->top)
                above = std::max(above, b.bottom);
        }
        // The group also holds on to the text row just above it, so that a signature does not
        // start a page alone. Of a wrapped text only the last two lines at most are tied, and the
        // lines before them can still be split off.
        Mils top = g->top;
        for (const Laid& l : items) {
            const Bounds b = boundsOf(l);
            if (above < 0 || l.item.kind != ItemKind::Text || !l.control || l.control->keepGroup == g.key()
                || b.bottom > g->top || b.bottom <= above - std::max<Mils>(1, l.item.lineHeight))
                continue;
            top = std::min(top, l.splittable ? std::max(b.top, b.bottom - 2 * l.item.lineHeight) : b.top);
        }
        regions.append({top, g->bottom});
    }
    return regions;
}

bool findCut(const QList<Laid>& items, Mils avail, Mils bodyHeight, Mils& cut)
{
    const QList<Bounds> kept = keptRegions(items);
    cut = avail;
    // Moving up for one item can put the cut inside another, so the checks repeat until nothing
    // moves.
    bool changed = true;
    while (changed && cut > 0) {
        changed = false;
        for (const Bounds& b : kept) {
            if (b.top < cut && b.bottom > cut && b.bottom - b.top <= bodyHeight) {
                cut = b.top;
                changed = true;
            }
        }
        for (const Laid& l : items) {
            const Bounds b = boundsOf(l);
            if (!(b.top < cut && b.bottom > cut))
                continue;
            Mils next = cut;
            if (l.splittable) {
                // Rounds down to whole lines: with top 700, lines of 160 and a cut at 1000, one
                // line fits and the cut goes to 860. A line height of 0 does not get here, as such
                // a text has no extent to cross the cut.
                const Mils lh = l.item.lineHeight;
                const int k = std::min(int((cut - b.top) / lh), l.lines);
                next = b.top + k * lh;
            } else if (b.bottom - b.top <= bodyHeight) {
                next = b.top;
            }
            if (next < cut) {
                cut = next;
                changed = true;
            }
        }
    }
    if (cut > 0)
        return true;
    cut = avail;
    return false;
}

void splitAt(const QList<Laid>& items, Mils cut, bool forced, QList<Laid>& here, QList<Laid>& rest)
{
    for (const Laid& l : items) {
        const Bounds b = boundsOf(l);
        if (b.top >= cut) {
            Laid moved = l;
            moved.item.rect.translate(0, -cut);
            rest.append(moved);
        } else if (b.bottom <= cut || !l.splittable) {
            // An unsplittable item that crosses the cut stays whole on this page; after a
            // successful findCut that can only be one taller than the body.
            here.append(l);
        } else {
            const Mils lh = l.item.lineHeight;
            int k = std::min(int((cut - b.top) / lh), l.lines);
            // Keeps at least one line here, so that a forced cut still makes progress through the
            // text.
            if (forced)
                k = std::max(k, 1);
            if (k >= l.lines) {
                here.append(l);
                continue;
            }
            Laid first, second;
            splitLines(l, k, std::max<Mils>(0, b.top + k * lh - cut), first, second);
            here.append(first);
            rest.append(second);
        }
    }
}

} // namespace kalvion::pagebreak

/*
 * Turns detail bands, printed one at a time, into pages of positioned items. A band is first
 * resolved into items relative to its own top-left corner, with fields formatted, text measured
 * and growth settled; it then waits in the held slot or goes to the placing loop, which opens
 * pages, moves the cursor down and cuts what cannot fit. Pages open only when something is about
 * to be placed, so header values must be set before that, while the footer reads its values when
 * the page closes. Finishing releases a held band, closes the page and resets the page state.
 */
#include "report_writer.h"

#include "band_flow.h"
#include "page_break.h"
#include "text_measure.h"

#include "data/values/picture.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

namespace kalvion {

using pagebreak::boundsOf;
using pagebreak::Laid;

namespace {

// Stored as the source of page number items, in the place where a field's item carries the name of
// its value.
const QString PageSource = QStringLiteral("#page");

} // namespace

struct ReportWriter::State
{
    // The writer's own copy. Laid items keep pointers to the controls in it, also while a band is
    // held, so its control lists must not change during printing.
    ReportLayout layout;
    QVariantHash values;
    // Parsed pictures by their text, so a picture used on many rows is parsed once.
    QHash<QString, Picture> pictures;
    TextMeasure measure;
    PageModel model;
    bool pageOpen = false;
    // Set once detail content has gone onto the open page; the header does not count. It tells
    // place() whether a fresh page would give more room or the band has to be cut here.
    bool bodyUsed = false;
    // Top of the next detail band, measured from the top of the page and not from the body.
    Mils cursor = 0;
    QRect body;

    // A band kept with the next one (Band::keepWithNext), waiting for it.
    struct Held
    {
        // Positions count from the top-left corner of the first band held, also after further
        // bands have joined it.
        QList<Laid> items;
        Mils height = 0;
        Mils x = 0;
    };
    std::optional<Held> held;

    explicit State(const ReportLayout& l) : layout(l)
    {
        // A layout without a usable body area gets the whole page, so the page arithmetic below
        // starts from the page size.
        body = layout.body;
        if (body.width() <= 0 || body.height() <= 0)
            body = QRect(QPoint(0, 0), layout.pageSize);
        model.name = layout.name;
        model.pageSize = layout.pageSize;
        cursor = body.top();
    }

    // The page a band would land on if it fits: with two pages begun it is 2 while the second is
    // open and 3 once that is closed. It is provisional, as place() may still move the band on.
    int currentPageNumber() const { return int(model.pages.size()) + (pageOpen ? 0 : 1); }

    // The reference points into the hash and may dangle after the next insertion, so use it before
    // asking for another picture.
    const Picture& picture(const QString& text)
    {
        auto it = pictures.find(text);
        if (it == pictures.end())
            it = pictures.insert(text, Picture::parse(text));
        return *it;
    }

    QString format(const QString& pictureText, const QVariant& value, bool wholeNumber = false)
    {
        if (pictureText.isEmpty())
            return value.isValid() ? value.toString() : QString();
        const Picture& p = picture(pictureText);
        if (wholeNumber && p.kind == Picture::Kind::Number && p.width > 0) {
            // Changed on a copy, because the cached picture is shared by the other controls with
            // the same text.
            Picture whole = p;
            whole.width = 0; // every digit, whatever the picture holds
            return formatPicture(whole, value);
        }
        return formatPicture(p, value);
    }

    // The band's own values win, even when the entry found there is an invalid QVariant. A name
    // found in neither hash gives an invalid QVariant.
    QVariant lookup(const QString& name, const QVariantHash& bandValues) const
    {
        auto it = bandValues.constFind(name);
        if (it != bandValues.constEnd())
            return *it;
        return values.value(name);
    }

    // The size, in tenths of a point and not below ReadableFloor, in which `line` fits `width`;
    // the floor when it fits in none (it then wraps or is cut). Glyph widths do not scale quite
    // linearly, so the estimate is stepped down until the text fits.
    qreal shrunkSize(const FontSpec& given, const QString& line, Mils width)
    {
        // The caller passes a width above 0, so once this test is passed `natural` is above 0 too
        // and can be divided by.
        const Mils natural = measure.width(measure.face(given), line);
        if (natural <= width || given.pointSize <= ReadableFloor)
            return given.pointSize;
        const int floor = int(std::lround(ReadableFloor * 10));
        FontSpec font = given;
        // Scaled in proportion and rounded down: 12 pt text 1500 mils wide in a width of 1000
        // starts at 80 tenths, or 8 pt. The loop then goes 7.9, 7.8 and so on until the measured
        // text fits or the floor is reached.
        int tenths = std::max(floor, int(std::floor(given.pointSize * width / natural * 10.0)));
        for (;; --tenths) {
            font.pointSize = tenths / 10.0;
            if (tenths <= floor || measure.width(measure.face(font), line) <= width)
                return font.pointSize;
        }
    }

    // Text, cut or wrapped, with its rectangle.
    void layText(Laid& l, const ReportControl& c, const QString& rawText, const FontSpec& givenFont)
    {
        FontSpec font = givenFont;
        // simplified() folds line breaks and runs of blanks, so the size is chosen for the whole
        // text on a single line, even where the control may wrap. Rotated text keeps its size.
        if (c.shrinkToFit && c.rotation == 0 && c.rect.width() > 0)
            font.pointSize = shrunkSize(font, normaliseBreaks(rawText).simplified(), c.rect.width());
        // The face lives in a list inside `measure` that may move when another font is added. The
        // shrinking, which asks for other faces, therefore comes first, and no other face is
        // requested while this reference is in use.
        const TextMeasure::Face& face = measure.face(font);
        const Mils lh = std::max<Mils>(1, face.lineHeight);
        PageItem& item = l.item;
        item.kind = ItemKind::Text;
        item.font = font;
        item.align = c.align;
        item.wrap = c.wrap;
        // Only 90 turns the text; other angles are laid out level.
        item.rotation = c.rotation == 90 ? 90 : 0;
        item.colour = c.colour;
        item.lineHeight = lh;
        QRect r = c.rect;
        const QString text = normaliseBreaks(rawText);

        if (item.rotation == 90) {
            // Along the rectangle's height, one line.
            QString line = text;
            line.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (r.height() > 0)
                line = measure.cut(face, line, r.height());
            else
                r.setHeight(measure.width(face, line));
            if (r.width() <= 0)
                r.setWidth(lh);
            item.text = line;
            item.rect = r;
            l.lines = 1;
            return;
        }

        QStringList lines;
        if (c.wrap && r.width() > 0) {
            lines = measure.wrap(face, text, r.width());
            // The planned height is a minimum: with 200 planned and lines of 167, one line leaves
            // 200 and three lines make 501. resolve() later derives the growth from this height.
            const Mils planned = r.height() > 0 ? r.height() : lh;
            r.setHeight(std::max<Mils>(planned, Mils(lines.size()) * lh));
            l.splittable = !lines.isEmpty();
        } else {
            lines = text.split(QLatin1Char('\n'));
            if (r.width() > 0 && c.shrinkToFit) {
                // Too wide even at the floor: the control widens, away from its alignment.
                Mils w = 0;
                for (const QString& line : lines)
                    w = std::max(w, measure.width(face, line));
                const Mils extra = w - r.width();
                if (extra > 0) {
                    Mils leftward = 0;
                    if (c.align == Align::Right)
                        leftward = extra;
                    else if (c.align == Align::Centre)
                        leftward = extra / 2;
                    // Never past the band's left edge: what is left over goes to the right.
                    leftward = std::clamp<Mils>(std::min(leftward, r.left()), 0, extra);
                    // setLeft() keeps the right edge and so changes the width, which is why
                    // setWidth() follows. Centred text 1200 wide in a control 1000 wide at left 60
                    // has 200 extra: half would be 100, but only 60 is free on the left, so the
                    // remaining 140 goes to the right.
                    r.setLeft(r.left() - leftward);
                    r.setWidth(w);
                }
            } else if (r.width() > 0) {
                for (QString& line : lines)
                    line = measure.cut(face, line, r.width());
            } else {
                Mils w = 0;
                for (const QString& line : lines)
                    w = std::max(w, measure.width(face, line));
                r.setWidth(w);
            }
            // Only a control without a planned height takes it from its lines; otherwise extra
            // lines do not enlarge the rectangle, and the control does not push others down.
            if (r.height() <= 0)
                r.setHeight(Mils(lines.size()) * lh);
        }
        item.text = lines.join(QLatin1Char('\n'));
        item.rect = r;
        l.lines = int(lines.size());
    }

    // Where the text of a laid one-line item ends, band-relative; nullopt for an empty text or
    // anything but a level text.
    std::optional<Mils> textEnd(const Laid& l)
    {
        if (l.item.kind != ItemKind::Text || l.item.rotation != 0 || l.item.text.trimmed().isEmpty())
            return std::nullopt;
        const TextMeasure::Face& face = measure.face(l.item.font);
        Mils w = 0;
        for (const QString& line : l.item.text.split(QLatin1Char('\n')))
            w = std::max(w, measure.width(face, line));
        const QRect& r = l.item.rect;
        switch (l.item.align) {
        case Align::Right:
            return r.left() + r.width();
        case Align::Centre:
            // Half the rectangle plus half the text: at left 100, with width 600 and text 200
            // wide, the text ends at 500. Text wider than the rectangle counts as ending at its
            // right edge.
            return r.left() + (r.width() + std::min(w, Mils(r.width()))) / 2;
        case Align::Left:
            break;
        }
        return r.left() + std::min(w, Mils(r.width()));
    }

    // The sentence flows: `l` starts at least one blank after the end of `before`'s text.
    void flowAfter(const Laid& before, Laid& l)
    {
        const std::optional<Mils> end = textEnd(before);
        if (!end || l.item.kind != ItemKind::Text || l.item.rotation != 0)
            return;
        const Mils blank = measure.width(measure.face(l.item.font), QStringLiteral(" "));
        // Only a positive distance moves the item: if the text before ends at 940 and a blank is
        // 40 wide, an item at 900 moves by 80 to 980, while one already at 1000 stays and keeps
        // its wider gap.
        const Mils moved = *end + blank - l.item.rect.left();
        if (moved > 0)
            l.item.rect.translate(moved, 0);
    }

    // The band's controls laid out band-relative, with grown text blocks pushing the controls
    // below them; `height` receives the band's height after growth, `grown` (when given) how much
    // the growth of its text blocks moved the band's planned bottom.
    QList<Laid> resolve(const Band& band, const QVariantHash& bandValues, int pageNumber, Mils& height,
                        Mils* grown = nullptr)
    {
        const FontSpec bandFont = band.font.value_or(layout.font);
        QList<Laid> laid;
        laid.reserve(band.controls.size());

        for (const ReportControl& c : band.controls) {
            Laid l;
            // put() needs the control again to lay out a page number anew, and the flow step below
            // needs its planned rectangle.
            l.control = &c;
            l.item.band = band.name;
            switch (c.kind) {
            case ControlKind::Text:
                layText(l, c, c.content, c.resolvedFont(bandFont));
                break;
            case ControlKind::Field:
                l.item.source = c.content;
                layText(l, c, format(c.picture, lookup(c.content, bandValues), c.wholeNumber),
                        c.resolvedFont(bandFont));
                break;
            case ControlKind::PageNumber:
                l.item.source = PageSource;
                l.pageNumber = true;
                layText(l, c, format(c.picture, pageNumber), c.resolvedFont(bandFont));
                break;
            case ControlKind::Line:
                l.item.kind = ItemKind::Line;
                l.item.rect = c.rect;
                l.item.penWidth = c.penWidth;
                l.item.borderColour = c.borderColour;
                break;
            case ControlKind::Box:
            case ControlKind::Ellipse:
                l.item.kind = c.kind == ControlKind::Box ? ItemKind::Box : ItemKind::Ellipse;
                l.item.rect = c.rect;
                l.item.penWidth = c.penWidth;
                l.item.border = c.border;
                l.item.borderColour = c.borderColour;
                l.item.fill = c.fill;
                break;
            case ControlKind::Image:
                l.item.kind = ItemKind::Image;
                l.item.rect = c.rect;
                l.item.image = c.content;
                break;
            }
            // The item before has already been moved itself, so a run of following controls shifts
            // along as a chain.
            if (c.followsPrevious && !laid.isEmpty())
                flowAfter(laid.last(), l);
            laid.append(std::move(l));
        }

        // Grown blocks move what is below them (band_flow.h).
        const Mils bandHeight = band.size.height();
        QList<FlowItem> flowItems;
        flowItems.reserve(laid.size());
        for (const Laid& l : laid) {
            // Taken from the control, since the item's rectangle may already have grown.
            const QRect planned = l.control->rect.normalized();
            FlowItem f;
            f.top = planned.top();
            f.bottom = boundsOf(l).bottom;
            f.keepGroup = l.control->keepGroup;
            if (l.item.kind == ItemKind::Text && l.item.wrap && l.item.rotation == 0) {
                // Wrapped text reports its planned bottom and its growth separately: planned at
                // top 500 with height 200 but laid out 501 high, it has bottom 700 and growth 301.
                // Other items report their actual bottom and no growth.
                f.bottom = planned.top() + (planned.height() > 0 ? planned.height() : l.item.lineHeight);
                f.growth = std::max<Mils>(0, planned.top() + l.item.rect.height() - f.bottom);
            }
            flowItems.append(f);
        }
        const Flow flow = flowBand(flowItems, bandHeight);
        // The shifts are read by index, so flowItems must keep the same order and count as `laid`.
        for (qsizetype i = 0; i < laid.size(); ++i)
            laid[i].item.rect.translate(0, flow.shifts[i]);

        // The band holds every control, even one the layout placed below the band's height.
        height = bandHeight + flow.bandShift;
        if (grown)
            *grown = flow.bandShift;
        for (const Laid& l : laid)
            height = std::max(height, boundsOf(l).bottom);
        return laid;
    }

    // Turns band-relative positions into page positions and moves the items onto the last page,
    // which must exist. The list keeps its length, but its items are spent afterwards.
    void put(QList<Laid>& items, Mils x, Mils y)
    {
        Page& page = model.pages.last();
        for (Laid& l : items) {
            if (l.pageNumber && l.control) {
                // The page is known only now.
                const FontSpec font = l.item.font;
                // layText() starts again from the control's planned rectangle, which would lose
                // the shifts made in resolve(), so the top-left corner is saved and put back. The
                // text itself can differ in length, as when 9 becomes 10.
                const QRect rect = l.item.rect;
                layText(l, *l.control, format(l.control->picture, page.number), font);
                l.item.rect.moveTopLeft(rect.topLeft());
            }
            l.item.rect.translate(x, y);
            page.items.append(std::move(l.item));
        }
    }

    void beginPage()
    {
        Page page;
        page.number = int(model.pages.size()) + 1;
        model.pages.append(page);
        pageOpen = true;
        bodyUsed = false;
        // Set before the header is laid out, because a grown header then adds to it.
        cursor = body.top();
        if (!layout.header.isEmpty()) {
            Mils h = 0;
            Mils grown = 0;
            QList<Laid> items = resolve(layout.header, {}, page.number, h, &grown);
            put(items, layout.header.origin.x(), layout.header.origin.y());
            // A header that grew (a long name on several lines) moves the body down with it.
            cursor += std::max<Mils>(0, grown);
        }
    }

    void endPage()
    {
        if (!pageOpen)
            return;
        if (!layout.footer.isEmpty()) {
            Mils h = 0;
            // Values are looked up now, when the page ends: one set while the page was being
            // filled shows in this footer, but in a header only from the next page on.
            QList<Laid> items = resolve(layout.footer, {}, model.pages.last().number, h);
            put(items, layout.footer.origin.x(), layout.footer.origin.y());
        }
        pageOpen = false;
    }

    // Prints a laid band, or holds it back while it waits for the band it is kept with.
    void print(QList<Laid> items, Mils height, Mils x, bool keepWithNext)
    {
        // A band that joins may itself be kept with the next one; the joined block then waits
        // again, so several headings in a row stay together.
        if (held) {
            // The held band and this one go onto the page as one.
            Held joined = std::move(*held);
            held.reset();
            for (Laid& l : items) {
                // Rebased onto the first band's corner: held at x 500 with height 300, a band
                // printed at x 700 has its items moved by 200 across and 300 down.
                l.item.rect.translate(x - joined.x, joined.height);
                joined.items.append(std::move(l));
            }
            joined.height += height;
            items = std::move(joined.items);
            height = joined.height;
            x = joined.x;
        }
        if (keepWithNext) {
            held = Held{std::move(items), height, x};
            return;
        }
        place(std::move(items), height, x);
    }

    // A held band with nothing after it is printed as it is.
    void releaseHeld()
    {
        if (!held)
            return;
        Held h = std::move(*held);
        held.reset();
        place(std::move(h.items), h.height, h.x);
    }

    // Each round ends in one of three ways: the band fits and is placed, the used page is closed
    // and the band tried on a new one, or a fresh page takes a part and the loop goes on with the
    // rest.
    void place(QList<Laid> items, Mils height, Mils x)
    {
        for (;;) {
            if (!pageOpen)
                beginPage();
            // On a fresh page this is less than the body height if the header grew, which is why
            // findCut() is given both.
            const Mils avail = body.top() + body.height() - cursor;
            if (height <= avail) {
                put(items, x, cursor);
                cursor += height;
                // put() has emptied the items but not the list, so isEmpty() still tells whether
                // the band had controls. A band with neither height nor controls leaves the page
                // unused.
                bodyUsed = bodyUsed || height > 0 || !items.isEmpty();
                return;
            }
            // beginPage() clears bodyUsed, so a band is sent on to a new page at most once before
            // it is cut.
            if (bodyUsed) {
                endPage();
                continue;
            }
            // Taller than the whole body area: this page takes what fits, the rest goes on.
            Mils cut = 0;
            const bool fits = pagebreak::findCut(items, avail, body.height(), cut);
            QList<Laid> here, rest;
            pagebreak::splitAt(items, cut, !fits, here, rest);
            put(here, x, cursor);
            bodyUsed = true;
            height -= cut;
            // Without this, trailing blank space would open another page with nothing but header
            // and footer. With the cursor at the bottom, the next band that has a height starts a
            // new page.
            if (rest.isEmpty()) {
                // Only empty space of the band is left; the page is full.
                cursor = body.top() + body.height();
                return;
            }
            endPage();
            items = rest;
        }
    }
};

ReportWriter::ReportWriter(const ReportLayout& layout) : d(std::make_unique<State>(layout)) {}

ReportWriter::~ReportWriter() = default;

const ReportLayout& ReportWriter::layout() const
{
    return d->layout;
}

void ReportWriter::setValue(const QString& name, const QVariant& value)
{
    d->values.insert(name, value);
}

// Adds to the values already set and replaces those of the same name; names not given here keep
// their values.
void ReportWriter::setValues(const QVariantHash& values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        d->values.insert(it.key(), it.value());
}

QVariant ReportWriter::value(const QString& name) const
{
    return d->values.value(name);
}

bool ReportWriter::printBand(const QString& name, const QVariantHash& values)
{
    const Band* band = d->layout.findDetail(name);
    if (!band)
        return false;
    Mils height = 0;
    // Values are formatted here, at the call, so later changes do not reach a band that is held.
    // Its page number is the exception, as put() lays that out again.
    QList<Laid> items = d->resolve(*band, values, d->currentPageNumber(), height);
    d->print(std::move(items), height, d->body.left() + band->origin.x(), band->keepWithNext);
    return true;
}

void ReportWriter::pageBreak()
{
    // The held band belongs before the break, so it is placed first, which may itself open or fill
    // a page. An unused page is not ended, so repeated breaks add no blank pages.
    d->releaseHeld();
    if (d->pageOpen && d->bodyUsed)
        d->endPage();
}

int ReportWriter::pageCount() const
{
    return int(d->model.pages.size());
}

Mils ReportWriter::remainingHeight() const
{
    // With no page open the full body height is reported, before any growth of the next header is
    // known. A held band is not deducted, since it moves the cursor only when placed.
    if (!d->pageOpen)
        return d->body.height();
    return d->body.top() + d->body.height() - d->cursor;
}

PageModel ReportWriter::finish()
{
    // Must come before the test for pages, as a held band may be the only content and opens its
    // own page.
    d->releaseHeld();
    if (d->model.pages.isEmpty() && !d->pageOpen)
        d->beginPage();
    d->endPage();
    PageModel out = std::move(d->model);
    // The moved-from model is replaced and gets its name and page size again, as the State
    // constructor gave them, so that printing can start over at page 1. The values set and the
    // cached pictures and fonts stay.
    d->model = PageModel();
    d->model.name = d->layout.name;
    d->model.pageSize = d->layout.pageSize;
    d->pageOpen = false;
    d->bodyUsed = false;
    d->cursor = d->body.top();
    return out;
}

} // namespace kalvion

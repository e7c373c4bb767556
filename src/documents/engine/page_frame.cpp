/*
 * Builds the page header, the footer and the section-heading boxes out of report controls. Both
 * frame functions fill local bands through two shared helpers, add what differs between single
 * documents and lists, then overwrite the layout's header and footer. A document's own header
 * controls must therefore be added after the frame is applied.
 */
#include "page_frame.h"

namespace kalvion {

namespace {

using C = ReportControl;

// The organisation's name and the rule under it, shared by both frames. A long name prints
// smaller, down to the readable floor, and then on two lines, moving the rule down.
void addNameAndRule(Band& header, Mils nameWidth, const QString& picture)
{
    // The field's planned bottom, 63 + 156 = 219, is exactly the top of the rule, so a name that
    // grows to two lines pushes the rule down.
    header.add(C::field({10, 63, nameWidth, 156}, frame::NameField, picture).bold().shrinking().wrapping());
    header.add(C::hline(21, 219, 7677, 10));
}

void addRuleAndLogo(Band& footer)
{
    footer.add(C::hline(21, 21, 7677, 10));
    footer.add(C::image({31, 63, 1135, 146}, frame::Logo));
}

} // namespace

void applyDocumentFrame(ReportLayout& layout, const DocumentFrame& f)
{
    Band header;
    header.name = QStringLiteral("HEADER");
    header.origin = f.headerOrigin;
    header.size = {7740, 271};
    header.font = frame::HeaderFont;
    addNameAndRule(header, f.nameWidth, f.namePicture);
    layout.header = header;

    Band footer;
    footer.name = QStringLiteral("FOOTER");
    footer.origin = f.footerOrigin;
    footer.size = {f.footerWidth, 250};
    footer.font = FontSpec{QStringLiteral("Arial CE"), 8};
    addRuleAndLogo(footer);
    // Shares y and height with the page number to stay level with it; x does not follow that
    // rectangle.
    footer.add(C::text({7333, f.pageNumberRect.y(), 0, f.pageNumberRect.height()}, QStringLiteral("Str.")));
    ReportControl number = C::pageNumber(f.pageNumberRect, QStringLiteral("N3"));
    number.align = f.pageNumberAlign;
    footer.add(number);
    layout.footer = footer;
}

void applyListFrame(ReportLayout& layout, const ListFrame& f)
{
    Band header;
    header.name = QStringLiteral("HEADER");
    header.origin = f.headerOrigin;
    header.size = {7740, f.headerHeight};
    header.font = frame::HeaderFont;
    addNameAndRule(header, 6365, QStringLiteral("s200"));
    header.add(C::text(f.titleRect, f.title).size(14).bold().centre());
    // Goes in before the headings: drawPage paints items in list order, so a filled box painted
    // later would cover them.
    header.add(C::box({21, f.barY, 7667, 219}, 5).filled(frame::HeadingGrey));
    for (const ColumnHeading& h : f.headings)
        header.add(C::text({h.x, f.barY + 21, 0, 177}, h.text));
    layout.header = header;

    Band footer;
    footer.name = QStringLiteral("FOOTER");
    footer.origin = f.footerOrigin;
    footer.size = {7740, f.footerHeight};
    footer.font = FontSpec{QStringLiteral("Arial CE"), 8};
    addRuleAndLogo(footer);
    footer.add(C::pageNumber(f.pageNumberRect, QStringLiteral("pStr. <<#p")).withFont(FontSpec{QStringLiteral("Arial"), 8}));
    layout.footer = footer;
}

QList<ReportControl> headingBox(const QRect& rect, const QString& title, std::optional<qreal> pointSize, const QColor& fill)
{
    ReportControl box = C::box(rect, 5).filled(fill);
    // The title is inset 52 on both sides: a box 2000 wide leaves it 1896. At 104 or less the
    // width becomes 0, which means the text's natural width.
    ReportControl text = C::text({rect.x() + 52, rect.y() + 21, std::max(0, rect.width() - 104), 0}, title).bold();
    if (pointSize)
        text.size(*pointSize);
    return {box, text};
}

void addHeadingBox(Band& band, const QRect& rect, const QString& title, std::optional<qreal> pointSize,
                   const QColor& fill)
{
    for (const ReportControl& c : headingBox(rect, title, pointSize, fill))
        band.add(c);
}

} // namespace kalvion

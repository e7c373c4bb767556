/*
 * Prints a list of obligations grouped by category, entirely from endOfPass, without using the
 * records of the pass. One read supplies the status line, the category headings and the lines
 * below them. documentLayout builds the bands those prints refer to. Band names and control names
 * link the two halves: a key in the printed values must match a control's name, so rename both
 * together.
 */
#include "obligations_document.h"

#include "data/dictionary/dictionary.h"
#include "data/rules/obligations.h"
#include "data/values/dates.h"
#include "documents/engine/page_frame.h"
#include "documents/runner/document.h"
#include "documents/runner/registry.h"

namespace kalvion {

namespace obligations {

namespace {

using C = ReportControl;

const QString StateBand = QStringLiteral("STANJE");
const QString HeadingBand = QStringLiteral("VRSTA");
const QString LineBand = QStringLiteral("DETAIL");
const QString OverdueBand = QStringLiteral("ROKPROSAO");
constexpr Mils RowWidth = 7740;
const QColor OverdueRed{192, 0, 0};


// Shared by the normal and the overdue band, so their columns stay identical and only the text
// colour differs.
void addLineControls(Band& b, const QColor& colour)
{
    b.size = {RowWidth, 240};
    b.font = frame::HeaderFont;
    const auto coloured = [&](ReportControl c) { return c.textColour(colour); };
    b.add(coloured(
        C::field({0, 21, 600, 177}, QStringLiteral("BROJ"), QStringLiteral("n10")).right().shrinking()));
    b.add(coloured(C::textBlock({760, 21, 3900, 177}, QStringLiteral("NAZIV"))));
    b.add(coloured(C::field({4760, 21, 698, 177}, QStringLiteral("DATUM"), QStringLiteral("d17"))));
    b.add(coloured(C::field({5560, 21, 698, 177}, QStringLiteral("ROK"), QStringLiteral("d17"))));
    b.add(coloured(C::field({6360, 21, 800, 177}, QStringLiteral("DANA")).right()));
    // Added without `coloured`, so the rule does not take the overdue colour. At 208 it clears the
    // text, which ends at 21 + 177 = 198.
    b.add(C::hline(0, 208, RowWidth, 5));
}

class ObligationsDocument : public Document
{
public:
    ReportLayout layout() const override { return documentLayout(); }

    void endOfPass(DocumentRun& run) override
    {
        // Taken once, so the deadlines and the printed date agree even when the run crosses
        // midnight.
        const qint32 today = dates::today();
        const Overview o = read(run.context(), today);
        // Reported before the failure check, so a failed read still gives its notice; a problem
        // without failure gives the notice and the list.
        const QString problem = readProblem(run.context(), o);
        if (!problem.isEmpty())
            run.messages().notice(problem);
        if (o.failed)
            return;
        run.print(StateBand,
                  {{QStringLiteral("STANJE"),
                    QStringLiteral("Stanje na dan %1: obveza na redu %2, od toga s prošlim rokom %3.")
                        .arg(dates::formatDate(today))
                        .arg(o.dueOrOverdue())
                        .arg(o.overdue)}});
        // Sets the order of the groups; within one, lines keep the order they were read in. A
        // category without lines still prints its heading, with "(0)".
        for (Category category : obligations::allCategories()) {
            int count = 0;
            for (const Line& l : o.lines)
                count += l.category == category ? 1 : 0;
            run.print(HeadingBand, {{QStringLiteral("VRSTA"),
                                     QStringLiteral("%1 (%2)").arg(categoryText(category)).arg(count)}});
            for (const Line& l : o.lines) {
                if (l.category != category)
                    continue;
                // A due date of 0 means none, so the days column stays empty instead of showing a
                // meaningless number.
                QVariantHash values{
                    {QStringLiteral("BROJ"), l.number},
                    {QStringLiteral("NAZIV"), l.name},
                    {QStringLiteral("DATUM"), l.date},
                    {QStringLiteral("ROK"), l.due},
                    {QStringLiteral("DANA"), l.due ? QString::number(l.daysLeft) : QString()}};
                run.print(l.overdue ? OverdueBand : LineBand, values);
            }
        }
    }
};

} // namespace

ReportLayout documentLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("Pregled obveza Report");
    layout.body = {250, 1802, 7750, 9250};

    ListFrame frame;
    frame.headerOrigin = {250, 250};
    // Ends the header exactly where the body starts: 1802 - 250 = 1552.
    frame.headerHeight = layout.body.top() - frame.headerOrigin.y();
    frame.title = QStringLiteral("PREGLED OBVEZA");
    frame.titleRect = {42, 708, 7615, 229};
    frame.barY = 1302;
    // Naziv, Datum and Rok use the x values of their fields in addLineControls; move both
    // together.
    frame.headings = {{QStringLiteral("Broj"), 250},
                      {QStringLiteral("Naziv"), 760},
                      {QStringLiteral("Datum"), 4760},
                      {QStringLiteral("Rok"), 5560},
                      {QStringLiteral("Preostalo dana"), 6300}};
    frame.footerOrigin = {240, 11063};
    applyListFrame(layout, frame);

    Band& state = layout.detail(StateBand);
    state.size = {RowWidth, 300};
    state.font = frame::HeaderFont;
    state.add(C::textBlock({0, 21, RowWidth, 177}, QStringLiteral("STANJE")));

    Band& heading = layout.detail(HeadingBand);
    heading.size = {RowWidth, 330};
    heading.font = frame::HeaderFont;
    heading.add(C::textBlock({0, 100, RowWidth, 177}, QStringLiteral("VRSTA")).bold());
    heading.add(C::hline(0, 310, RowWidth, 10));

    addLineControls(layout.detail(LineBand), Qt::black);
    addLineControls(layout.detail(OverdueBand), OverdueRed);
    return layout;
}

} // namespace obligations

void registerObligationsDocument(DocumentRegistry& registry)
{
    DocumentInfo i;
    i.name = obligations::DocumentName;
    i.caption = QStringLiteral("Ispis pregleda obveza");
    i.progressKind = ProgressKind::Plain;
    i.progressSize = {142, 59};
    // Must hold at least one record: the runner skips endOfPass when the pass table is empty.
    i.passTable = TableId::GGRadnik;
    i.create = [] { return std::make_unique<obligations::ObligationsDocument>(); };
    registry.add(i);
}

} // namespace kalvion

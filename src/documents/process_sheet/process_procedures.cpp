/*
 * Lays out the procedures document as three bands: the process itself, the heading over its steps,
 * and one step. The run prints the step band once per step, so its positions count from the top of
 * that step. Labelled rows share one value column, and their planned heights are stacked by hand.
 */
#include "process_sheet.h"

#include "layout_parts.h"

#include "documents/engine/page_frame.h"

namespace kalvion::process_sheet {

namespace {

// Reaches 2230 + 5510 = 7740, exactly the width of the bands.
constexpr ValueColumn Column{2230, 5510};

} // namespace

ReportLayout proceduresLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGZbirka Report");
    layout.body = QRect(240, 531, 7750, 10604);
    applyDocumentFrame(layout);
    const FontSpec body{QStringLiteral("Arial CE"), 10};

    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {7740, 3094};
    d.font = body;
    // Right-aligned to end at 4928, 30 mils before the number at 4958, so the two read as one
    // title.
    d.add(ReportControl::text(QRect(2240, 396, 2688, 0), QStringLiteral("PROCEDURA PROCESA br.")).size(14).bold().right());
    d.add(ReportControl::field(QRect(4958, 396, 0, 0), QStringLiteral("GGPR:BROJPR"), QStringLiteral("n5"))
              .size(14)
              .bold()
              .whole());
    addSection(d, 1094, QStringLiteral("PROCEDURA PROCESA"), frame::HeadingGrey);
    // The three blocks are planned to end at 1840, 2365 and 3076, each above the next start and
    // the last within the band's 3094.
    LabelledValue name =
        Column.value(1510, QStringLiteral("Naziv procesa :"), QStringLiteral("GGPR:NAZIV"), 330);
    name.size = 11;
    name.boldValue = true;
    addLabelledValue(d, name);
    LabelledValue description =
        Column.value(1875, QStringLiteral("Opis procesa :"), QStringLiteral("GGPR:OPIS"), 490);
    description.size = 11;
    addLabelledValue(d, description);
    LabelledValue procedure =
        Column.value(2396, QStringLiteral("Opis procedure :"), QStringLiteral("GGPR:SMJERNICE"), 680,
                     {QStringLiteral("(Smjernice za proces u cjelini)")});
    procedure.size = 11;
    addLabelledValue(d, procedure);

    Band& heading = layout.detail(QStringLiteral("KORACI"));
    heading.size = {7740, 323};
    heading.font = body;
    addSection(heading, 63, QStringLiteral("PROCEDURE KORAKA PROCESA"), frame::HeadingGrey);
    heading.keepWithNext = true; // never alone at the foot of a page: it goes with step 1

    Band& step = layout.detail(QStringLiteral("KORACIRBR"));
    step.size = {7740, 1521};
    step.font = body;
    LabelledValue stepName =
        Column.value(198, QStringLiteral("Naziv koraka :"), QStringLiteral("GGKO:NAZIV"), 300);
    // Narrower than the column so that the name ends at 6730, clear of the step number's label at
    // 6854 on the same line.
    stepName.width = 4500;
    stepName.boldValue = true;
    addLabelledValue(step, stepName);
    addStepNumber(step, 198, 6854, 7365);
    // No size is set for the step rows, so they keep the band's 10 points, unlike the 11 of the
    // process rows.
    addLabelledValue(step,
                     Column.value(531, QStringLiteral("Opis koraka :"), QStringLiteral("GGKO:OPIS"), 360));
    addLabelledValue(step,
                     Column.value(917, QStringLiteral("Opis procedure :"), QStringLiteral("GGKO:SMJERNICE"),
                                  560, {QStringLiteral("(Smjernice za korak)")}));
    // Closes the step below its last block, which is planned to end at 917 + 560 = 1477.
    step.add(ReportControl::hline(21, 1510, 7667, 5));
    return layout;
}

} // namespace kalvion::process_sheet

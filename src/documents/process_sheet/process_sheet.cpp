/*
 * Describes the process sheet as five detail bands of fixed positions and turns a compliance code
 * into its printed word. sheetLayout() prints nothing itself: it names the bands and the fields in
 * them, and whoever prints a band must use the same band name and supply values under the same
 * field names. Fields starting GGPR: belong to the process and those starting GGKO: to a step, so
 * the last band needs fresh values for each step it prints.
 */
#include "process_sheet.h"

#include "layout_parts.h"

#include "data/dictionary/code_wordings.h"
#include "documents/engine/page_frame.h"

namespace kalvion::process_sheet {

namespace {

// Column.x, 2260, is the left edge of the values in all bands. Labels built by hand below run from
// LabelX to 40 short of it, so they end at 2220.
constexpr ValueColumn Column{2260, 5440};

} // namespace

QString complianceText(qint64 code)
{
    return textOfCode(wordings::processComplianceDocument(), code);
}

// Each band is filled completely before the next detail() call, so no Band reference is used after
// a further band has been added. Keep it that way when inserting a band.
ReportLayout sheetLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGZbirka Report");
    layout.body = QRect(240, 563, 7750, 10469);
    applyDocumentFrame(layout);
    const FontSpec body{QStringLiteral("Arial CE"), 10};

    Band& d = layout.detail(QStringLiteral("DETAIL"));
    // The height has to cover the lowest block: the description starts at 1802 and is 440 high, so
    // it ends at 2242, inside 2260.
    d.size = {7740, 2260};
    d.font = FontSpec{QStringLiteral("Arial CE"), 11};
    d.add(ReportControl::text(QRect(2490, 260, 2156, 0), QStringLiteral("PROCES OBRADE br.")).size(14).bold().right());
    d.add(ReportControl::field(QRect(4677, 260, 0, 0), QStringLiteral("GGPR:BROJPR"), QStringLiteral("n5"))
              .size(14)
              .bold()
              .whole());
    addSection(d, 802, QStringLiteral("OSNOVNI PODACI PROCESA "));
    d.add(ReportControl::text(QRect(LabelX, 1198, Column.x - LabelX - 40, 0),
                              QStringLiteral("Datum dokumenta :"))
              .bold());
    d.add(ReportControl::field(QRect(Column.x, 1198, 0, 0), QStringLiteral("GGPR:DATUM"),
                               QStringLiteral("d17")));
    // Taken as a variable because the width and the bold value differ from what Column.value() is
    // given. With 5375 the name reaches 7635, still inside the band's 7740.
    LabelledValue name =
        Column.value(1500, QStringLiteral("Naziv procesa :"), QStringLiteral("GGPR:NAZIV"), 260);
    name.width = 5375;
    name.boldValue = true;
    addLabelledValue(d, name);
    LabelledValue description =
        Column.value(1802, QStringLiteral("Opis procesa :"), QStringLiteral("GGPR:OPIS"), 440);
    description.width = 5260;
    addLabelledValue(d, description);

    Band& who = layout.detail(QStringLiteral("OPIS"));
    // The rows are spaced by their heights: the first starts at 542 and is 320 high, ending at
    // 862, and the next starts at 885. Raising one height means moving the rows below it and the
    // band height.
    who.size = {7740, 2271};
    who.font = body;
    addSection(who, 104, QStringLiteral("TKO OBAVLJA PROCES, ZAŠTO I KAKO"));
    addLabelledValue(who, Column.value(542, QStringLiteral("Voditelj obrade :"),
                                       QStringLiteral("GGPR:VODITELJOBRADE"), 320));
    addLabelledValue(who, Column.value(885, QStringLiteral("Ovlašteni izvršitelji :"),
                                       QStringLiteral("GGPR:OVLASTENIIZV"), 350));
    addLabelledValue(
        who, Column.value(1260, QStringLiteral("Svrha procesa :"), QStringLiteral("GGPR:SVRHA"), 490));
    addLabelledValue(
        who, Column.value(1771, QStringLiteral("Način obrade :"), QStringLiteral("GGPR:NACINOBRADE"), 480));

    Band& compliance = layout.detail(QStringLiteral("USKLADENOST"));
    compliance.size = {7740, 2542};
    compliance.font = body;
    addSection(compliance, 104, QStringLiteral("GDPR USKLAĐENOST"));
    compliance.add(ReportControl::text(QRect(LabelX, 542, Column.x - LabelX - 40, 0),
                                       QStringLiteral("Status usklađenosti :"))
                       .bold());
    // STATUSGDPR has no table prefix, so recordValues() does not deliver it. The printing code
    // must insert the word for the status under this name.
    compliance.add(ReportControl::field(QRect(Column.x, 542, 4167, 0), QStringLiteral("STATUSGDPR"),
                                        QStringLiteral("s50")));
    addLabelledValue(
        compliance,
        Column.value(906, QStringLiteral("Učinak na ZOP :"), QStringLiteral("GGPR:UCINAKNAZOP"), 490,
                     {QStringLiteral("(Procjena učinka na"), QStringLiteral("Zaštitu osobnih podataka)")}));
    addLabelledValue(compliance, Column.value(1417, QStringLiteral("Prijedlozi poboljšanja :"),
                                              QStringLiteral("GGPR:PRIJEDLOZI"), 510,
                                              {QStringLiteral("(kako još bolje uskladiti s GDPR-om)")}));
    addLabelledValue(compliance, Column.value(1948, QStringLiteral("Procedura procesa :"),
                                              QStringLiteral("GGPR:SMJERNICE"), 560,
                                              {QStringLiteral("(smjernice za proces u cjelini)")}));

    Band& heading = layout.detail(QStringLiteral("KORACI"));
    heading.size = {7740, 344};
    heading.font = body;
    addSection(heading, 73, QStringLiteral("KORACI PROCESA"), frame::HeadingGrey);
    heading.keepWithNext = true; // never alone at the foot of a page: it goes with step 1

    Band& step = layout.detail(QStringLiteral("KORACIRBR"));
    // Printed once per step. The last value ends at 1724 (1354 + 370), which leaves room for the
    // closing line at 1750.
    step.size = {7740, 1781};
    step.font = body;
    LabelledValue stepName =
        Column.value(146, QStringLiteral("Naziv koraka :"), QStringLiteral("GGKO:NAZIV"), 260);
    // Narrower than the other values because the step number shares this row: the name ends at
    // 6489 (2260 + 4229), before the number's area begins at 6938.
    stepName.width = 4229;
    addLabelledValue(step, stepName);
    addStepNumber(step, 146, 6938, 7385);
    addLabelledValue(step,
                     Column.value(427, QStringLiteral("Opis koraka :"), QStringLiteral("GGKO:OPIS"), 280));
    addLabelledValue(
        step, Column.value(729, QStringLiteral("Izvršitelj :"), QStringLiteral("GGKO:IZVRSITELJ"), 280));
    addLabelledValue(step, Column.value(1031, QStringLiteral("Prijedlozi poboljšanja :"),
                                        QStringLiteral("GGKO:PRIJEDLOZI"), 300));
    addLabelledValue(step, Column.value(1354, QStringLiteral("Procedura koraka :"),
                                        QStringLiteral("GGKO:SMJERNICE"), 370,
                                        {QStringLiteral("(smjernice za korak)")}));
    // Closes the step with a thin line, 31 above the band's bottom edge, so that consecutive steps
    // are visibly separated.
    step.add(ReportControl::hline(21, 1750, 7667, 5));
    return layout;
}

} // namespace kalvion::process_sheet

/*
 * Builds and fills a printed impact assessment whose page layout depends on the data: each risk of
 * the process gets a band of its own with two drawn matrices. init must run before layout, because
 * it loads m_risks, which layoutFor turns into bands and endOfPass later prints one by one. Values
 * travel by name: the band functions place controls under names such as STATUS or S1, and init and
 * riskValues store texts under the same names, so a name must change on both sides together. The
 * matrices and fixed wordings are drawn straight into the bands.
 */
#include "impact_assessment.h"

#include "data/records/context.h"
#include "data/rules/impact_assessment.h"
#include "data/rules/process_links.h"
#include "data/rules/risk_matrix.h"
#include "data/values/dates.h"
#include "data/values/text.h"
#include "documents/engine/page_frame.h"
#include "documents/organisation/layout_helpers.h"
#include "documents/runner/document.h"
#include "documents/runner/registry.h"

namespace kalvion {

namespace impact_assessment {

namespace {

using C = ReportControl;
namespace rm = riskmatrix;
namespace pu = assessment;
using pu::Rating;

const FontSpec Body{QStringLiteral("Arial CE"), 10};
const FontSpec Small{QStringLiteral("Arial CE"), 7};
const QColor MarkColour{0, 0, 128};
constexpr Mils BandWidth = 7740;
constexpr Mils HeadingX = 21;
constexpr Mils HeadingWidth = 7667;
constexpr Mils HeadingHeight = 240;
constexpr Mils Right = 7700;
// Label column at 60, value column at 2400 and the right edge; text placed by hand reuses labelX
// and valueX to stay aligned with the form lines.
const doclayout::FormLine Line{60, 2400, Right};
constexpr Mils Row = 300;       // one-line values
// The gap is 100: 520 less the 420 of TextHeight. Changing one of the two constants changes the
// gap.
constexpr Mils TextRow = 520;   // a text block planned 420 high and the gap below it
constexpr Mils TextHeight = 420;
// Group number shared by the signature controls; it ties the two lines and their captions into one
// block.
constexpr int Signature = 1;

// The mini matrix: five by five cells, the marker in the middle of the risk's cell.
constexpr Mils CellWidth = 300;
// With five rows and columns the grid is 1500 wide and 650 high, which the positions in
// addRiskBands count on.
constexpr Mils CellHeight = 130;

// One risk as it is printed. readRisks fills it in two steps: the register's texts and first
// rating, then the rating this assessment gives it after the measures, if there is one.
struct RiskLine
{
    quint32 number = 0;
    QString name;
    QString avoidance;
    QString resolution;
    pu::RiskRatings ratings;
};

// Words a rating with its danger, probability and risk class. A rating that rm::classOf cannot
// place gives the "not assessed" wording instead of numbers. The percent sign standing alone after
// %2 is not a place marker, so arg leaves it in the text.
QString placeText(const Rating& r)
{
    const auto c = rm::classOf(r.danger, r.probability);
    if (!c)
        return QStringLiteral("nije procijenjen");
    return QStringLiteral("opasnost %1, vjerojatnost %2 % – %3 rizik")
        .arg(r.danger)
        .arg(r.probability)
        .arg(rm::classText(*c));
}

void heading(Band& b, Mils y, const QString& title)
{
    addHeadingBox(b, QRect(HeadingX, y, HeadingWidth, HeadingHeight), title, 11);
}

// Binds the shared column positions to the engine's form line. One-line values leave height at 0;
// long texts pass TextHeight. The picture comes last here but before the height in the engine's
// call, so take care with the order.
void formLine(Band& b, Mils y, const QString& label, const QString& name, Mils height = 0,
              const QString& picture = {})
{
    doclayout::addFormLine(b, Line, y, label, name, picture, height);
}

// Draws a whole matrix with its upper left cell at x, y. Captions and scales lie outside that
// point: the title 250 above, the danger labels up to 700 to the left, the probability labels
// below. The caller must leave this room free.
void matrix(Band& b, Mils x, Mils y, const QString& caption, const Rating& r)
{
    b.add(C::text(QRect(x, y - 250, CellWidth * rm::Columns, 0), caption).bold().centre());
    for (int row = 0; row < rm::Rows; ++row)
        for (int column = 0; column < rm::Columns; ++column) {
            // The colour comes from the class of the cell, not of the risk, so the grid looks the
            // same for every rating and only the marker differs.
            const rm::Rgb c = rm::sheetColour(rm::cellClass(row, column));
            b.add(C::box(QRect(x + column * CellWidth, y + row * CellHeight, CellWidth, CellHeight), 5)
                      .filled(QColor(c.red, c.green, c.blue)));
        }
    // Highest danger first, since row 0 is the top row. The list must have at least rm::Rows
    // entries, because at() does not accept an index past the end; the same holds for the columns
    // below.
    const QStringList rows{QStringLiteral("9-10"), QStringLiteral("7-8"), QStringLiteral("5-6"),
                           QStringLiteral("3-4"), QStringLiteral("1-2")};
    for (int row = 0; row < rm::Rows; ++row)
        b.add(C::text(QRect(x - 360, y + row * CellHeight + 10, 330, 0), rows.at(row)).withFont(Small).right());
    b.add(C::text(QRect(x - 700, y - 130, 670, 0), QStringLiteral("opasnost")).withFont(Small).right());
    const QStringList columns{QStringLiteral("1-20"), QStringLiteral("21-40"), QStringLiteral("41-60"),
                              QStringLiteral("61-80"), QStringLiteral("81-100")};
    const Mils below = y + rm::Rows * CellHeight + 20;
    for (int column = 0; column < rm::Columns; ++column)
        b.add(C::text(QRect(x + column * CellWidth, below, CellWidth, 0), columns.at(column))
                  .withFont(Small)
                  .centre());
    b.add(C::text(QRect(x, below + 120, CellWidth * rm::Columns, 0), QStringLiteral("vjerojatnost (%)"))
              .withFont(Small)
              .centre());
    // An unrated risk still gets its full grid, only without a marker. Both bands must be known
    // before the optionals are dereferenced below.
    const auto row = rm::dangerRow(r.danger);
    const auto column = rm::probabilityColumn(r.probability);
    if (!row || !column)
        return;
    // Inside the cell of the risk's bands, where the risk matrix puts every marker.
    constexpr Mils Mark = 90;
    // Row 1 and column 2, for example, give a cell at x + 600, y + 130. The marker is 90 across,
    // so it fits within the 130 height of a cell.
    const QRect cell(x + *column * CellWidth, y + *row * CellHeight, CellWidth, CellHeight);
    b.add(C::ellipse(QRect(rm::markerIn(cell, Mark, r.danger, r.probability), QSize(Mark, Mark)), 10)
              .filled(MarkColour));
}

// Band name of the risk at index i, counted from 1: index 0 gives RIZIK1. The layout and endOfPass
// both call this, which keeps the printed band and the declared one the same.
QString riskBand(int i)
{
    return QStringLiteral("RIZIK%1").arg(i + 1);
}

// The values that differ from risk to risk. The names repeat in each risk band, so endOfPass lays
// them over a copy of the common values just before printing that band.
QVariantHash riskValues(const RiskLine& r)
{
    QVariantHash v;
    // The name is filled in last, so a percent sign followed by a digit inside it is not taken for
    // a place marker.
    v.insert(QStringLiteral("RIZIK"), QStringLiteral("%1. %2").arg(r.number).arg(r.name));
    v.insert(QStringLiteral("PRIJE"), placeText(r.ratings.before));
    // Without a usable rating after the measures the earlier one is repeated, with a remark that
    // the risk was not assessed again.
    const bool rated = rm::isRated(r.ratings.after.danger, r.ratings.after.probability);
    v.insert(QStringLiteral("POSLIJE"), rated ? placeText(r.ratings.after)
                                              : placeText(r.ratings.before) + QStringLiteral(" (nije ponovno procijenjen)"));
    v.insert(QStringLiteral("GGR:SIZBJEGAVANJE"), r.avoidance);
    v.insert(QStringLiteral("GGR:SRJESAVANJE"), r.resolution);
    return v;
}

// Chooses among three wordings: consultation not needed, needed but no request sent yet, and
// needed with a request on record. request is the stored date of the request, where 0 means that
// none was entered. The residual risk is tested first, so a request date has no effect when the
// risk is outside the highest band.
QString consultationText(const std::optional<Rating>& residual, qint32 request)
{
    if (!pu::inHighestBand(residual))
        return QStringLiteral("Nije potrebno: preostali rizik nije u najvišem razredu matrice rizika.");
    if (request == 0)
        return QStringLiteral("Potrebno (čl. 36. GDPR-a): preostali rizik je u najvišem razredu matrice rizika; "
                              "zahtjev AZOP-u još nije poslan.");
    return QStringLiteral("Potrebno (čl. 36. GDPR-a): preostali rizik je u najvišem razredu matrice rizika.");
}

void addTitleBand(ReportLayout& layout)
{
    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {BandWidth, 1500};
    d.font = Body;
    // Right-aligned to end at 5900, so that the number starting at 5980 follows it at a fixed
    // distance whatever the font's width.
    d.add(C::text(QRect(0, 300, 5900, 0), QStringLiteral("PROCJENA UČINKA NA ZAŠTITU PODATAKA br.")).size(14).bold().right());
    // Numbers run to 99999: the whole number prints.
    d.add(C::field(QRect(5980, 300, 0, 0), QStringLiteral("GGPU:BROJPU"), QStringLiteral("n13")).size(14).bold());
    formLine(d, 800, QStringLiteral("Proces obrade :"), QStringLiteral("GGPR:NAZIV"), 0, QStringLiteral("s150"));
    d.add(C::text(QRect(Line.labelX, 1100, 0, 0), QStringLiteral("Datum procjene :")).bold());
    d.add(C::field(QRect(Line.valueX, 1100, 0, 0), QStringLiteral("GGPU:DATUM"), QStringLiteral("d17B")));
    d.add(C::text(QRect(4200, 1100, 0, 0), QStringLiteral("Status :")).bold());
    d.add(C::textBlock(QRect(5000, 1100, Right - 5000, 0), QStringLiteral("STATUS")).shrinking());
}

// Lays out the screening questions from pu::screeningItems, moving y down as it goes, because the
// wrapped height of each text decides where the next one starts. The tick fields are named S1, S2
// and so on by position in that list, and init fills them by the same positions.
void addScreeningBand(ReportLayout& layout)
{
    Band& b = layout.detail(QStringLiteral("PREDPROCJENA"));
    b.font = Body;
    heading(b, 60, QStringLiteral("PREDPROCJENA (čl. 35. st. 1. i 3. GDPR-a)"));
    Mils y = 420;
    const Mils line = doclayout::lineHeight(Body);
    // Takes y by reference: writing a subheading also moves the running position below it.
    auto sub = [&](const QString& text) {
        b.add(C::text(QRect(60, y, 0, 0), text).bold());
        y += line + 60;
    };
    constexpr Mils BoxX = 160;
    constexpr Mils TextX = 420;
    const QList<pu::ScreeningItem>& items = pu::screeningItems();
    for (int i = 0; i < items.size(); ++i) {
        const pu::ScreeningItem& item = items.at(i);
        // The subheadings depend on the order of the list: the first item opens the cases, and the
        // first criterion directly after a case opens the criteria. Testing index 0 first also
        // keeps at(i - 1) within the list.
        if (i == 0)
            sub(QStringLiteral("Slučajevi iz čl. 35. st. 3. GDPR-a (svaki čini procjenu obveznom):"));
        else if (item.kind == pu::ItemKind::Criterion && items.at(i - 1).kind == pu::ItemKind::Case)
            sub(QStringLiteral("Kriteriji Europskog odbora za zaštitu podataka (dva ili više čine procjenu "
                               "obveznom):"));
        else if (item.kind == pu::ItemKind::AuthorityList)
            y += 60;
        b.add(C::box(QRect(BoxX, y + 10, 150, 150), 5));
        // Sits over the box with the same left edge and width, so the centred X falls inside it.
        b.add(C::field(QRect(BoxX, y, 150, 0), QStringLiteral("S%1").arg(i + 1)).bold().centre());
        b.add(doclayout::paragraph(TextX, y, Right - TextX, item.text(), Body));
        // Measured with the same font and width as the paragraph above; if they differed, items
        // would overlap or drift apart.
        y += doclayout::wrappedHeight(item.text(), Body, Right - TextX) + 60;
    }
    formLine(b, y, QStringLiteral("Vrsta s popisa :"), QStringLiteral("GGPU:POPISOPIS"), line + 20);
    y += line + 140;
    b.add(C::text(QRect(60, y, 0, 0), QStringLiteral("Ishod predprocjene :")).bold());
    b.add(C::field(QRect(Line.valueX, y, 0, 0), QStringLiteral("POTREBA")).bold());
    y += Row;
    formLine(b, y, QStringLiteral("Zašto nije potrebna :"), QStringLiteral("GGPU:RAZLOGNE"), line + 20);
    // Set last, since the height is known only once the items have been measured.
    b.size = {BandWidth, y + line + 120};
}

void addDescriptionBand(ReportLayout& layout)
{
    Band& b = layout.detail(QStringLiteral("OPIS"));
    b.font = Body;
    heading(b, 60, QStringLiteral("A) SUSTAVAN OPIS OBRADE (čl. 35. st. 7. t. a)"));
    Mils y = 420;
    formLine(b, y, QStringLiteral("Svrha obrade :"), QStringLiteral("GGPR:SVRHA"), TextHeight);
    y += TextRow;
    formLine(b, y, QStringLiteral("Način obrade :"), QStringLiteral("GGPR:NACINOBRADE"), TextHeight);
    y += TextRow;
    formLine(b, y, QStringLiteral("Zbirke podataka :"), QStringLiteral("ZBIRKE"), TextHeight);
    y += TextRow;
    formLine(b, y, QStringLiteral("Opis obrade :"), QStringLiteral("GGPU:OPIS"), TextHeight);
    b.size = {BandWidth, y + TextRow};
}

// Seven text blocks at an equal distance, starting at 420: the band comes to 420 + 7 * 520 = 4060,
// and a line added to the list lengthens it by itself.
void addNecessityBand(ReportLayout& layout)
{
    Band& b = layout.detail(QStringLiteral("NUZNOST"));
    b.font = Body;
    heading(b, 60, QStringLiteral("B) NUŽNOST I RAZMJERNOST (čl. 35. st. 7. t. b)"));
    Mils y = 420;
    const QList<QPair<QString, QString>> lines{
        {QStringLiteral("Pravni temelj :"), QStringLiteral("GGPU:PTEMELJ")},
        {QStringLiteral("Smanjenje količine podataka :"), QStringLiteral("GGPU:MINIMIZACIJA")},
        {QStringLiteral("Rok čuvanja :"), QStringLiteral("GGPU:ROKCUVANJA")},
        {QStringLiteral("Informiranje ispitanika :"), QStringLiteral("GGPU:INFORMIRANJE")},
        {QStringLiteral("Prava ispitanika :"), QStringLiteral("GGPU:PRAVA")},
        {QStringLiteral("Izvršitelji obrade :"), QStringLiteral("GGPU:IZVRSITELJI")},
        {QStringLiteral("Prijenos u treće zemlje :"), QStringLiteral("GGPU:PRIJENOS")},
    };
    for (const auto& [label, name] : lines) {
        formLine(b, y, label, name, TextHeight);
        y += TextRow;
    }
    b.size = {BandWidth, y};
}

// The section's heading goes with its first risk (or, without risks, with the residual risk), so
// that it never stands alone at the foot of a page.
void addRiskBands(ReportLayout& layout, const QList<RiskLine>& risks)
{
    const QString title = QStringLiteral("C) RIZICI ZA PRAVA I SLOBODE ISPITANIKA (čl. 35. st. 7. t. c i d)");
    constexpr Mils HeadingSpace = 420;
    for (int i = 0; i < risks.size(); ++i) {
        Band& b = layout.detail(riskBand(i));
        b.font = Body;
        // Only the first risk's band holds the section heading, so its content starts 420 lower
        // and the band is taller by the same amount.
        const Mils top = i == 0 ? HeadingSpace : 0;
        if (i == 0)
            heading(b, 60, title);
        b.add(C::textBlock(QRect(60, top + 40, Right - 60, 0), QStringLiteral("RIZIK")).bold());
        formLine(b, top + 330, QStringLiteral("Prije mjera :"), QStringLiteral("PRIJE"));
        formLine(b, top + 600, QStringLiteral("Nakon mjera :"), QStringLiteral("POSLIJE"));
        // The matrix caption stands 250 above the grid, at top + 900, which is where the 300 high
        // row of the line at top + 600 ends.
        const Mils matrixY = top + 1150;
        matrix(b, 1200, matrixY, QStringLiteral("Prije mjera"), risks.at(i).ratings.before);
        // residual() supplies the rating for the second matrix, while the first takes the rating
        // from the risk register.
        matrix(b, 4900, matrixY, QStringLiteral("Nakon mjera"), risks.at(i).ratings.residual());
        // Below the grid, 380 covers the two scale lines under it. For a second risk this gives
        // 1150 + 650 + 380 = 2180, and a band height of 3300.
        const Mils y = matrixY + rm::Rows * CellHeight + 380;
        formLine(b, y, QStringLiteral("Izbjegavanje :"), QStringLiteral("GGR:SIZBJEGAVANJE"), TextHeight);
        formLine(b, y + TextRow, QStringLiteral("Rješavanje :"), QStringLiteral("GGR:SRJESAVANJE"), TextHeight);
        b.add(C::hline(60, y + 2 * TextRow, Right - 60, 5));
        b.size = {BandWidth, y + 2 * TextRow + 80};
    }

    Band& e = layout.detail(QStringLiteral("PREOSTALI"));
    e.font = Body;
    Mils y = 60;
    // With no risk band to carry it, the section heading is printed here, followed by a line
    // saying that the register holds no risks for the process.
    if (risks.isEmpty()) {
        heading(e, y, title);
        y += HeadingSpace;
        e.add(C::text(QRect(60, y, 0, 0), QStringLiteral("Proces nema rizika u registru rizika.")));
        y += Row;
    }
    formLine(e, y, QStringLiteral("Preostali rizik :"), QStringLiteral("PREOSTALI"));
    y += Row + 80;
    heading(e, y, QStringLiteral("D) MJERE ZA UBLAŽAVANJE RIZIKA (čl. 35. st. 7. t. d)"));
    // 360 below the heading, the same step as from 60 to 420 in the other bands.
    y += 360;
    formLine(e, y, QStringLiteral("Mjere :"), QStringLiteral("GGPU:MJERE"), TextHeight);
    e.size = {BandWidth, y + TextRow};
}

void addOpinionsBand(ReportLayout& layout)
{
    Band& b = layout.detail(QStringLiteral("MISLJENJA"));
    b.font = Body;
    heading(b, 60, QStringLiteral("MIŠLJENJA I ODLUKA"));
    Mils y = 420;
    formLine(b, y, QStringLiteral("Mišljenje službenika :"), QStringLiteral("GGPU:SAVJET"), TextHeight);
    y += TextRow;
    formLine(b, y, QStringLiteral("Datum mišljenja :"), QStringLiteral("GGPU:SAVJETDATUM"), 0, QStringLiteral("d17B"));
    y += Row;
    formLine(b, y, QStringLiteral("Mišljenje ispitanika :"), QStringLiteral("GGPU:ISPITANICI"), TextHeight);
    y += TextRow;
    formLine(b, y, QStringLiteral("Odluka voditelja obrade :"), QStringLiteral("GGPU:ODLUKA"), TextHeight);
    y += TextRow;
    formLine(b, y, QStringLiteral("Datum odluke :"), QStringLiteral("GGPU:ODLUKADATUM"), 0, QStringLiteral("d17B"));
    b.size = {BandWidth, y + Row};
}

void addClosingBand(ReportLayout& layout)
{
    Band& b = layout.detail(QStringLiteral("SAVJETOVANJE"));
    b.font = Body;
    heading(b, 60, QStringLiteral("PRETHODNO SAVJETOVANJE (čl. 36. GDPR-a) I REVIZIJA"));
    Mils y = 420;
    formLine(b, y, QStringLiteral("Prethodno savjetovanje :"), QStringLiteral("SAVJETOVANJE"), TextHeight);
    y += TextRow;
    formLine(b, y, QStringLiteral("Zahtjev poslan AZOP-u :"), QStringLiteral("GGPU:AZOPDATUM"), 0, QStringLiteral("d17B"));
    y += Row;
    formLine(b, y, QStringLiteral("Odgovor AZOP-a :"), QStringLiteral("GGPU:AZOPODGOVOR"), 0, QStringLiteral("d17B"));
    y += Row;
    formLine(b, y, QStringLiteral("Datum revizije :"), QStringLiteral("GGPU:REVIZIJA"), 0, QStringLiteral("d17B"));
    y += Row;
    formLine(b, y, QStringLiteral("Sastavio :"), QStringLiteral("PREZIMEIME"));
    // The signatures stay together and with the lines above them.
    const Mils sign = y + 900;
    b.add(C::hline(300, sign, 2600, 5).keptTogether(Signature));
    b.add(C::text(QRect(300, sign + 50, 2600, 0), QStringLiteral("Voditelj obrade")).centre().keptTogether(Signature));
    b.add(C::hline(4800, sign, 2600, 5).keptTogether(Signature));
    b.add(C::text(QRect(4800, sign + 50, 2600, 0), QStringLiteral("Službenik za zaštitu podataka"))
              .centre()
              .keptTogether(Signature));
    b.size = {BandWidth, sign + 400};
}

// Gives the layout for exactly these risks: their number sets the number of bands and their
// ratings the drawn markers. The list must be the one that endOfPass prints from, or band names
// and risks no longer match.
ReportLayout layoutFor(const QList<RiskLine>& risks)
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGProcjena Report");
    // The body ends where the footer begins, so a band that grows never runs into it.
    layout.body = QRect(250, 604, 7750, 11021 - 604);
    applyDocumentFrame(layout);
    addTitleBand(layout);
    addScreeningBand(layout);
    addDescriptionBand(layout);
    addNecessityBand(layout);
    addRiskBands(layout, risks);
    addOpinionsBand(layout);
    addClosingBand(layout);
    return layout;
}

class ImpactAssessment : public Document
{
public:
    ReportLayout layout() const override { return layoutFor(m_risks); }

    // Read before the layout is asked for: each risk has its band with the marks of its ratings.
    bool init(DocumentRun& run) override
    {
        // Held as an object of its own, not as a reference, because its fields are still needed
        // after the lookups in other tables.
        const Record a = run.fetchByNumber(GGPU::KBROJPU, run.number(QStringLiteral("IspisBrojPU")));
        m_values = recordValues(a);
        const quint32 process = a.get(GGPU::BROJPR);
        m_values.insert(recordValues(run.fetchByNumber(GGPR::KBROJPR, process)));
        const Record& author = run.fetchByNumber(GGRAD::KSRADNIK, a.get(GGPU::UPISAO));
        m_values.insert(QStringLiteral("PREZIMEIME"), text::rtrim(author.get(GGRAD::PREZIMEIME)));
        m_values.insert(QStringLiteral("STATUS"), valueList(GGPU::STATUSPU).textOf(a.get(GGPU::STATUSPU)).trimmed());
        // A record without a row id has no assessment behind it, so the outcome stays empty
        // instead of being worked out from blank answers.
        m_values.insert(QStringLiteral("POTREBA"), a.rowId() ? pu::needText(pu::needOf(a)) : QString());
        const QList<pu::ScreeningItem>& items = pu::screeningItems();
        // Only a stored 1 counts as ticked; other values leave the box empty.
        for (int i = 0; i < items.size(); ++i)
            m_values.insert(QStringLiteral("S%1").arg(i + 1), a.get(items.at(i).field) == 1 ? QStringLiteral("X") : QString());

        QStringList collections;
        for (const links::Collection& c : links::collectionsOfProcess(run.context(), process))
            collections.append(QStringLiteral("%1 %2").arg(c.number).arg(c.name.trimmed()));
        m_values.insert(QStringLiteral("ZBIRKE"), collections.join(QStringLiteral("; ")));

        // Must come before the residual risk is worked out, as the ratings collected below are
        // those it puts in m_risks.
        readRisks(run, a.get(GGPU::BROJPU), process);
        QList<pu::RiskRatings> ratings;
        for (const RiskLine& r : m_risks)
            ratings.append(r.ratings);
        const std::optional<Rating> residual = pu::residualRisk(ratings);
        // One residual risk stands for the whole process. It is empty when pu::residualRisk finds
        // nothing to return, and the same result then decides the wording on consultation.
        m_values.insert(QStringLiteral("PREOSTALI"), residual ? placeText(*residual) : QStringLiteral("nije procijenjen"));
        m_values.insert(QStringLiteral("SAVJETOVANJE"), consultationText(residual, a.get(GGPU::AZOPDATUM)));
        // The assessment's own fields last, so that no related field of the same name hides them.
        m_values.insert(recordValues(a));
        return true;
    }

    // Prints the bands in reading order once the pass is over; the class takes no action on the
    // single rows of the pass. The risk bands come between the two fixed groups.
    void endOfPass(DocumentRun& run) override
    {
        for (const char* band : {"DETAIL", "PREDPROCJENA", "OPIS", "NUZNOST"})
            run.print(QString::fromLatin1(band), m_values);
        for (int i = 0; i < m_risks.size(); ++i) {
            // A fresh copy for each risk, so that nothing of one risk's values reaches the next
            // band or the closing bands.
            QVariantHash v = m_values;
            v.insert(riskValues(m_risks.at(i)));
            run.print(riskBand(i), v);
        }
        for (const char* band : {"PREOSTALI", "MISLJENJA", "SAVJETOVANJE"})
            run.print(QString::fromLatin1(band), m_values);
    }

private:
    // Fills m_risks in two passes: first the risks of the process in key order, then for each the
    // rating made in this assessment. Process 0 means that no process is linked and leaves the
    // list empty. It appends, so it counts on an empty list at the start.
    void readRisks(DocumentRun& run, quint32 number, quint32 process)
    {
        if (process == 0)
            return;
        TableManager& risks = run.table(TableId::GGRizik);
        // Clearing first keeps fields of an earlier row out of the key from which the reading
        // starts.
        risks.record().clear();
        risks.record().set(GGR::BROJPR, process);
        risks.setPosition(GGR::KBROJPR);
        // Rows of one process lie together in this key, so the first row of another process ends
        // the reading, as does a failed read.
        while (ok(risks.next()) && risks.record().get(GGR::BROJPR) == process) {
            const Record& r = risks.record();
            RiskLine line;
            line.number = r.get(GGR::BROJRIZ);
            line.name = text::rtrim(r.get(GGR::NAZIV));
            line.avoidance = r.get(GGR::SIZBJEGAVANJE);
            line.resolution = r.get(GGR::SRJESAVANJE);
            line.ratings.risk = line.number;
            line.ratings.before = Rating{r.get(GGR::OPASNOST), r.get(GGR::VJEROJATNOST)};
            m_risks.append(line);
        }
        TableManager& residual = run.table(TableId::GGPURizik);
        // The loop variable is a reference, since the rating is written back into the list. A risk
        // with no row for this assessment keeps its default rating after measures, which
        // riskValues then tests with isRated.
        for (RiskLine& line : m_risks) {
            residual.record().clear();
            residual.record().set(GGPUR::BROJPU, number);
            residual.record().set(GGPUR::BROJRIZ, line.number);
            if (ok(residual.fetch(GGPUR::KBROJPUBROJRIZ)))
                line.ratings.after = Rating{residual.record().get(GGPUR::OPASNOST),
                                            residual.record().get(GGPUR::VJEROJATNOST)};
        }
    }

    QVariantHash m_values;
    QList<RiskLine> m_risks;
};

} // namespace

} // namespace impact_assessment

void registerImpactAssessment(DocumentRegistry& registry)
{
    DocumentInfo i;
    i.name = impact_assessment::Name;
    i.caption = QStringLiteral("Ispis procjene učinka");
    i.progressKind = ProgressKind::Plain;
    i.progressSize = {142, 72};
    // Must match the name init passes to run.number.
    i.handOver = {QStringLiteral("IspisBrojPU")};
    // Also the table in which init looks up the author, which is why the list below does not
    // repeat it.
    i.passTable = TableId::GGRadnik;
    i.tables = {TableId::GGProcjena, TableId::GGPURizik, TableId::GGProces, TableId::GGRizik,
                TableId::GGPrivola,  TableId::GGZbirka};
    // Makes a new object for each call, so the risks and values of an earlier printing are not
    // carried over.
    i.create = [] { return std::make_unique<impact_assessment::ImpactAssessment>(); };
    registry.add(i);
}

} // namespace kalvion

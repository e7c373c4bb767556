/*
 * Prints the assessment of one risk, with its two ratings also shown as a mark on a coloured
 * matrix. The mark is part of the layout and not a printed value, so init() reads the risk first,
 * layout() then builds the bands around its ratings, and endOfPass() only prints. init() also
 * merges the fields of the process and the collection and the author's name into the same hash,
 * from which all three bands take their values. Cell classes, colours, grid edges and the mark's
 * position come from the riskmatrix rules, while the labels and axis lines around the grid are set
 * here.
 */
#include "risk_sheet.h"

#include "data/records/context.h"
#include "data/rules/risk_matrix.h"
#include "data/values/text.h"
#include "documents/engine/page_frame.h"
#include "documents/organisation/layout_helpers.h"
#include "documents/runner/document.h"
#include "documents/runner/registry.h"

namespace kalvion {

namespace risksheet {

namespace {

using C = ReportControl;
namespace rm = riskmatrix;

const FontSpec LabelFont{QStringLiteral("Arial CE"), 10, true};
const FontSpec NoteFont{QStringLiteral("Arial CE"), 8};
const QColor BoxGrey{220, 220, 220};
constexpr Mils BandWidth = 7740;
constexpr Mils BoxX = 21;
constexpr Mils BoxWidth = 7677;
constexpr Mils BoxHeight = 219;
constexpr Mils LabelX = 60;
constexpr Mils LabelRight = 1700;
constexpr Mils ValueX = 1750;
// From ValueX this reaches 7677 (1750 + 5927), inside BandWidth.
constexpr Mils WideValue = 5927; // names
constexpr Mils TextValue = 5510; // descriptions and strategies

QColor colourOf(rm::Rgb c)
{
    return QColor(c.red, c.green, c.blue);
}

void heading(Band& band, Mils y, const QString& title)
{
    addHeadingBox(band, QRect(BoxX, y, BoxWidth, BoxHeight), title, std::nullopt, BoxGrey);
}

void label(Band& band, Mils y, const QString& text, const QString& note = {})
{
    // Bold 10-point in every band, also where the band's values are 11-point.
    doclayout::addLabel(band, QRect(LabelX, y, LabelRight - LabelX, 0), text, LabelFont, note);
}

void detailBand(ReportLayout& layout)
{
    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {BandWidth, 646};
    d.font = FontSpec{QStringLiteral("Arial CE"), 9};
    d.add(C::text(QRect(2281, 281, 2302, 0), QStringLiteral("PROCJENA RIZIKA br.")).size(14).bold().right());
    // The record number prints whole, one blank after its label.
    d.add(C::field(QRect(4646, 281, 0, 0), QStringLiteral("GGR:BROJRIZ"), QStringLiteral("n3"))
              .size(14)
              .bold()
              .whole()
              .following());
}

// A rating in its frame, right-aligned.
void rating(Band& b, Mils y, const QString& field)
{
    constexpr Mils FrameX = 1760;
    constexpr Mils FrameWidth = 406;
    constexpr Mils FrameHeight = 292;
    // The frame starts 52 above the text line so that it surrounds the number. For y = 2698 it
    // runs from 2646 to 2938, and the rating at 3094 gets its frame from 3042, clear of the first.
    const Mils frameY = y - 52;
    b.add(C::box(QRect(FrameX, frameY, FrameWidth, FrameHeight), 5));
    // The number's box is 60 narrower than the frame, so the right-aligned digits end at 2106 and
    // do not touch the frame's edge at 2166.
    b.add(C::field(QRect(FrameX, y, FrameWidth - 60, 0), field, QStringLiteral("n3")).right());
}

// Adds the filled cells first, then the labels and grid lines, and the mark last. Keep this order,
// because the lines run along the cell edges and the mark lies over a cell.
void matrix(Band& b, const QPoint& mark)
{
    // These are edges, not centres: the last column reads xs.at(column + 1), so ColumnX needs one
    // entry more than Columns, and RowY one more than Rows.
    const auto& xs = rm::sheet::ColumnX;
    const auto& ys = rm::sheet::RowY;
    const Mils left = xs.front();
    const Mils right = xs.back();
    const Mils top = ys.front();
    const Mils bottom = ys.back();

    b.add(
        C::text(QRect(left, 3469, 6740 - left, 0), QStringLiteral("Vjerojatnost događaja ")).bold().centre());
    b.add(C::hline(left, 3719, right - left, 5));

    for (int row = 0; row < rm::Rows; ++row)
        for (int column = 0; column < rm::Columns; ++column) {
            const rm::CellClass cls = rm::cellClass(row, column);
            C cell = C::box(rm::sheet::cell(row, column), 5).filled(colourOf(rm::sheetColour(cls)));
            // Purple cells have a border colour of their own. The others drop their border and are
            // outlined by the grid lines added below.
            if (cls == rm::CellClass::Purple)
                cell.withBorder(colourOf(rm::SheetPurpleBorder));
            else
                cell.noBorder();
            b.add(cell);
        }

    // Indexed by column, from the lowest probability on the left to the highest. There must be a
    // label for every column of the matrix.
    const QStringList columnLabels{QStringLiteral("1% - 20%"), QStringLiteral("21% - 40%"),
                                   QStringLiteral("41% - 60%"), QStringLiteral("61% - 80%"),
                                   QStringLiteral("81% - 100%")};
    for (int column = 0; column < rm::Columns; ++column) {
        const Mils x = xs.at(size_t(column));
        b.add(C::text(QRect(x, 3833, xs.at(size_t(column) + 1) - x, 0), columnLabels.at(column)).centre());
    }
    // The lines start at 3719, above the cells, so they also divide the row of percentage labels.
    // The first one is drawn at 10 instead of 5 as the heavier axis.
    for (size_t i = 0; i < xs.size(); ++i)
        b.add(C::vline(xs.at(i), 3719, bottom - 3719, i == 0 ? 10 : 5));

    // Row 0 is the top one and stands for the highest danger, so these labels run downwards from 9
    // - 10 to 1 - 2, opposite in sense to the columns.
    const QStringList rowLabels{QStringLiteral("9 - 10"), QStringLiteral("7 - 8 "), QStringLiteral("5 - 6"),
                                QStringLiteral("3 - 4"), QStringLiteral("1 - 2")};
    // The line height centres a label in its row: a row 400 high with a line of 160 would put the
    // text 120 below the row's top. The font here must match the band's, Arial CE at 10, or the
    // labels sit off centre.
    const Mils rowLine = doclayout::lineHeight(FontSpec{QStringLiteral("Arial CE"), 10});
    for (int row = 0; row < rm::Rows; ++row) {
        const Mils y = ys.at(size_t(row));
        const Mils h = ys.at(size_t(row) + 1) - y;
        b.add(C::text(QRect(2115, y + (h - rowLine) / 2, 0, 0), rowLabels.at(row)));
    }
    constexpr Mils AxisX = 1896;
    // Starting at AxisX, left of the first cell edge, these lines also divide the row labels.
    for (size_t i = 0; i < ys.size(); ++i)
        b.add(C::hline(AxisX, ys.at(i), right - AxisX, i == 0 ? 10 : 5));
    // Position and length are plain numbers, not taken from RowY, so they need changing by hand if
    // the grid moves.
    b.add(C::vline(AxisX, 4115, 2000, 5));
    // The turned axis title occupies 1438 to 1886, ending 10 short of the line at AxisX.
    b.add(C::text(QRect(1438, 4188, 448, 1781), QStringLiteral("Opasnost (posljedica)"))
              .bold()
              .centre()
              .rotated());
    (void)top;

    const int size = rm::sheet::MarkSize;
    // An ellipse with equal sides is a circle. The mark point is the top left corner of its
    // square, not its centre.
    b.add(C::ellipse(QRect(mark.x(), mark.y(), size, size), 20).filled(QColor(0, 0, 128)));
}

// The mark is given in this band's coordinates, like its other controls, so moving the matrix
// within the band means moving the mark with it.
void descriptionBand(ReportLayout& layout, const QPoint& mark)
{
    Band& b = layout.detail(QStringLiteral("OPIS"));
    b.size = {BandWidth, 6198};
    b.font = FontSpec{QStringLiteral("Arial CE"), 10};
    heading(b, 229, QStringLiteral("DETALJI RIZIKA "));
    label(b, 615, QStringLiteral("Naziv rizika :"));
    b.add(C::textBlock(QRect(1760, 615, WideValue, 320), QStringLiteral("GGR:NAZIV"), QStringLiteral("s150"))
              .size(11)
              .bold());
    label(b, 969, QStringLiteral("Opis rizika :"));
    b.add(C::textBlock(QRect(ValueX, 969, TextValue, 600), QStringLiteral("GGR:OPIS"),
                       QStringLiteral("s1000")));
    label(b, 1604, QStringLiteral("U procesu :"));
    // Three records bring a NAZIV field to this band. The table prefix keeps the names of risk,
    // process and collection apart in the one hash.
    b.add(C::textBlock(QRect(ValueX, 1604, WideValue, 320), QStringLiteral("GGPR:NAZIV"),
                       QStringLiteral("s150")));
    label(b, 1948, QStringLiteral("Nad zbirkom :"));
    b.add(C::textBlock(QRect(ValueX, 1948, WideValue, 330), QStringLiteral("GGZB:NAZIV"),
                       QStringLiteral("s200")));

    heading(b, 2313, QStringLiteral("PROCJENA RIZIKA"));
    label(b, 2698, QStringLiteral("Razina opasnosti :"));
    rating(b, 2698, QStringLiteral("GGR:OPASNOST"));
    constexpr Mils NoteRight = 7700;
    b.add(
        doclayout::paragraph(2427, 2698, NoteRight - 2427,
                             QStringLiteral("(Razina 1-10...  1 - beznačajni incidenti bez posljedica, 10 - "
                                            "najopasniji incidenti, fatalne posljedice)"),
                             NoteFont));
    label(b, 3094, QStringLiteral("Vjerojatnost :"));
    rating(b, 3094, QStringLiteral("GGR:VJEROJATNOST"));
    b.add(C::text(QRect(2188, 3094, 0, 0), QStringLiteral("%")));
    b.add(C::text(QRect(2438, 3094, 0, 0), QStringLiteral("(vjerojatnost pojavljivanja u godinu dana)"))
              .withFont(NoteFont));
    matrix(b, mark);
}

// Each text has a fixed height that ends before the next label: the first runs from 573 to 1163,
// and the next row starts at 1188.
void strategiesBand(ReportLayout& layout)
{
    Band& b = layout.detail(QStringLiteral("RJESAVANJE"));
    b.size = {BandWidth, 2302};
    b.font = FontSpec{QStringLiteral("Arial CE"), 11};
    heading(b, 125, QStringLiteral("STRATEGIJE RJEŠAVANJA"));
    label(b, 573, QStringLiteral("Izbjegavanja :"), QStringLiteral("(kako umanjiti vjerojatnost)"));
    b.add(C::textBlock(QRect(ValueX, 573, TextValue, 590), QStringLiteral("GGR:SIZBJEGAVANJE"),
                       QStringLiteral("s1000")));
    label(b, 1188, QStringLiteral("Strategija rješavanja :"), QStringLiteral("(što kada se dogodi)"));
    b.add(C::textBlock(QRect(ValueX, 1188, TextValue, 620), QStringLiteral("GGR:SRJESAVANJE"),
                       QStringLiteral("s1000")));
    label(b, 1833, QStringLiteral("Sastavio :"));
    // PREZIMEIME is not a qualified record field: init() inserts it from the employee who entered
    // the risk.
    b.add(C::textBlock(QRect(ValueX, 1833, TextValue, 240), QStringLiteral("PREZIMEIME"), QString()));
    label(b, 2094, QStringLiteral("Datum dokumenta :"));
    b.add(C::field(QRect(ValueX, 2094, 0, 0), QStringLiteral("GGR:DATUM"), QStringLiteral("d17")));
}

// Carries copies of everything it needs from init() to endOfPass(), so later reads into the table
// buffers cannot change what is printed.
class RiskSheet : public Document
{
public:
    // The qualification is needed because inside the class the plain name layout means this
    // member, which takes no ratings.
    ReportLayout layout() const override { return risksheet::layout(m_danger, m_probability); }

    // The risk is read before the layout is asked for: the mark's place depends on its ratings.
    bool init(DocumentRun& run) override
    {
        const quint32 number = run.number(QStringLiteral("IspisBrojRIZ"));
        // An unknown number yields a cleared record, so the sheet still prints, with empty fields,
        // and is not reported as a failure.
        m_values = recordValues(run.fetchByNumber(GGR::KBROJRIZ, number));
        const quint32 process = m_values.value(QStringLiteral("GGR:BROJPR")).toUInt();
        const quint32 collection = m_values.value(QStringLiteral("GGR:BROJZB")).toUInt();
        const quint32 author = m_values.value(QStringLiteral("GGR:UPISAO")).toUInt();
        m_danger = m_values.value(QStringLiteral("GGR:OPASNOST")).toInt();
        m_probability = m_values.value(QStringLiteral("GGR:VJEROJATNOST")).toInt();

        // Merging a hash overwrites equal keys, but the names carry their table's prefix, so the
        // process and the collection add to the risk's fields without replacing them.
        m_values.insert(recordValues(run.fetchByNumber(GGPR::KBROJPR, process)));
        m_values.insert(recordValues(run.fetchByNumber(GGZB::KBROJZB, collection)));
        const Record& employee = run.fetchByNumber(GGRAD::KSRADNIK, author);
        // The whole name, not cut: it is the signature line of the sheet.
        m_values.insert(QStringLiteral("PREZIMEIME"), text::rtrim(employee.get(GGRAD::PREZIMEIME)));
        return true;
    }

    // The order of the names is the order on the page. A band receives the whole hash and uses the
    // values its fields name.
    void endOfPass(DocumentRun& run) override
    {
        for (const char* band : {"DETAIL", "OPIS", "RJESAVANJE"})
            run.print(QString::fromLatin1(band), m_values);
    }

private:
    QVariantHash m_values;
    int m_danger = 0;
    int m_probability = 0;
};

} // namespace

// The three bands take 646 + 6198 + 2302 = 9146 of the body's 10458, which leaves 1312 for bands
// that grow. Without arguments both ratings are 0, so the layout can be built without a risk.
ReportLayout layout(int danger, int probability)
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGZbirka Report");
    // The body ends where the footer begins (at 11021), so a band that grows never runs into it.
    layout.body = QRect(240, 563, 7750, 11021 - 563);
    DocumentFrame frame;
    // Ends at 7698 (7521 + 177), the same distance as the right edge of the heading boxes (21 +
    // 7677).
    frame.pageNumberRect = QRect(7521, 63, 177, 188);
    applyDocumentFrame(layout, frame);
    detailBand(layout);
    descriptionBand(layout, rm::sheet::mark(danger, probability));
    strategiesBand(layout);
    return layout;
}

} // namespace risksheet

// The employee table is the pass table, yet the sheet prints nothing per record: the pass merely
// leads to endOfPass(). Tables read in init() must be listed here or opened by the document
// itself.
void registerRiskSheet(DocumentRegistry& registry)
{
    DocumentInfo i;
    i.name = risksheet::Name;
    i.caption = QStringLiteral("Ispis rizika");
    i.progressKind = ProgressKind::Plain;
    i.progressSize = {142, 72};
    i.handOver = {QStringLiteral("IspisBrojRIZ")};
    i.passTable = TableId::GGRadnik;
    i.tables = {TableId::GGRizik, TableId::GGProces, TableId::GGZbirka, TableId::GGPrivola};
    i.create = [] { return std::make_unique<risksheet::RiskSheet>(); };
    registry.add(i);
}

} // namespace kalvion

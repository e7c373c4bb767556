/*
 * Builds and prints the subject's consent in two variants that share one document class, page
 * frame, box and signature helper. A flag set at registration picks the layout, the hand-over of
 * IspisBrojPRI and whether records are read at all. At the end of the pass the filled variant
 * fetches the consent first, then the process and the collection it refers to, and merges their
 * values into one hash. Both variants print DETAIL and OPIS from that hash, which stays empty for
 * the blank form.
 */
#include "consent_form.h"

#include "documents/engine/page_frame.h"
#include "documents/organisation/layout_helpers.h"
#include "documents/runner/document.h"
#include "documents/runner/registry.h"

namespace kalvion {

namespace consentform {

namespace {

const FontSpec Body{QStringLiteral("Arial CE"), 10};
const QColor FilledGrey{220, 220, 220};
constexpr Mils BoxX = 21;
constexpr Mils BoxWidth = 7667;
constexpr Mils BoxHeight = 240;
constexpr Mils ValueRight = 7500;
constexpr int Signature = 1; // keep group of the subject's signature: label and line
// The blank form: labels, and the ruled lines that take the place of the values.
constexpr Mils LabelX = 52;
constexpr Mils LineX = 1760;
constexpr Mils LineLength = 4781;

void addBox(Band& band, Mils y, const QString& title, const QColor& fill)
{
    addHeadingBox(band, QRect(BoxX, y, BoxWidth, BoxHeight), title, 11, fill);
}

// Label and line carry the same keep group, so flowBand shifts them by one amount and never takes
// the space between them, and findCut lifts a page cut that falls between them to above the label.
void addSignature(Band& band, Mils labelX, Mils y, QPoint lineAt, Mils length)
{
    band.add(ReportControl::text(QRect(labelX, y, 0, 0), QStringLiteral("Potpis ispitanika :"))
                 .bold()
                 .keptTogether(Signature));
    band.add(ReportControl::hline(lineAt.x(), lineAt.y(), length, 5).keptTogether(Signature));
}

// Both forms fit one page as planned: the body is 10510 high, the filled bands take 1281 + 7063 =
// 8344 and the blank ones 2010 + 7083 = 9093. In the filled form this leaves 2166 for texts that
// grow.
ReportLayout frameLayout(const QString& name)
{
    ReportLayout layout;
    layout.name = name;
    layout.body = QRect(240, 563, 7750, 10510);
    applyDocumentFrame(layout);
    return layout;
}

class ConsentForm : public Document
{
public:
    explicit ConsentForm(bool filled) : m_filled(filled) {}

    ReportLayout layout() const override { return m_filled ? filledLayout() : blankLayout(); }

    // Printing happens here and not per record, so the form comes out once however many GGRadnik
    // records the pass reads.
    void endOfPass(DocumentRun& run) override
    {
        QVariantHash values;
        // The blank form has no IspisBrojPRI hand-over and its layout has no fields, so it must
        // not ask for the number and prints from an empty hash.
        if (m_filled) {
            const quint32 number = run.number(QStringLiteral("IspisBrojPRI"));
            const Record consent = run.fetchByNumber(GGPRI::KBROJPRI, number);
            // Inserting a hash overwrites equal keys; the three records stay apart because their
            // keys carry a table prefix, as in GGPRI:NAZIV, GGPR:NAZIV and GGZB:NAZIV.
            values = recordValues(consent);
            // A deleted collection or process prints its name empty.
            values.insert(recordValues(run.fetchByNumber(GGPR::KBROJPR, consent.get(GGPRI::BROJPR))));
            values.insert(recordValues(run.fetchByNumber(GGZB::KBROJZB, consent.get(GGPRI::BROJZB))));
        }
        run.print(QStringLiteral("DETAIL"), values);
        run.print(QStringLiteral("OPIS"), values);
    }

private:
    bool m_filled;
};

DocumentInfo info(const QString& name, bool filled)
{
    DocumentInfo i;
    i.name = name;
    i.caption = QStringLiteral("Ispis privole");
    i.progressKind = ProgressKind::Plain;
    i.progressSize = {142, 72};
    // endOfPass asks for the number under this same name, so the two strings have to stay equal.
    if (filled)
        i.handOver = {QStringLiteral("IspisBrojPRI")};
    i.passTable = TableId::GGRadnik;
    i.tables = {TableId::GGPrivola, TableId::GGZbirka, TableId::GGProces};
    i.create = [filled] { return std::make_unique<ConsentForm>(filled); };
    return i;
}

} // namespace

ReportLayout filledLayout()
{
    using namespace doclayout;

    ReportLayout layout = frameLayout(QStringLiteral("Privola Report"));

    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {7740, 1281};
    d.font = Body;
    d.add(ReportControl::text(QRect(2406, 438, 0, 0), QStringLiteral("PRIVOLA ISPITANIKA br."))
              .size(14)
              .bold());
    d.add(ReportControl::field(QRect(4802, 438, 0, 0), QStringLiteral("GGPRI:BROJPRI"), QStringLiteral("n3"))
              .size(14)
              .bold()
              .whole()
              .following());

    Band& o = layout.detail(QStringLiteral("OPIS"));
    o.size = {7740, 7063};
    o.font = Body;
    // Label x, value x and right edge, shared by the rows so that the values line up. The date row
    // further down repeats 156 and 2135 by hand and has to change with them.
    const FormLine at{156, 2135, ValueRight};
    addBox(o, 73, QStringLiteral("PODACI ISPITANIKA"), FilledGrey);
    addFormLine(o, at, 656, QStringLiteral("Prezime i ime :"), QStringLiteral("GGPRI:PREZIMEIME"),
                QStringLiteral("s50"));
    addFormLine(o, at, 1063, QStringLiteral("Prebivalište :"), QStringLiteral("GGPRI:PREBIVALISTE"),
                QStringLiteral("s100"));
    // The long texts pass an empty picture and a last argument that fits the room below them: 1458
    // + 850 = 2308 ends before the box at 2396, as 3313 + 700 = 4013 ends before the row at 4104.
    addFormLine(o, at, 1458, QStringLiteral("Osobni podaci :"), QStringLiteral("GGPRI:OSOBNIPODACI"), {},
                850);
    o.add(ReportControl::text(QRect(156, 1646, 0, 0), QStringLiteral("(za koje se daje privola)")).size(8));
    addBox(o, 2396, QStringLiteral("PODACI PRIVOLE"), FilledGrey);
    addFormLine(o, {156, 2115, ValueRight}, 2938, QStringLiteral("Naziv privole :"),
                QStringLiteral("GGPRI:NAZIV"), QStringLiteral("s200"));
    addFormLine(o, at, 3313, QStringLiteral("Svrha prikupljanja :"), QStringLiteral("GGPRI:SVRHA"), {}, 700);
    addFormLine(o, at, 4104, QStringLiteral("Rok čuvanja podataka :"), QStringLiteral("GGPRI:ROKCUVANJA"),
                QStringLiteral("s100"));
    addFormLine(o, at, 4531, QStringLiteral("Naziv zbirke :"), QStringLiteral("GGZB:NAZIV"),
                QStringLiteral("s200"));
    addFormLine(o, at, 4958, QStringLiteral("Naziv procesa :"), QStringLiteral("GGPR:NAZIV"),
                QStringLiteral("s150"));
    addFormLine(o, at, 5365, QStringLiteral("Napomena ispitanika :"), QStringLiteral("GGPRI:NAPOMENAISP"), {},
                480);
    o.add(ReportControl::text(QRect(156, 5927, 0, 0), QStringLiteral("Datum dokumenta :")).bold());
    o.add(
        ReportControl::field(QRect(2135, 5927, 0, 0), QStringLiteral("GGPRI:DATUM"), QStringLiteral("d17")));
    addSignature(o, 3729, 6875, {4938, 7042}, 2000);
    return layout;
}

ReportLayout blankLayout()
{
    ReportLayout layout = frameLayout(QStringLiteral("Prazna privola Report"));
    auto label = [](Band& band, Mils y, const QString& text) {
        band.add(ReportControl::text(QRect(LabelX, y, 0, 0), text).bold());
    };
    // Length comes before x, so that a row can give only its length: a plain rule runs from 1760
    // to 6541, while the one for the number in DETAIL takes 698 from 4313 and ends at 5011.
    auto rule = [](Band& band, Mils y, Mils length = LineLength, Mils x = LineX) {
        band.add(ReportControl::hline(x, y, length, 5));
    };

    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {7740, 2010};
    d.font = Body;
    d.add(ReportControl::text(QRect(3052, 594, 0, 0), QStringLiteral("PRIVOLA br.")).size(14).bold());
    rule(d, 813, 698, 4313);
    // In the rows with a single rule, the rule lies 166 or 167 below the y of its label, here 1146
    // + 167 = 1313, so a label and its rule have to be moved together.
    label(d, 1146, QStringLiteral("Datum dokumenta :"));
    rule(d, 1313, 1042);
    label(d, 1448, QStringLiteral("Naziv privole :"));
    rule(d, 1615, 4813);

    Band& o = layout.detail(QStringLiteral("OPIS"));
    o.size = {7740, 7083};
    o.font = Body;
    addBox(o, 73, QStringLiteral("PODACI ISPITANIKA"), frame::HeadingGrey);
    label(o, 740, QStringLiteral("Prezime i ime :"));
    rule(o, 906, 3000);
    label(o, 1146, QStringLiteral("Prebivalište :"));
    rule(o, 1313, 4427);
    label(o, 1542, QStringLiteral("Osobni podaci :"));
    o.add(
        ReportControl::text(QRect(LabelX, 1730, 0, 0), QStringLiteral("(za koje se daje privola)")).size(8));
    for (Mils y : {1698, 2000, 2302})
        rule(o, y);
    addBox(o, 2625, QStringLiteral("PODACI PRIVOLE"), frame::HeadingGrey);
    label(o, 3271, QStringLiteral("Svrha privole :"));
    for (Mils y : {3458, 3760, 4063})
        rule(o, y);
    label(o, 4260, QStringLiteral("Rok čuvanja podataka :"));
    rule(o, 4427);
    label(o, 4667, QStringLiteral("Naziv zbirke :"));
    rule(o, 4833);
    label(o, 5063, QStringLiteral("Naziv procesa :"));
    rule(o, 5229);
    label(o, 5469, QStringLiteral("Napomena ispitanika :"));
    for (Mils y : {5646, 5948, 6250})
        rule(o, y);
    addSignature(o, 3260, 6729, {4583, 6906}, 1990);
    return layout;
}

} // namespace consentform

void registerConsentForms(DocumentRegistry& registry)
{
    // The flag has to agree with the name, since nothing else tells the two forms apart.
    registry.add(consentform::info(consentform::Filled, true));
    registry.add(consentform::info(consentform::Blank, false));
}

} // namespace kalvion

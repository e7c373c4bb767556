/*
 * Prints one request, either as a form to be signed or together with its resolution. A single
 * class serves both documents: the flag given at registration chooses the layout and decides
 * whether the status text and the second band are added. All the work happens in endOfPass(),
 * which fetches the request by its captured number, copies its fields into a hash, adds the texts
 * of its codes and prints the bands from that one hash. The layouts and the printing code are tied
 * together by band and field names alone, so a renamed band or field must change in both places.
 */
#include "request_form.h"

#include "data/dictionary/code_wordings.h"
#include "documents/engine/page_frame.h"
#include "documents/organisation/layout_helpers.h"
#include "documents/runner/document.h"
#include "documents/runner/registry.h"

namespace kalvion {

namespace requestform {

namespace {

const FontSpec Body{QStringLiteral("Arial CE"), 10};
// Kind and Status are at once field names in the layouts and keys in the printed values. They
// carry no table prefix, so they cannot replace a field such as GGZAH:STATUSZAH, which holds the
// bare code.
const QString Kind = QStringLiteral("VRSTAZAH");
const QString Status = QStringLiteral("STATUSZAH");
constexpr Mils LabelX = 156;
constexpr Mils ValueX = 2438;
// Values end at 7271 (2438 + 4833), inside the 7740 width of the bands.
constexpr Mils ValueRight = ValueX + 4833;
constexpr int Signature = 1; // keep group of the signature line and "(potpis)"

void addBox(Band& band, Mils y, const QString& title)
{
    addHeadingBox(band, QRect(21, y, 7667, 240), title, 11);
}

// The label is added before the number because the number is marked following() and takes its
// place after it.
void addTitle(Band& band, Mils y)
{
    band.add(
        ReportControl::text(QRect(2375, y, 0, 0), QStringLiteral("ZAHTJEV ISPITANIKA br.")).size(14).bold());
    band.add(ReportControl::field(QRect(4813, y, 0, 0), QStringLiteral("GGZAH:BROJZAH"), QStringLiteral("n3"))
                 .size(14)
                 .bold()
              .whole()
              .following());
}

// Shows the text stored under Kind, not the number in GGZAH:VRSTA.
void addKind(Band& band, Mils y)
{
    band.add(ReportControl::text(QRect(LabelX, y, 0, 0), QStringLiteral("Vrsta zahtjeva :")).bold());
    band.add(ReportControl::textBlock(QRect(ValueX, y, ValueRight - ValueX, 0), Kind, QStringLiteral("s100"))
                 .size(11)
                 .bold()
                 .shrinking());
}

void addDate(Band& band, Mils y, const QString& label, const QString& name)
{
    band.add(ReportControl::text(QRect(LabelX, y, 0, 0), label).bold());
    band.add(ReportControl::field(QRect(ValueX, y, 0, 0), name, QStringLiteral("d17")));
}

// Made anew for each run by DocumentInfo::create. It keeps nothing but the flag, since the request
// is read and printed within one hook.
class RequestForm : public Document
{
public:
    explicit RequestForm(bool resolution) : m_resolution(resolution) {}

    ReportLayout layout() const override { return m_resolution ? resolutionLayout() : requestLayout(); }

    // A number that matches no request is not an error here: the fetch returns a cleared record,
    // and the form still prints with its labels and empty fields.
    void endOfPass(DocumentRun& run) override
    {
        const quint32 number = run.number(QStringLiteral("IspisBrojZAH"));
        // This refers to the table's own buffer, which the next fetch from that table overwrites.
        // The hash below holds copies, so it stays valid for both bands.
        const Record& request = run.fetchByNumber(GGZAH::KBROJZAH, number);
        QVariantHash values = recordValues(request);
        values.insert(Kind, kindText(request.get(GGZAH::VRSTA)));
        // Only the resolution layout has a field for the status text, so the plain request does
        // without it.
        if (m_resolution)
            values.insert(Status, statusText(request.get(GGZAH::STATUSZAH)));
        run.print(QStringLiteral("DETAIL"), values);
        if (m_resolution)
            run.print(QStringLiteral("RJESENJE"), values);
    }

private:
    bool m_resolution;
};

DocumentInfo info(const QString& name, const QString& caption, bool resolution)
{
    DocumentInfo i;
    i.name = name;
    i.caption = caption;
    i.progressKind = ProgressKind::Plain;
    i.progressSize = {142, 72};
    i.handOver = {QStringLiteral("IspisBrojZAH")};
    // The pass only drives the run: record() is not overridden, so nothing is printed per
    // employee. It must still have a record, because an empty pass table ends the run before
    // endOfPass().
    i.passTable = TableId::GGRadnik;
    i.tables = {TableId::GGZahtjev};
    // The flag is captured by value because the function is called long after info() has returned.
    i.create = [resolution] { return std::make_unique<RequestForm>(resolution); };
    return i;
}

} // namespace

// Searches the list in order and returns the first entry with this code.
QString kindText(qint64 code)
{
    for (const wordings::RequestKind& k : wordings::requestKinds())
        if (k.code == code)
            return k.documentText;
    return {};
}

QString statusText(qint64 code)
{
    return textOfCode(wordings::requestStatusDocument(), code);
}

// The whole form is one band. The long texts get fixed room: the personal data start at 4156 with
// 1000, ending at 5156, before the reason at 5260. They pass {} where the short lines give a
// picture such as s50.
ReportLayout requestLayout()
{
    using namespace doclayout;

    ReportLayout layout;
    layout.name = QStringLiteral("Zahtjev Report");
    layout.body = QRect(250, 552, 7750, 10542);
    applyDocumentFrame(layout);

    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {7740, 8021};
    d.font = Body;
    const FormLine at{LabelX, ValueX, ValueRight};
    addTitle(d, 573);
    addBox(d, 1375, QStringLiteral("PODACI ZAHTJEVA"));
    addKind(d, 2063);
    addDate(d, 2573, QStringLiteral("Datum dokumenta :"), QStringLiteral("GGZAH:DATUM"));
    addFormLine(d, at, 3063, QStringLiteral("Podnositelj zahtjeva :"), QStringLiteral("GGZAH:PODNOSITELJ"),
                QStringLiteral("s50"));
    addFormLine(d, at, 3563, QStringLiteral("Prebivalište :"), QStringLiteral("GGZAH:PREBIVALISTE"),
                QStringLiteral("s100"));
    addFormLine(d, at, 4156, QStringLiteral("Osobni podaci :"), QStringLiteral("GGZAH:OSOBNIPODACI"), {},
                1000);
    addFormLine(d, at, 5260, QStringLiteral("Razlog :"), QStringLiteral("GGZAH:SVRHA"), {}, 1000);
    addFormLine(d, at, 6365, QStringLiteral("Opravdanje :"), QStringLiteral("GGZAH:PRIJEDLOG"), {}, 1300);
    d.add(ReportControl::hline(4885, 7823, 2042, 5).keptTogether(Signature));
    d.add(ReportControl::text(QRect(5635, 7865, 0, 0), QStringLiteral("(potpis)")).keptTogether(Signature));
    return layout;
}

// Uses the same fields as requestLayout() in tighter rows, so that both bands fit one page: 4719 +
// 2219 = 6938 of the body's 9646. SVRHA and PRIJEDLOG carry other labels here than on the plain
// request, so a change of wording has to be considered in both layouts.
ReportLayout resolutionLayout()
{
    using namespace doclayout;

    ReportLayout layout;
    layout.name = QStringLiteral("Zahtjev rjesenje Report");
    layout.body = QRect(250, 615, 7750, 9646);
    applyDocumentFrame(layout);

    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {7740, 4719};
    d.font = Body;
    const FormLine at{LabelX, ValueX, ValueRight};
    addTitle(d, 354);
    addBox(d, 1010, QStringLiteral("PODACI ZAHTJEVA"));
    addKind(d, 1500);
    addDate(d, 1823, QStringLiteral("Datum dokumenta :"), QStringLiteral("GGZAH:DATUM"));
    addFormLine(d, at, 2167, QStringLiteral("Podnositelj zahtjeva :"), QStringLiteral("GGZAH:PODNOSITELJ"),
                QStringLiteral("s50"));
    addFormLine(d, at, 2510, QStringLiteral("Prebivalište :"), QStringLiteral("GGZAH:PREBIVALISTE"),
                QStringLiteral("s100"));
    addFormLine(d, at, 2906, QStringLiteral("Osobni podaci :"), QStringLiteral("GGZAH:OSOBNIPODACI"), {},
                520);
    addFormLine(d, at, 3490, QStringLiteral("Razlog/svrha zahtjeva :"), QStringLiteral("GGZAH:SVRHA"), {},
                600);
    addFormLine(d, at, 4146, QStringLiteral("Prijedlog postupka :"), QStringLiteral("GGZAH:PRIJEDLOG"), {},
                520);

    // Printed after DETAIL from the same values. The explanation may take 540 from 1406, ending at
    // 1946, before the last line at 2010.
    Band& r = layout.detail(QStringLiteral("RJESENJE"));
    r.size = {7740, 2219};
    r.font = Body;
    addBox(r, 73, QStringLiteral("RJEŠENJE ZAHTJEVA"));
    addDate(r, 615, QStringLiteral("Datum rješenja :"), QStringLiteral("GGZAH:DATUMRJESENJA"));
    addFormLine(r, at, 1010, QStringLiteral("Status zahtjeva :"), Status, QStringLiteral("s50"));
    addFormLine(r, at, 1406, QStringLiteral("Obrazloženje odluke :"), QStringLiteral("GGZAH:OBRAZLOZENJE"),
                {}, 540);
    addFormLine(r, at, 2010, QStringLiteral("Obradio :"), QStringLiteral("GGZAH:OPERATER"),
                QStringLiteral("s50"));
    return layout;
}

} // namespace requestform

// The flag must agree with the name: true selects the layout that has the RJESENJE band, which
// endOfPass() prints only for that flag.
void registerRequestForms(DocumentRegistry& registry)
{
    registry.add(requestform::info(requestform::WithoutResolution,
                                   QStringLiteral("Ispis zahtjeva bez rješenja"), false));
    registry.add(
        requestform::info(requestform::WithResolution, QStringLiteral("Ispis zahtjeva s rješenjem"), true));
}

} // namespace kalvion

/*
 * Prints one incident on a fixed layout of three bands: the title, the description and the
 * handling. endOfPass does the whole job after the pass: it reads the incident, then the process,
 * collection, risk and author it points to, and gathers them in one set of values that all three
 * bands share. Controls find their values by name, so the names in layout and those stored in
 * endOfPass must agree. Codes are turned into words by levelText and reportText before printing.
 */
#include "incident_record.h"

#include "data/dictionary/code_wordings.h"
#include "data/records/context.h"
#include "data/values/text.h"
#include "documents/engine/page_frame.h"
#include "documents/runner/document.h"
#include "documents/runner/registry.h"

namespace kalvion {

namespace incident_record {

namespace {

const FontSpec Body{QStringLiteral("Arial CE"), 10};
const FontSpec Note{QStringLiteral("Arial CE"), 8};
constexpr Mils BandWidth = 7740;
constexpr Mils LabelX = 156;
// The value column ends at 2292 + 5094 = 7386, inside the band width of 7740.
constexpr Mils ValueX = 2292;
constexpr Mils ValueWidth = 5094;
constexpr Mils NoteGap = 200; // a note's distance below its label

// Writes a bold label and, below it, small notes spaced 150 apart: for a label at 2031 they stand
// at 2231 and 2381. The width stops 52 short of the value column, so that label and value do not
// touch.
void addLabel(Band& band, Mils y, const QString& label, const QStringList& notes = {})
{
    band.add(ReportControl::text(QRect(LabelX, y, ValueX - LabelX - 52, 0), label).bold());
    for (int i = 0; i < notes.size(); ++i)
        band.add(ReportControl::text(QRect(LabelX, y + NoteGap + i * 150, ValueX - LabelX - 52, 0), notes.at(i))
                     .withFont(Note));
}

// A value that may be long: it wraps within the value column and grows when it must.
void addValue(Band& band, Mils y, Mils bottom, const QString& name, const QString& picture = {})
{
    // bottom is a position in the band, not a height: 625 and 1169 give a block 544 high. In
    // layout the bottoms are set 50 above the next label or the end of the band.
    band.add(ReportControl::textBlock(QRect(ValueX, y, ValueWidth, bottom - y), name, picture));
}

// A one-line value (a name) that shrinks before it wraps.
void addName(Band& band, Mils y, const QString& name, const QString& picture)
{
    band.add(ReportControl::textBlock(QRect(ValueX, y, ValueWidth, 180), name, picture).shrinking());
}

// Holds no data between calls; everything is read and printed within endOfPass.
class IncidentRecord : public Document
{
public:
    // The qualification is needed: inside the class a plain layout() would name this method and
    // call itself without end.
    ReportLayout layout() const override { return incident_record::layout(); }

    void endOfPass(DocumentRun& run) override
    {
        const quint32 number = run.number(QStringLiteral("IspisBrojINC"));
        const Record incident = run.fetchByNumber(GGINC::KBROJINC, number);
        QVariantHash values = recordValues(incident);
        // Each insert replaces values already stored under the same name, so the order of these
        // calls decides which record wins.
        values.insert(recordValues(run.fetchByNumber(GGPR::KBROJPR, incident.get(GGINC::BROJPR))));
        values.insert(recordValues(run.fetchByNumber(GGZB::KBROJZB, incident.get(GGINC::BROJZB))));
        values.insert(recordValues(run.fetchByNumber(GGR::KBROJRIZ, incident.get(GGINC::BROJRIZ))));
        // The bare name RAZINAINC carries the wording for print, as the stored field holds only a
        // code.
        values.insert(QStringLiteral("RAZINAINC"), levelText(incident.get(GGINC::RAZINAINC)));
        values.insert(QStringLiteral("PRIJAVA"), reportText(incident.get(GGINC::PRIJAVAAZOP)));
        const Record& author = run.fetchByNumber(GGRAD::KSRADNIK, incident.get(GGINC::UPISAO));
        // Trailing blanks go first, then the name is cut to 30 characters, the length of the s30
        // picture it is printed with.
        values.insert(QStringLiteral("PREZIMEIME"), text::cut(text::rtrim(author.get(GGRAD::PREZIMEIME)), 30));
        // Each table's fields under their own names; the incident's own come last, so that no
        // related record's field of the same name hides them.
        values.insert(recordValues(incident));
        run.print(QStringLiteral("DETAIL"), values);
        run.print(QStringLiteral("OPIS"), values);
        run.print(QStringLiteral("RJESAVANJE"), values);
    }
};

} // namespace

QString levelText(qint64 level)
{
    // The wordings are those meant for documents, looked up by the stored code.
    return textOfCode(wordings::incidentLevelDocument(), level);
}

QString reportText(qint64 report)
{
    // Only 1 means yes; 0 and other values print as no.
    return report == 1 ? QStringLiteral("Da") : QStringLiteral("Ne");
}

// Describes the page without reading data, so it is the same for every incident. The planned
// heights add up to 1063 + 4146 + 3229 = 8438 of the 9708 in the body, which leaves 1270 for long
// texts to grow before a second page is needed.
ReportLayout layout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGZbirka Report");
    layout.body = QRect(250, 604, 7750, 9708);
    applyDocumentFrame(layout);

    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {BandWidth, 1063};
    d.font = Body;
    // Right-aligned to end at 4906, just before the number that starts at 4917.
    d.add(ReportControl::text(QRect(2135, 448, 2771, 0), QStringLiteral("ZAPISNIK O INCIDENTU br.")).size(14).bold().right());
    d.add(ReportControl::field(QRect(4917, 448, 0, 0), QStringLiteral("GGINC:BROJINC"), QStringLiteral("n5")).size(14).bold()
              .whole()
              .following());

    Band& o = layout.detail(QStringLiteral("OPIS"));
    o.size = {BandWidth, 4146};
    o.font = Body;
    // Heading boxes and labels are placed by fixed positions within their own band, counted from
    // its top, so moving one band does not affect the others.
    addHeadingBox(o, QRect(21, 73, 7667, 240), QStringLiteral("OPIS INCIDENTA"), 11);
    addLabel(o, 625, QStringLiteral("Opis incidenta :"), {QStringLiteral("(što se dogodilo? kada? gdje?)")});
    addValue(o, 625, 1169, QStringLiteral("GGINC:OPIS"));
    addLabel(o, 1219, QStringLiteral("Vezano uz proces :"));
    // Names of the process, collection and risk come from their own records and shrink to stay on
    // one line, unlike the descriptions, which wrap.
    addName(o, 1219, QStringLiteral("GGPR:NAZIV"), QStringLiteral("s150"));
    addLabel(o, 1510, QStringLiteral("Vezano uz zbirku :"));
    addName(o, 1510, QStringLiteral("GGZB:NAZIV"), QStringLiteral("s200"));
    addLabel(o, 1813, QStringLiteral("Vezani predviđeni rizik :"));
    addName(o, 1813, QStringLiteral("GGR:NAZIV"), QStringLiteral("s150"));
    addLabel(o, 2250, QStringLiteral("Osobni podaci u incidentu :"), {QStringLiteral("(koji podaci? čiji? količina?)")});
    addValue(o, 2250, 2846, QStringLiteral("GGINC:PODACI"));
    addLabel(o, 2896, QStringLiteral("Odgovornost za incident :"), {QStringLiteral("(osoba? služba? institucija?)")});
    addValue(o, 2896, 3492, QStringLiteral("GGINC:ODGOVORNOST"));
    addLabel(o, 3542, QStringLiteral("Razlog incidenta :"));
    addValue(o, 3542, 4096, QStringLiteral("GGINC:RAZLOG"));

    Band& r = layout.detail(QStringLiteral("RJESAVANJE"));
    r.size = {BandWidth, 3229};
    r.font = Body;
    addHeadingBox(r, QRect(21, 31, 7667, 240), QStringLiteral("POSTUPAK RJEŠAVANJA INCIDENTA"), 11);
    addLabel(r, 552, QStringLiteral("Razina incidenta :"));
    addName(r, 552, QStringLiteral("RAZINAINC"), QStringLiteral("s100"));
    addLabel(r, 896, QStringLiteral("Potrebna prijava AZOP-u ?"));
    // The answer and the report date share one line, so they are placed by hand and not with
    // addLabel and addName.
    r.add(ReportControl::field(QRect(ValueX, 896, 0, 0), QStringLiteral("PRIJAVA"), QStringLiteral("s3")));
    r.add(ReportControl::text(QRect(3219, 896, 0, 0), QStringLiteral("Datum prijave AZOP-u :")).bold());
    r.add(ReportControl::field(QRect(4865, 896, 0, 0), QStringLiteral("GGINC:DATUMPRIJAVE"), QStringLiteral("d17B")));
    addLabel(r, 1271, QStringLiteral("Rješenje :"), {QStringLiteral("(što je poduzeto? saniranje štete?)")});
    addValue(r, 1271, 1981, QStringLiteral("GGINC:RJESAVANJE"));
    addLabel(r, 2031, QStringLiteral("Smjernice :"),
             {QStringLiteral("(što napraviti/promijeniti da se"), QStringLiteral("incident ubuduće ne dogodi)")});
    addValue(r, 2031, 2690, QStringLiteral("GGINC:SMJERNICE"));
    addLabel(r, 2740, QStringLiteral("Sastavio :"));
    addName(r, 2740, QStringLiteral("PREZIMEIME"), QStringLiteral("s30"));
    addLabel(r, 3063, QStringLiteral("Datum dokumenta :"));
    r.add(ReportControl::field(QRect(ValueX, 3063, 0, 0), QStringLiteral("GGINC:DATUM"), QStringLiteral("d17")));
    return layout;
}

} // namespace incident_record

// The handed-over name must be the one endOfPass reads the incident number by. The pass runs over
// the table that also supplies the author, and the other four tables are listed for the lookups.
void registerIncidentRecord(DocumentRegistry& registry)
{
    DocumentInfo i;
    i.name = incident_record::Name;
    i.caption = QStringLiteral("Ispis incidenta");
    i.progressKind = ProgressKind::Plain;
    i.progressSize = {142, 72};
    i.handOver = {QStringLiteral("IspisBrojINC")};
    i.passTable = TableId::GGRadnik;
    i.tables = {TableId::GGIncident, TableId::GGProces, TableId::GGZbirka, TableId::GGRizik};
    i.create = [] { return std::make_unique<incident_record::IncidentRecord>(); };
    registry.add(i);
}

} // namespace kalvion

/*
 * Runs three documents through one class, with Kind choosing the layout and the texts. At the end
 * of the pass the organisation is looked up by the name handed over, its fields become the print
 * values, and the matching bands are printed. The decision and the annex also get two joined
 * lines, built by the public functions further down; the declaration prints the record's values
 * over two bands.
 */
#include "organisation_documents.h"

#include "data/records/context.h"
#include "data/values/text.h"
#include "documents/runner/document.h"
#include "documents/runner/registry.h"

namespace kalvion {

namespace organisation {

namespace {


QString part(const Record& r, TextField f)
{
    return text::rtrim(r.get(f));
}

// The organisation in one line: name, street, place and OIB with the given separator before
// the OIB. Empty parts keep their separators.
QString organisationLine(const Record& r, const QString& beforeOib)
{
    // With all fields empty the decision's line still reads ", , , OIB , po osobi ..." to its end.
    return part(r, GGPOD::NAZIV) + QStringLiteral(", ") + part(r, GGPOD::ULICAKBR) + QStringLiteral(", ")
           + part(r, GGPOD::MJESTO) + beforeOib + part(r, GGPOD::OIB);
}

QString officerLine(const Record& r, const QString& separator)
{
    return part(r, GGPOD::SPREZIMEIME) + separator + part(r, GGPOD::SPREBIVALISTE);
}

// Scoped, because the namespace already has strings named Declaration, Decision and Annex; plain
// enumerators would make those names ambiguous.
enum class Kind { Declaration, Decision, Annex };

class OrganisationDocument : public Document
{
public:
    explicit OrganisationDocument(Kind kind) : m_kind(kind) {}

    ReportLayout layout() const override
    {
        switch (m_kind) {
        case Kind::Declaration:
            return declarationLayout();
        case Kind::Decision:
            return decisionLayout();
        case Kind::Annex:
            break;
        }
        // Reached by the annex, whose case leaves the switch.
        return annexLayout();
    }

    void endOfPass(DocumentRun& run) override
    {
        const QString name = text::rtrim(run.text(QStringLiteral("IspisNazivPOD")));
        // The lambda fills in the key field for the lookup, using the name without its trailing
        // blanks.
        const Record& r = run.fetchOrEmpty(GGPOD::KNAZIV, [&](Record& rec) { rec.set(GGPOD::NAZIV, name); });

        QVariantHash values = recordValues(r);
        switch (m_kind) {
        case Kind::Declaration:
            run.print(QStringLiteral("DETAIL"), values);
            run.print(QStringLiteral("DETAIL2"), values);
            // Returns here because the print after the switch would put out DETAIL a second time.
            return;
        case Kind::Decision:
            values.insert(QStringLiteral("Poduzece"), decisionOrganisation(r));
            values.insert(QStringLiteral("Zaposlenik"), decisionOfficer(r));
            break;
        case Kind::Annex:
            values.insert(QStringLiteral("Poduzece"), annexOrganisation(r));
            values.insert(QStringLiteral("Zaposlenik"), annexOfficer(r));
            break;
        }
        run.print(QStringLiteral("DETAIL"), values);
    }

private:
    Kind m_kind;
};

DocumentInfo info(const QString& name, const QString& caption, Kind kind)
{
    DocumentInfo i;
    i.name = name;
    i.caption = caption;
    i.progressKind = ProgressKind::Plain;
    i.progressSize = {142, 59};
    i.remembersPosition = true;
    // endOfPass() reads this value to find the organisation; it takes nothing from the pass table
    // itself.
    i.handOver = {QStringLiteral("IspisNazivPOD")};
    i.passTable = TableId::GGRadnik;
    i.passKey = GGRAD::KSRADNIK;
    i.tables = {TableId::GGPoduzece};
    // Captures kind by value, since the parameter is gone by the time the function is called.
    i.create = [kind] { return std::make_unique<OrganisationDocument>(kind); };
    return i;
}

} // namespace

QString decisionOrganisation(const Record& r)
{
    return organisationLine(r, QStringLiteral(", OIB ")) + QStringLiteral(", po osobi ovlaštenoj za zastupanje donesena je");
}

QString decisionOfficer(const Record& r)
{
    return officerLine(r, QStringLiteral(", "));
}

QString annexOrganisation(const Record& r)
{
    // The two spaces before OIB, like the space before the comma in annexOfficer(), are part of
    // the annex's text and differ from the decision's.
    return organisationLine(r, QStringLiteral(",  OIB "));
}

QString annexOfficer(const Record& r)
{
    return officerLine(r, QStringLiteral(" , "));
}

} // namespace organisation

void registerOrganisationDocuments(DocumentRegistry& registry)
{
    using namespace organisation;
    registry.add(info(Declaration, QStringLiteral("Ispis deklaracije"), Kind::Declaration));
    registry.add(info(Decision, QStringLiteral("Ispis odluke"), Kind::Decision));
    registry.add(info(Annex, QStringLiteral("Ispis ugovora"), Kind::Annex));
}

} // namespace kalvion

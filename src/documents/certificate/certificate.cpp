/*
 * Lays out the training certificate and fills it for one employee. Registration gives the registry
 * a description and a factory; the object made by it supplies the fixed layout and, in
 * endOfPass(), fetches the employee and the organisation and prints a single band. Layout and
 * values meet through plain text names, so a name changed on one side must be changed on the
 * other.
 */
#include "certificate.h"

#include "data/records/context.h"
#include "documents/engine/page_frame.h"
#include "documents/organisation/layout_helpers.h"
#include "documents/runner/document.h"
#include "documents/runner/registry.h"

namespace kalvion {

namespace certificate {

namespace {

const FontSpec Body{QStringLiteral("Arial CE"), 12};
constexpr Mils TextX = 1156;
constexpr Mils TextRight = 7614;
constexpr int Signature = 1; // keep group of the trainer's label and line

class Certificate : public Document
{
public:
    // The namespace must be spelled out: a bare layout() would find this member and call itself
    // without end.
    ReportLayout layout() const override { return certificate::layout(); }

    void endOfPass(DocumentRun& run) override
    {
        // The same name stands in handOver in registerCertificate(); the two spellings have to
        // stay equal.
        const quint32 number = run.number(QStringLiteral("IspisBrojRAD"));
        QVariantHash values = recordValues(run.fetchByNumber(GGRAD::KSRADNIK, number));
        // Inserted second, so the organisation's value would replace the employee's if both
        // records had a key in common.
        values.insert(recordValues(run.fetchOwnOrganisation()));
        run.print(QStringLiteral("DETAIL"), values);
    }
};

} // namespace

ReportLayout layout()
{
    using namespace doclayout;

    ReportLayout layout;
    layout.name = QStringLiteral("Uvjerenje Report");
    // The body is 10375 high and the DETAIL band below takes 9698 of it, which leaves 677 before
    // the band would no longer fit on one page.
    layout.body = QRect(250, 552, 7750, 10375);
    DocumentFrame frame;
    frame.namePicture = QStringLiteral("s250");
    applyDocumentFrame(layout, frame);

    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {7729, 9698};
    d.font = Body;

    ReportControl name = ReportControl::textBlock(QRect(156, 125, 7458, 198), QStringLiteral("AKTIVNINAZIV"));
    name.picture = QStringLiteral("s250");
    d.add(name.bold().centre());
    ReportControl address = ReportControl::textBlock(QRect(156, 323, 7458, 198), QStringLiteral("AKTIVNIADRESA"));
    address.picture = QStringLiteral("s200");
    d.add(address.centre());

    d.add(ReportControl::text(QRect(156, 1667, 7400, 0), QStringLiteral("UVJERENJE  O  OSPOSOBLJAVANJU"))
              .size(20)
              .bold()
              .centre());
    d.add(ReportControl::text(QRect(156, 2115, 7396, 0), QStringLiteral("kojim se potvrđuje da je")).centre());

    ReportControl employee = ReportControl::textBlock(QRect(156, 3344, 7396, 320), QStringLiteral("GGRAD:PREZIMEIME"));
    // By the picture rules the name is cut after 60 characters, however wide the box is.
    employee.picture = QStringLiteral("s60");
    d.add(employee.size(20).bold().centre().shrinking());
    d.add(ReportControl::hline(1594, 3750, 4385, 10));

    // Five lines between the name and the areas, one below the other at the same spacing.
    const QStringList lines = {
        QStringLiteral("uspješno završio/la osposobljavanje iz područja zaštite osobnih podataka"),
        QStringLiteral("sukladno Općoj uredbi o zaštiti podataka (GDPR) te je time stekao/la"),
        QStringLiteral("znanja potrebna za prikupljanje i obradu osobnih podataka u skladu s"),
        QStringLiteral("odredbama Uredbe i drugih propisa o zaštiti osobnih podataka,"),
        QStringLiteral("a naročito sa sljedećih područja :"),
    };
    // Each offset is rounded from the first line, so rounding errors do not add up: the lines
    // start at 4781, 5055, 5328, 5602 and 5875. A sixth would start at 6149, only 122 above the
    // first area.
    for (int i = 0; i < lines.size(); ++i)
        d.add(paragraph(TextX, 4781 + qRound(i * 273.5), TextRight - TextX, lines.at(i), Body));

    const QStringList areas = {
        QStringLiteral("1. Načela obrade osobnih podataka"),
        QStringLiteral("2. Prava ispitanika"),
        QStringLiteral("3. Prava i obveze voditelja i izvršitelja obrade"),
        QStringLiteral("4. Prava i obveze službenika za zaštitu podataka"),
        QStringLiteral("5. Prijenos osobnih podataka trećim stranama "),
    };
    // Rounded the same way, giving 6271, 6490, 6709, 6927 and 7146. The place line at 7823 limits
    // how many areas can follow.
    for (int i = 0; i < areas.size(); ++i)
        d.add(ReportControl::text(QRect(1771, 6271 + qRound(i * 218.75), 0, 0), areas.at(i)));

    d.add(ReportControl::text(QRect(1167, 7823, 0, 0), QStringLiteral("Mjesto :")));
    ReportControl place = ReportControl::textBlock(QRect(1927, 7823, 5600, 198), QStringLiteral("GGPOD:MJESTO"));
    place.picture = QStringLiteral("s50");
    d.add(place.shrinking());
    d.add(ReportControl::text(QRect(1167, 8115, 0, 0), QStringLiteral("Datum :")));
    // A training date of 0 leaves this empty after its label, by the picture rules.
    d.add(ReportControl::field(QRect(1865, 8115, 0, 0), QStringLiteral("GGRAD:OBUKADATUM"), QStringLiteral("d17")));

    d.add(ReportControl::text(QRect(5229, 8729, 0, 0), QStringLiteral("Voditelj edukacije:")).keptTogether(Signature));
    // The line lies at 9667, just 31 above the band's lower edge, so moving it down needs a taller
    // band.
    d.add(ReportControl::hline(4792, 9667, 2156, 10).keptTogether(Signature));
    return layout;
}

} // namespace certificate

void registerCertificate(DocumentRegistry& registry)
{
    DocumentInfo i;
    i.tables = {TableId::GGPoduzece};
    i.name = certificate::Name;
    i.caption = QStringLiteral("Ispis uvjerenja");
    i.progressKind = ProgressKind::Plain;
    i.progressSize = {142, 59};
    i.remembersPosition = true;
    i.handOver = {QStringLiteral("IspisBrojRAD")};
    i.passTable = TableId::GGRadnik;
    // Each call makes a new Certificate. The lambda captures nothing, so it stays valid after this
    // function has returned.
    i.create = [] { return std::make_unique<certificate::Certificate>(); };
    registry.add(i);
}

} // namespace kalvion

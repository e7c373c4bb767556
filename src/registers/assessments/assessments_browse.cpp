/*
 * Builds the declaration of the assessments browse: data and function pointers that describe the
 * window, while no window is opened and no record read here. Two of its columns are not bound to
 * fields but call the small text functions below with a record. The edit form, the counter and
 * both documents are likewise only referred to, for use once the browse runs.
 */
#include "assessments.h"

#include "data/program/globals.h"
#include "data/rules/impact_assessment.h"
#include "windows/browse_buttons.h"
#include "windows/browse_window.h"

namespace kalvion::assessments {

namespace {

// The screening thresholds are repeated here as prose: two or more criteria make an assessment
// mandatory, one makes it recommended, none needs a written reason. The Procjena column gets its
// answer from assessment::needOf, so a change of rule there has to be carried into this text by
// hand.
QStringList helpText()
{
    return {
        QStringLiteral("PROCJENE UČINKA:"),
        QStringLiteral("|Procjena učinka na zaštitu podataka (čl. 35. GDPR-a) potrebna je prije obrade koja "
                       "će vjerojatno prouzročiti visok rizik za prava i slobode ispitanika."),
        QStringLiteral("|Na prvoj kartici predprocjena pokazuje je li procjena obvezna: uvijek kad se radi "
                       "o jednom od slučajeva iz čl. 35. st. 3., kad je vrsta obrade na popisu nadzornog "
                       "tijela ili kad su ispunjena dva ili više kriterija Europskog odbora za zaštitu "
                       "podataka; s jednim kriterijem preporučena je, bez kriterija nije obvezna, ali tada "
                       "treba upisati zašto."),
        QStringLiteral("|Procjena opisuje obradu, ocjenjuje njezinu nužnost i razmjernost, procjenjuje "
                       "rizike prije i nakon mjera i navodi mjere. Službenik za zaštitu podataka daje "
                       "mišljenje, a voditelj obrade odluku."),
        QStringLiteral("|Ako i nakon mjera ostane rizik u najvišem razredu matrice, prije obrade treba "
                       "zatražiti prethodno savjetovanje s AZOP-om (čl. 36.), koji odgovara u roku od osam "
                       "tjedana. Procjenu treba preispitati do datuma revizije."),
    };
}

QString statusText(const Record& r)
{
    return valueList(GGPU::STATUSPU).textOf(r.get(GGPU::STATUSPU)).trimmed();
}

// Worked out from the record at each call, with no stored text to keep up to date. The namespace
// qualifier is needed: a bare needText would name this function itself.
QString needText(const Record& r)
{
    return assessment::needText(assessment::needOf(r));
}

} // namespace

BrowseDecl browseGGProcjena()
{
    BrowseDecl d;
    d.procedure = Procedure;
    d.title = QStringLiteral("Pregled procjena učinka");
    d.icon = QStringLiteral("procjena.ico");
    d.table = TableId::GGProcjena;
    d.columnFormat = QStringLiteral("25R(2)|M~Broj~C(0)@n13@40R(2)|M~Datum~C(0)@d17@"
                                    "150L(2)|M~Naziv procesa~C(0)@s150@"
                                    "50L(2)|M~Procjena~C(0)@s20@"
                                    "110L(2)|M~Status~C(0)@s40@"
                                    "45R(2)|M~Revizija~C(0)@d17B@");
    // Bindings pair with the columns of columnFormat by position, six of each; adding or moving
    // one means changing both.
    d.columns = {
        ColumnBinding::of(GGPU::BROJPU),
        ColumnBinding::of(GGPU::DATUM),
        ColumnBinding::of(GGPU::NAZIVPR),
        ColumnBinding::display(QStringLiteral("potreba"), &needText),
        ColumnBinding::display(QStringLiteral("statuspu"), &statusText),
        ColumnBinding::of(GGPU::REVIZIJA),
    };
    d.tabs = {
        TabDecl{QStringLiteral("po broju"), GGPU::KBROJPU, LocatorDecl::startsWith(GGPU::BROJPU.index), {}, {}},
        TabDecl{QStringLiteral("po nazivu procesa"), GGPU::KNAZIVPRBROJPU, LocatorDecl::text(GGPU::NAZIVPR.index),
                {}, {}},
    };
    d.help = helpText();
    d.select.present = false;

    // The first button hands over the highlighted record's number in IspisBrojPU; the list needs
    // no record.
    d.buttons = {
        printHighlighted(QStringLiteral("Ispis procjene učinka"), QStringLiteral("printAssessment"), Document,
                         GGPU::BROJPU, IspisBrojPU),
        printButton(QStringLiteral("Ispis liste procjena učinka"), QStringLiteral("printAssessmentList"),
                    ListDocument),
    };

    d.numbering = NumberingDecl{&ZadnjiBrojPU};
    d.form = &updateGGProcjena;
    d.designedSize = QSize(520, 260);
    return d;
}

} // namespace kalvion::assessments

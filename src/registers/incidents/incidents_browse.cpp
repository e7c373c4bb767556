/*
 * Declares the incidents list: five columns of its own, followed by the deadline columns that the
 * obligations register supplies, one sort order, help and two print buttons. browseGGIncident()
 * fills the declaration step by step and passes it to the obligations code midway, so the order of
 * the steps matters. Nothing is read from the table here; the result only describes the window.
 */
#include "incidents.h"

#include "data/program/globals.h"
#include "registers/obligations/deadline_columns.h"
#include "windows/browse_buttons.h"
#include "windows/browse_window.h"

namespace kalvion::incidents {

namespace {

// The first entry is the heading, and the ones after it start with a bar. Inside an entry, the
// pieces of a sentence are joined without anything between them, so each piece but the last ends
// in a blank.
QStringList helpText()
{
    return {
        QStringLiteral("INCIDENTI:"),
        QStringLiteral("|Incidenti su svi neželjeni događaji kojima je na bilo koji način ugrožena zaštita "
                       "osobnih podataka. Incident je i svako ostvarenje predviđenog rizika."),
        QStringLiteral("|Zaštita je ugrožena kad su podaci izgubljeni ili ukradeni, ili ih je vidio ili "
                       "upotrijebio netko tko za to nema ovlast ni pravo. Incident je i svako kršenje propisa "
                       "o zaštiti osobnih podataka."),
        QStringLiteral("|Incidentom se može smatrati i situacija u kojoj se ništa nije dogodilo, ali je "
                       "neželjeni događaj bio vrlo vjerojatan, jer se djelatnici nisu držali radnih postupaka "
                       "ili postupci nisu obuhvatili svaku situaciju iz prakse."),
        QStringLiteral("|Ozbiljne incidente treba u roku od 72 sata prijaviti nadležnom tijelu, AZOP-u, ali "
                       "samo najteže povrede za koje su propisane sankcije. Mali incidenti trebaju poslužiti "
                       "za otkrivanje slabosti sustava ili organizacije i za poboljšanje postupaka i pravila "
                       "zaštite osobnih podataka."),
        QStringLiteral("|Kalvion vam omogućuje jednostavne zapise o incidentima s detaljnim opisom problema i "
                       "njegova rješavanja."),
    };
}

} // namespace

BrowseDecl browseGGIncident()
{
    BrowseDecl d;
    d.procedure = QStringLiteral("BrowseGGIncident");
    d.title = QStringLiteral("Pregled evidencije incidenata");
    d.icon = QStringLiteral("steta.ico");
    d.table = TableId::GGIncident;
    // The description column has its own light red background (0BBGGRRh: red 255, green and
    // blue 221).
    d.columnFormat = QStringLiteral("25R(2)|M~Broj~C(0)@n13@40R(2)|M~Datum~C(0)@d17@"
                                    "183L(2)|M~Opis incidenta~C(0)@s255@E(,0DDDDFFH,,)"
                                    "91L(2)|M~Osobni podaci u incidentu~C(0)@s250@"
                                    "126L(2)|M~Odgovorne osobe, službe ili institucije~C(0)@s250@");
    // Same order as the five descriptions in columnFormat: number, date, description, personal
    // data, responsible persons. The coloured description is the third in both.
    d.columns = {
        ColumnBinding::of(GGINC::BROJINC), ColumnBinding::of(GGINC::DATUM),      ColumnBinding::of(GGINC::OPIS),
        ColumnBinding::of(GGINC::PODACI),  ColumnBinding::of(GGINC::ODGOVORNOST),
    };
    // Works on the declaration itself, so it has to come after columnFormat and columns are
    // assigned; an assignment made later would replace whatever was added to them. The deadline
    // columns are defined with the obligations, so changes to them belong there.
    obligations::incidentDeadlineColumns().appendTo(d);
    // The only sort order, by incident number, with the key and the locator both on BROJINC.
    d.tabs = {TabDecl{QStringLiteral("po broju"),
                      GGINC::KBROJINC,
                      LocatorDecl::startsWith(GGINC::BROJINC.index),
                      {},
                      {}}};
    d.help = helpText();
    // Incidents are not offered for choosing from this list, so it has no select button.
    d.select.present = false;

    ButtonDecl record =
        printHighlighted(QStringLiteral("Ispis incidenta"), QStringLiteral("printIncident"),
                         QStringLiteral("PrintGGINC:IspisIncidenta"), GGINC::BROJINC, IspisBrojINC);
    // The first button prints the incident identified by BROJINC; the second is given no record
    // field, as it prints the list.
    d.buttons = {record,
                 printButton(QStringLiteral("Ispis liste incidenata"), QStringLiteral("printIncidentList"),
                             QStringLiteral("PrintGGINC:Kbrojinc"))};

    d.numbering = NumberingDecl{&ZadnjiBrojINC};
    // Stores the function's address, so the form's declaration is made only when the function is
    // called.
    d.form = &updateGGIncident;
    d.designedSize = QSize(520, 260);
    return d;
}

} // namespace kalvion::incidents

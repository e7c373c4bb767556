/*
 * Supplies the declaration from which a BrowseWindow for the risk register is built: columns, two
 * orderings, print buttons, numbering and the entry form. Unlike a list narrowed by a choice,
 * neither tab has a range or controls of its own, so both tabs cover the whole register.
 */
#include "risks.h"

#include "data/program/globals.h"
#include "windows/browse_buttons.h"
#include "windows/browse_window.h"

namespace kalvion::risks {

namespace {

// BrowseWindow::pressHelp() joins these pieces with nothing between them, so whatever is to
// separate two of them has to stand in the strings themselves.
QStringList helpText()
{
    return {
        QStringLiteral("RIZICI:"),
        QStringLiteral(
            "|Rizici su svi neželjeni događaji koji bi se mogli dogoditi u budućnosti i ugroziti zaštitu "
            "osobnih podataka."),
        QStringLiteral(
            "|Rizik je svaki događaj u kojem se podaci izgube ili dođu na uvid ili korištenje nekome "
            "tko za to nema ovlaštenje ili pravo."),
        QStringLiteral(
            "|Organizacija mora detaljno opisati sve moguće rizike za osobne podatke, od onih s malim do "
            "onih s kobnim posljedicama."),
        QStringLiteral(
            "|Svaki se rizik zatim procjenjuje: kolika je vjerojatnost da se dogodi i kolika je opasnost "
            "za organizaciju i za ispitanika. Za svaki se razrađuju postupci koji smanjuju "
            "vjerojatnost i, ako se događaj ipak dogodi, ublažavaju posljedice. Postupci moraju biti "
            "pripremljeni unaprijed."),
        QStringLiteral("||Uobičajeni rizici su, na primjer:"),
        QStringLiteral("|- krađa podataka na nekom mediju,"),
        QStringLiteral("|- podaci greškom poslani na krivu adresu,"),
        QStringLiteral("|- računalni virus koji obriše ili ukrade sve podatke,"),
        QStringLiteral("|- požar ili poplava koji unište poslužitelj,"),
        QStringLiteral("|- pokvareno računalo predano na popravak, a na njemu su još osobni podaci,"),
        QStringLiteral("|- papirnati dokumenti bačeni u smeće, a još se mogu pročitati."),
    };
}

} // namespace

BrowseDecl browseGGRizik()
{
    BrowseDecl d;
    d.procedure = QStringLiteral("BrowseGGRizik");
    d.title = QStringLiteral("Pregled rizika");
    d.icon = QStringLiteral("rizici.ico");
    d.table = TableId::GGRizik;
    // Four column groups, in the order of the four bindings below; the two lists have to be
    // changed together.
    d.columnFormat = QStringLiteral("25R(6)|M~Broj~C(0)@n13@158L(1)|M~Naziv rizika~C(0)@s150@189L(1)|M~Opis "
                                    "rizika~C(0)@s255@40R(1)|M~Datum unosa~C(0)@d17@");
    d.columns = {
        ColumnBinding::of(GGR::BROJRIZ),
        ColumnBinding::of(GGR::NAZIV),
        ColumnBinding::of(GGR::OPIS),
        ColumnBinding::of(GGR::DATUM),
    };
    // Each tab pairs a key with a locator on the field that the search goes by: the number steps
    // by digits, the name is searched as text. A new key needs a locator on its own leading field.
    d.tabs = {
        TabDecl{
            QStringLiteral("po broju"), GGR::KBROJRIZ, LocatorDecl::digitStep(GGR::BROJRIZ.index), {}, {}},
        TabDecl{QStringLiteral("po nazivu"), GGR::KNAZIVBROJRIZ, LocatorDecl::text(GGR::NAZIV.index), {}, {}},
    };
    d.help = helpText();
    // The button is declared because other forms choose a risk here. In select mode it is shown
    // and is the default button; in an ordinary window its visibility depends on selectVisibility,
    // which is left at its default.
    d.select = StdButton{true, QStringLiteral("Odaberi"), QString()};

    // The first button hands the highlighted risk's number over in IspisBrojRIZ and needs a row.
    // The second prints the list without any record number, so it stays enabled on an empty
    // register.
    d.buttons = {
        printHighlighted(QStringLiteral("Ispis procjene rizika"), QStringLiteral("printRisk"),
                         QStringLiteral("PrintGGRIZ:IspisRizika"), GGR::BROJRIZ, IspisBrojRIZ),
        printButton(QStringLiteral("Lista svih rizika"), QStringLiteral("printRiskList"),
                    QStringLiteral("PrintGGRIZ:Kbrojriz")),
    };

    // pressInsert() stores the highest risk number in ZadnjiBrojRIZ before the form opens, and
    // opens no form if that number cannot be read.
    d.numbering = NumberingDecl{&ZadnjiBrojRIZ};
    d.form = &updateGGRizik;
    d.designedSize = QSize(500, 260);
    return d;
}

} // namespace kalvion::risks

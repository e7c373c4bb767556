/*
 * Fills the declaration of the processes browse: its columns, two sort orders, help, buttons,
 * numbering and form. Nothing here opens a window or reads a record; browseGGProces() returns a
 * plain value for the caller to build from. The update form is handed over as a function, so it is
 * not built along with the browse.
 */
#include "processes.h"

#include "data/program/globals.h"
#include "windows/browse_buttons.h"
#include "windows/browse_window.h"

namespace kalvion::processes {

namespace {

// Adjacent literals inside one QStringLiteral join into a single entry, so the commas between the
// macros decide where one entry ends and the next begins.
QStringList helpText()
{
    return {
        QStringLiteral("PROCESI:"),
        QStringLiteral("|Procesi obrade su svi postupci koji se rade s osobnim podacima: prikupljanje, "
                       "pohrana, obrada, slanje, brisanje i arhiviranje."),
        QStringLiteral("|Procesi su najčešće razlog zbog kojeg se podaci prikupljaju, ali se moraju "
                       "provoditi tako da ne krše prava ispitanika i ne slabe zaštitu podataka. Zato ih "
                       "treba opisati, kako bi ih obavljale samo ovlaštene osobe i na propisani način."),
        QStringLiteral("|U ovom programu proces se dijeli na korake, da bi se on i njegova pravila lakše "
                       "opisali."),
        QStringLiteral("|Uobičajeni procesi su, na primjer:"),
        QStringLiteral("|- obračun plaća,"),
        QStringLiteral("|- zapošljavanje ili otpuštanje zaposlenika,"),
        QStringLiteral("|- izdavanje računa, otpremnica i narudžbi,"),
        QStringLiteral("|- slanje adresiranih reklama kupcima,"),
        QStringLiteral("|- praćenje i ocjenjivanje zaposlenika (radno vrijeme, učinak, videonadzor)."),
    };
}

} // namespace

BrowseDecl browseGGProces()
{
    BrowseDecl d;
    d.procedure = QStringLiteral("BrowseGGProces");
    d.title = QStringLiteral("Pregled procesa");
    d.icon = QStringLiteral("cekam.ico");
    d.table = TableId::GGProces;
    // Holds five column groups in the same order as d.columns below: the second, "Naziv procesa",
    // shows GGPR::NAZIV. Adding or moving a column means changing both.
    d.columnFormat = QStringLiteral(
        "28R(6)|M~Broj~C(0)@n13@150L(1)|M~Naziv procesa~C(0)@s150@E(,0E1F2E6H,,)135L(1)|M~Svrha "
        "procesa~C(0)@s250@95L(1)|M~Vršitelj obrade~C(0)@s150@61L(1)|M~Ovlašteni izvršitelj~C(0)@s250@");
    d.columns = {
        ColumnBinding::of(GGPR::BROJPR),         ColumnBinding::of(GGPR::NAZIV),
        ColumnBinding::of(GGPR::SVRHA),          ColumnBinding::of(GGPR::VODITELJOBRADE),
        ColumnBinding::of(GGPR::OVLASTENIIZV),
    };
    // Each tab's locator works on the field its key sorts by: a number locator for the process
    // number, a text locator for the name.
    d.tabs = {
        TabDecl{QStringLiteral("sortirano po broju procesa"),
                GGPR::KBROJPR,
                LocatorDecl::number(GGPR::BROJPR.index),
                {},
                {}},
        TabDecl{QStringLiteral("sortirano po nazivu procesa"),
                GGPR::KNAZIVBROJPR,
                LocatorDecl::text(GGPR::NAZIV.index),
                {},
                {}},
    };
    d.help = helpText();
    d.select = StdButton{true, QStringLiteral("Odaberi"), QString()};

    // The two prints of a single process are given its number field and the global IspisBrojPR;
    // the list print takes neither.
    d.buttons = {
        printHighlighted(QStringLiteral("Ispis jednog procesa"), QStringLiteral("printProcess"),
                         QStringLiteral("PrintGGPR:IspisProcesa"), GGPR::BROJPR, IspisBrojPR),
        printButton(QStringLiteral("Ispis liste procesa"), QStringLiteral("printList"),
                    QStringLiteral("PrintGGPR:Kbrojpr")),
        printHighlighted(QStringLiteral("Ispis procedure rada procesa"), QStringLiteral("printProcedures"),
                         QStringLiteral("PrintGGPR:IspisProceduraProcesa"), GGPR::BROJPR, IspisBrojPR),
    };

    // Passes the address of the global, not its present value, so a later change to it is seen
    // through the declaration.
    d.numbering = NumberingDecl{&ZadnjiBrojPR};
    d.form = &updateGGProces;
    d.designedSize = QSize(560, 260);
    return d;
}

} // namespace kalvion::processes

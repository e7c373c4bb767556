/*
 * Declares the employees list, from which other windows can also choose a person. browseGGRadnik()
 * puts table, columns, tabs, help and buttons into one value and reads no records. Two coded
 * columns turn stored numbers into words through lists kept here, and osposobljenText() and
 * statusradText() read the same lists, so a word changes in both places at once.
 */
#include "employees.h"

#include "access_rules.h"

#include "data/program/globals.h"
#include "data/records/table_manager.h"
#include "windows/browse_buttons.h"
#include "windows/browse_window.h"
#include "windows/coded_column.h"

namespace kalvion::employees {

namespace {

// Stored 1 reads "Da" and 2 reads "Ne"; both fit the two characters that the column's picture @s2
// allows.
const CodedTexts& osposobljenTexts()
{
    static const CodedTexts list{{1, QStringLiteral("Da")}, {2, QStringLiteral("Ne")}};
    return list;
}

// The codes and words come from the value list of the field GGRAD::STATUSRAD instead of being
// repeated here, so a status added to that list needs no change in this function. The list is
// taken once, on the first call, and then kept.
const CodedTexts& statusradTexts()
{
    static const CodedTexts list(valueList(GGRAD::STATUSRAD));
    return list;
}

QStringList helpText()
{
    return {
        QStringLiteral("ZAPOSLENICI:"),
        QStringLiteral("|Zaposlenike upisujete iz tri razloga:"),
        QStringLiteral("|1. da bi mogli raditi u ovom programu: upisom zaposlenik dobiva korisničko ime i "
                       "lozinku za ulazak u program;"),
        QStringLiteral("|2. da bi se mogao ispisati pisani dokaz da su osposobljeni za zaštitu osobnih "
                       "podataka, jer organizacija mora imati materijalni dokaz da osobe koje obrađuju "
                       "osobne podatke poznaju odredbe Uredbe;"),
        QStringLiteral("|3. jer se na mnogim mjestima u programu upisuju osobe koje nešto obavljaju, a to je "
                       "brže odabirom iz ovog popisa."),
        QStringLiteral("|Ako imate mnogo zaposlenika, dovoljno je upisati one koji koriste program ili su "
                       "usko uključeni u obradu osobnih podataka. Popis možete dopuniti i kasnije."),
    };
}

} // namespace

QString osposobljenText(qint64 code)
{
    return osposobljenTexts().text(code);
}

QString statusradText(qint64 code)
{
    return statusradTexts().text(code);
}

BrowseDecl browseGGRadnik()
{
    BrowseDecl d;
    d.procedure = QStringLiteral("BrowseGGRadnik");
    d.title = QStringLiteral("Pregled zaposlenika");
    d.icon = QStringLiteral("zaposleni.ico");
    d.table = TableId::GGRadnik;
    // The heading "Prebivalište" is split between two literals that the compiler joins; a blank
    // added at the break would show inside the word. The six descriptions follow the order of the
    // six bindings below.
    d.columnFormat =
        QStringLiteral("23R(6)|M~Šifra~C(0)@n13@87L(1)|M~Prezime i ime~C(2)@s60@134L(1)|M~Prebivali"
                       "šte~C(0)@s150@47C|M~Datum obuke~@d17@26C|M~Ospos.~@s2@41C|M~Status~@s20@");
    d.columns = {
        ColumnBinding::of(GGRAD::SRADNIK),
        ColumnBinding::of(GGRAD::PREZIMEIME),
        ColumnBinding::of(GGRAD::PREBIVALISTE),
        ColumnBinding::of(GGRAD::OBUKADATUM),
        codedColumn(QStringLiteral("osposobljen"), GGRAD::OSPOSOBLJEN.index, osposobljenTexts()),
        codedColumn(QStringLiteral("statusrad"), GGRAD::STATUSRAD.index, statusradTexts()),
    };
    // The first tab searches by employee number and the second by name, each with a locator suited
    // to its field: a number locator for SRADNIK, a text locator for PREZIMEIME.
    d.tabs = {
        TabDecl{QStringLiteral("sortirano po šifri"),
                GGRAD::KSRADNIK,
                LocatorDecl::number(GGRAD::SRADNIK.index),
                {},
                {}},
        TabDecl{QStringLiteral("sortirano po prezimenu i imenu"),
                GGRAD::KPREZIMEIME,
                LocatorDecl::text(GGRAD::PREZIMEIME.index),
                {},
                {}},
    };
    d.help = helpText();
    // The select button is declared here in full, with its own caption "Odaberi", and shown always
    // rather than left to the declaration's defaults.
    d.select = StdButton{true, QStringLiteral("Odaberi"), QString()};
    d.selectVisibility = SelectVisibility::Always;

    // The certificate concerns one employee, so its button is given the field SRADNIK, which
    // identifies the record, along with IspisBrojRAD; the list of trained employees takes neither.
    d.buttons = {
        printButton(QStringLiteral("Zaposlenici s obukom"), QStringLiteral("printTrained"),
                    QStringLiteral("PrintGGRAD:Ksradnik")),
        printHighlighted(QStringLiteral("Uvjerenje o osposobljavanju"), QStringLiteral("printCertificate"),
                         QStringLiteral("IspisUvjerenja"), GGRAD::SRADNIK, IspisBrojRAD),
    };

    // Refers to the program's counter by address, so a number changed elsewhere is seen through
    // this declaration.
    d.numbering = NumberingDecl{&ZadnjiBrojRAD};
    d.form = &updateGGRadnik;
    d.designedSize = QSize(420, 240);
    return d;
}

} // namespace kalvion::employees

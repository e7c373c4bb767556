/*
 * Declares the contracts list: its columns, icons, two sort orders, help, and the buttons for
 * printing and copying. The status texts and the rules of a copy come from the register's shared
 * functions, statusugoTexts() and contractCopy(), so this code only connects them to the window.
 * ZadnjiBrojUGO is named both for new contracts and for copies, which therefore refer to one
 * counter.
 */
#include "contracts.h"

#include "data/program/globals.h"
#include "data/records/table_manager.h"
#include "data/values/dates.h"
#include "windows/browse_buttons.h"
#include "windows/browse_window.h"
#include "windows/record_copy.h"

namespace kalvion::contracts {

namespace {

QStringList helpText()
{
    return {
        QStringLiteral("UGOVORI:"),
        QStringLiteral("|Organizacije osobne podatke prikupljene od ispitanika (zaposlenika, kupaca, "
                       "dobavljača) često predaju na obradu drugim tvrtkama. Uobičajeni su primjeri:"),
        QStringLiteral("|- obračun plaća vodi knjigovodstveni servis;"),
        QStringLiteral("|- informatička tvrtka održava računala i programe te čuva kopije podataka;"),
        QStringLiteral("|- internetska trgovina radi na tuđem poslužitelju, a podaci su u oblaku;"),
        QStringLiteral("|- videonadzor održava vanjska tvrtka koja ima pristup snimkama."),
        QStringLiteral("|Sa svakom vanjskom tvrtkom koja ima pristup osobnim podacima koje je prikupila vaša "
                       "organizacija odnos treba urediti ugovorom s odredbama o zaštiti osobnih podataka. To je "
                       "najjednostavniji način da se podaci, kad su jednom predani, barem djelomično zaštite."),
        QStringLiteral("|Kalvion vam omogućuje da sastavite jednostavne ugovore s trećim stranama u kojima je "
                       "vaša organizacija naručitelj, a vanjska tvrtka izvršitelj obrade. Ako ugovor već "
                       "postoji, možete sastaviti novi ugovor ili aneks postojećem ugovoru."),
        QStringLiteral("|Napomena: za podatke koji se šalju državnim institucijama takav ugovor nije potreban, "
                       "jer se ta obrada temelji na zakonu."),
    };
}

// Wraps contractCopy() for the button. The user and the date are arguments here, so they are fixed
// at the moment this function is called; for that reason it must not be called once and its result
// kept, or later copies would carry an old date or a previous user.
CopyButtonDecl copyDecl()
{
    CopyButtonDecl c;
    c.copy = contractCopy(quint32(AKTIVNIKORISNIK.load()), dates::today());
    c.lastNumber = &ZadnjiBrojUGO;
    c.confirmation = QStringLiteral("Napravljen je ugovor pod brojem ");
    c.missing = MissingContract;
    return c;
}

} // namespace

BrowseDecl browseGGUgovor()
{
    BrowseDecl d;
    d.procedure = QStringLiteral("BrowseGGUgovor");
    d.title = QStringLiteral("Pregled ugovora");
    d.icon = QStringLiteral("ir.ico");
    d.table = TableId::GGUgovor;
    // The official number comes first and the internal number last, although the first tab sorts
    // by the internal one. The seven descriptions and the seven bindings below must keep the same
    // order, or values would appear under the wrong headings.
    d.columnFormat = QStringLiteral("50L(2)|M~Službeni br.~C(0)@s100@39R(2)|M~Datum~C(0)@d17@"
                                    "107L(2)|M~Subjekt izvršitelj~C(0)@s100@125L(2)|M~Adresa izvršitelja~C(0)@s100@"
                                    "87L(2)|M~Izvršitelja zastupa~C(0)@s100@52L(2)|MJ~Status~C(0)@s25@"
                                    "27R(2)|M~Int. broj~C(0)@n13@");
    d.columns = {
        ColumnBinding::of(GGUGO::UGOBR),
        ColumnBinding::of(GGUGO::DATUM),
        ColumnBinding::of(GGUGO::UGOSUBJEKT),
        ColumnBinding::of(GGUGO::UGOADRESA),
        ColumnBinding::of(GGUGO::UGOZASTUP),
        codedColumn(QStringLiteral("statusugo"), GGUGO::STATUSUGO.index, statusugoTexts()),
        ColumnBinding::of(GGUGO::BROJUGO),
    };
    // The order is that of the icon numbers in statusugoTexts(): status 40 "Potpisan" has icon 3,
    // the third name, "~jeje.ico". The consents list has the same file in second place, so icon
    // numbers cannot be carried from one register to the other.
    d.icons = {QStringLiteral("~Dyplus.ico"), QStringLiteral("~Find.ico"), QStringLiteral("~jeje.ico"),
               QStringLiteral("~neje.ico")};
    // The internal number is numeric, while the official one is text (contract 7 gets "007" by
    // default), hence the different locators. Each tab pairs a key with the field its locator
    // searches; change the two together.
    d.tabs = {
        TabDecl{QStringLiteral("po int. broju ugovora"),
                GGUGO::KBROJUGO,
                LocatorDecl::startsWith(GGUGO::BROJUGO.index),
                {},
                {}},
        TabDecl{QStringLiteral("po službenom broju"),
                GGUGO::KUGOBRBROJUGO,
                LocatorDecl::text(GGUGO::UGOBR.index),
                {},
                {}},
    };
    d.help = helpText();
    d.select.present = false;

    ButtonDecl print =
        printHighlighted(QStringLiteral("Ispis ugovora"), QStringLiteral("printContract"),
                         QStringLiteral("PrintGGUGO:IspisUgovora"), GGUGO::BROJUGO, IspisBrojUGO);
    // Handing over the address of copyDecl keeps the user and date from being read while the list
    // is being declared.
    d.buttons = {print,
                 copyButton(QStringLiteral("Kopiraj ugovor"), QStringLiteral("copyContract"), &copyDecl)};

    d.numbering = NumberingDecl{&ZadnjiBrojUGO};
    d.form = &updateGGUgovor;
    d.designedSize = QSize(520, 260);
    return d;
}

} // namespace kalvion::contracts

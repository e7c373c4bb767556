/*
 * Builds the declaration of the collections list as a plain value: table, columns, sort tabs,
 * help, print buttons and form. browseGGZbirka() fills a fresh BrowseDecl on each call and reads
 * no records itself. The status words sit in one local list that serves both the status column and
 * statuszbText(), so the two cannot name the same code differently.
 */
#include "collections.h"

#include "data/program/globals.h"
#include "windows/browse_buttons.h"
#include "windows/browse_window.h"
#include "windows/coded_column.h"

namespace kalvion::collections {

namespace {

const CodedTexts& statuszbTexts()
{
    static const CodedTexts list{{1, QStringLiteral("Aktivna")}, {2, QStringLiteral("Neaktivna")}};
    return list;
}

QStringList helpText()
{
    // Literals broken over several lines inside one QStringLiteral join into a single entry, so
    // the blank before each break keeps the words apart. The entries after the heading carry their
    // leading bar as part of the text.
    return {
        QStringLiteral("ZBIRKE PODATAKA:"),
        QStringLiteral("|Organizacija mora voditi evidenciju svih zbirki osobnih podataka koje ima."),
        QStringLiteral(
            "|Zbirke su mjesta i mediji na kojima se osobni podaci čuvaju: programi na računalu ili "
            "poslužitelju, registratori s dokumentima, tablice, papiri."),
        QStringLiteral(
            "|Najbolje je krenuti od toga koje osobne podatke organizacija ima, a zatim navesti gdje su "
            "ti podaci složeni i pohranjeni: to mjesto je zbirka."),
        QStringLiteral(
            "|Zbirka ne mora odgovarati jednom izvoru podataka (može se puniti iz više izvora), niti "
            "jednom procesu (više procesa može koristiti iste podatke)."),
        QStringLiteral("||Uobičajene zbirke su, na primjer:"),
        QStringLiteral("|- evidencija zaposlenika u programu za obračun plaća,"),
        QStringLiteral("|- pohranjeni e-mailovi kandidata koji su se javili na natječaj za posao,"),
        QStringLiteral("|- registrator s ugovorima o radu,"),
        QStringLiteral("|- popis kupaca web trgovine,"),
        QStringLiteral("|- evidencija ulazaka na portirnici,"),
        QStringLiteral("|- video nadzor."),
    };
}

} // namespace

QString statuszbText(qint64 code)
{
    return statuszbTexts().text(code);
}

BrowseDecl browseGGZbirka()
{
    BrowseDecl d;
    d.procedure = QStringLiteral("BrowseGGZbirka");
    d.title = QStringLiteral("Pregled zbirki");
    d.icon = QStringLiteral("zbirka.ico");
    d.table = TableId::GGZbirka;
    // The six column descriptions stand in the same order as the six entries of d.columns; move or
    // add one in both. The name column's colour is written 0BBGGRRh: 0DFEAFFH is blue 223, green
    // 234, red 255.
    d.columnFormat = QStringLiteral(
        "27R(6)|M~Broj~C(0)@n13@178L(1)|M~Naziv zbirke~C(0)@s200@E(,0DFEAFFH,,)49C(1)|M~Datum unosa~C(0)@d17@"
        "100L(1)|M~Kategorija osoba~C(0)@s100@127L(1)|M~Osobni podaci~C(0)@s255@40L(1)|M~Status~C(0)@s20@");
    d.columns = {
        ColumnBinding::of(GGZB::BROJZB),
        ColumnBinding::of(GGZB::NAZIV),
        ColumnBinding::of(GGZB::DATUMPOC),
        ColumnBinding::of(GGZB::KATEGORIJAOSOBA),
        ColumnBinding::of(GGZB::POPIS),
        codedColumn(QStringLiteral("statuszb"), GGZB::STATUSZB.index, statuszbTexts()),
    };
    d.tabs = {
        TabDecl{QStringLiteral("sortirano po broju zbirke"),
                GGZB::KBROJZB,
                LocatorDecl::digitStep(GGZB::BROJZB.index),
                {},
                {}},
        TabDecl{QStringLiteral("sortirano po nazivu"),
                GGZB::KNAZIVBROJZB,
                LocatorDecl::text(GGZB::NAZIV.index),
                {},
                {}},
    };
    d.help = helpText();

    d.buttons = {
        printHighlighted(QStringLiteral("Ispis zbirke"), QStringLiteral("printCollection"),
                         QStringLiteral("PrintGGZB:IspisZbirke"), GGZB::BROJZB, IspisBrojZB),
        printButton(QStringLiteral("Ispis liste zbirki"), QStringLiteral("printCollectionList"),
                    QStringLiteral("PrintGGZB:Kbrojzb")),
    };

    // Passed by address, so the declaration refers to the program's own counter and not to a copy
    // of its value at this moment.
    d.numbering = NumberingDecl{&ZadnjiBrojZB};
    // Only the function's address is stored; building the list's declaration does not build the
    // form's.
    d.form = &updateGGZbirka;
    d.designedSize = QSize(560, 260);
    return d;
}

} // namespace kalvion::collections

/*
 * Declares the consents list and the way a consent is copied from it. browseGGPrivola() gathers
 * table, columns, icons, tabs, help and buttons into one value, and hands the copy button the
 * address of copyDecl(). One status list supplies the word and the icon number to the column, to
 * statusText() and to statusIcon(). New records and copies both refer to the counter
 * ZadnjiBrojPRI, so the two places have to keep naming the same one.
 */
#include "consents.h"

#include "data/program/globals.h"
#include "data/values/dates.h"
#include "windows/browse_buttons.h"
#include "windows/browse_window.h"
#include "windows/coded_column.h"
#include "windows/icons.h"
#include "windows/record_copy.h"

namespace kalvion::consents {

namespace {

// Each entry is stored code, text and icon number. Icon numbers count from 1 into d.icons and do
// not follow the order of the codes: 20 "Predana" has icon 4, which is the fourth name there,
// "~zelena2.ico", while 40 "Prihvaćena" has icon 2, "~jeje.ico".
const CodedTexts& statuses()
{
    static const CodedTexts list{
        {10, QStringLiteral("Sastavljena"), 1},
        {20, QStringLiteral("Predana"), 4},
        {30, QStringLiteral("Odbijena"), 3},
        {40, QStringLiteral("Prihvaćena"), 2},
    };
    return list;
}

QStringList helpText()
{
    return {
        QStringLiteral("PRIVOLE:"),
        QStringLiteral(
            "|Organizacija smije bez posebnog dopuštenja osobe prikupljati i obrađivati njezine "
            "osobne podatke samo u procesima koje propisuje zakon, ili kad može pokazati da je to u "
            "legitimnom interesu osobe čije podatke drži. U svim ostalim slučajevima treba privolu "
            "te osobe (ispitanika)."),
        QStringLiteral(
            "||Privola je dokument ili drugi materijalni dokaz da je ispitanik dopustio organizaciji da "
            "uzme i obrađuje njegove podatke. Osim što mora biti nedvosmislena i informirana, valjana "
            "privola mora reći u koju se svrhu podaci prikupljaju, koliko dugo i na koji način će se "
            "koristiti, tako da ispitanik zna što će se s njima raditi."),
        QStringLiteral("||U Kalvionu ispitaniku možete dati jednostavan pisani obrazac s najmanjim potrebnim "
                       "sadržajem privole. Kad ga ispitanik potpiše, dao je potpunu privolu."),
    };
}

// Describes one copy operation: the key that numbers the copy, the fields to start afresh, the
// counter and the messages.
CopyButtonDecl copyDecl()
{
    CopyButtonDecl c;
    c.copy.numberKey = GGPRI::KBROJPRI;
    c.copy.ceiling = 99999;
    // Sets the fields that must not carry over from the source: a copy of a consent with status 40
    // "Prihvaćena" starts again at 10 "Sastavljena", since the acceptance belongs to the source.
    // Other fields are left alone here. The date and the user are read when this function runs,
    // not when the declaration is built, so a copy made after midnight gets the new day. The
    // second argument is not used.
    c.copy.reset = [](Record& r, quint32) {
        r.set(GGPRI::DATUM, dates::today());
        r.set(GGPRI::UPISAO, quint32(AKTIVNIKORISNIK.load()));
        r.set(GGPRI::STATUSPRI, 10);
    };
    c.lastNumber = &ZadnjiBrojPRI;
    // Ends in a blank so that a number put after it stands apart from the text.
    c.confirmation = QStringLiteral("Napravljena je privola pod brojem ");
    c.missing =
        QStringLiteral("Označena privola više ne postoji (obrisao ju je drugi korisnik), pa nije kopirana.");
    return c;
}

} // namespace

QString statusText(qint64 code)
{
    return statuses().text(code);
}

int statusIcon(qint64 code)
{
    return statuses().icon(code);
}

BrowseDecl browseGGPrivola()
{
    BrowseDecl d;
    d.procedure = QStringLiteral("BrowseGGPrivola");
    d.title = QStringLiteral("Pregled privola");
    d.icon = QStringLiteral("svrhdoz.ico");
    d.table = TableId::GGPrivola;
    // Seven descriptions for the seven bindings below, in the same order. Only the status column
    // has the J after its M, and it is also the only one whose texts carry icon numbers.
    d.columnFormat = QStringLiteral(
        "19R(2)|M~Broj~C(0)@n13@40R(2)|M~Datum~C(0)@d17@93L(2)|M~Naziv~C(0)@s200@65L(2)|M~Prezime i "
        "ime~C(0)@s50@97L(2)|M~Prebivalište~C(0)@s100@78L(2)|M~Svrha~C(0)@s250@160L(2)|MJ~Status~C(0)@s40@");
    d.columns = {
        ColumnBinding::of(GGPRI::BROJPRI),
        ColumnBinding::of(GGPRI::DATUM),
        ColumnBinding::of(GGPRI::NAZIV),
        ColumnBinding::of(GGPRI::PREZIMEIME),
        ColumnBinding::of(GGPRI::PREBIVALISTE),
        ColumnBinding::of(GGPRI::SVRHA),
        codedColumn(QStringLiteral("statuspri"), GGPRI::STATUSPRI.index, statuses()),
    };
    // The position in this list is the icon number used in statuses(), so a new icon goes at the
    // end; inserting one earlier would shift the icons of the existing statuses.
    d.icons = {QStringLiteral("~Dyplus.ico"), QStringLiteral("~jeje.ico"), QStringLiteral("~neje.ico"),
               QStringLiteral("~zelena2.ico")};
    d.tabs = {
        TabDecl{QStringLiteral("po broju"),
                GGPRI::KBROJPRI,
                LocatorDecl::startsWith(GGPRI::BROJPRI.index),
                {},
                {}},
        TabDecl{
            QStringLiteral("po nazivu"), GGPRI::KNAZIVBROJPRI, LocatorDecl::text(GGPRI::NAZIV.index), {}, {}},
    };
    d.help = helpText();
    d.select.present = false;

    ButtonDecl consent =
        printHighlighted(QStringLiteral("Ispis privole"), QStringLiteral("printConsent"),
                         QStringLiteral("PrintGGPRI:IspisPrivole"), GGPRI::BROJPRI, IspisBrojPRI);
    ButtonDecl period = printButton(QStringLiteral("Lista privola u razdoblju"),
                                    QStringLiteral("printPeriod"), QStringLiteral("PrintGGPRI:Kdatum"));
    ButtonDecl blank = printButton(QStringLiteral("Ispis prazne privole"), QStringLiteral("printBlank"),
                                   QStringLiteral("PrintGGPRI:IspisPraznePrivole"));
    // The copy button gets the function, not its result, so the copy's settings are produced when
    // the function is called.
    d.buttons = {consent, period, blank,
                 copyButton(QStringLiteral("Kopiraj privolu"), QStringLiteral("copy"), &copyDecl)};

    d.numbering = NumberingDecl{&ZadnjiBrojPRI};
    d.form = &updateGGPrivola;
    d.designedSize = QSize(560, 260);
    return d;
}

} // namespace kalvion::consents

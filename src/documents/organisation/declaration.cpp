// The declaration on personal-data protection: the organisation's heading and four sections on
// the first page (DETAIL), the principles, obligations, activities and disciplinary
// consequences with the place and date of adoption on the second (DETAIL2).
#include "organisation_documents.h"

#include "layout_helpers.h"

#include "documents/engine/page_frame.h"

namespace kalvion::organisation {

using namespace doclayout;

namespace {

// Both bands take this as their font, and it is also handed to the measuring helpers, so a
// paragraph is planned in the font it prints in. A larger size makes the wrapped texts taller
// while the headings below them stay at their fixed heights.
const FontSpec Body{QStringLiteral("Arial CE"), 11};
constexpr Mils Left = 302;     // left edge of the body texts
constexpr Mils Right = 7502;   // right edge of the paragraphs
// With the 7510 mils of the box this centres the headings on the first page: 146 + 7510 = 7656,
// and 7802 - 7656 leaves 146 on the right. The second page is 10 mils narrower, so 136 remain
// there.
constexpr Mils BoxX = 146;
constexpr QSize Box{7510, 240};
// The box is 240 high, which leaves 125 mils between its lower edge and the text.
constexpr Mils AfterBox = 365; // from a heading box's top to the first line of its section

void addHeading(Band& band, Mils y, const QString& title)
{
    addHeadingBox(band, QRect(QPoint(BoxX, y), Box), title, 11);
}

// Gives nothing back about where the text ends. What follows is placed at a fixed height, so a
// longer text must still fit above the next heading.
void addParagraph(Band& band, Mils y, const QString& text)
{
    band.add(paragraph(Left, y, Right - Left, text, Body));
}

// An item has 7502 - 900 = 6602 mils to wrap in, and the dash stands 200 mils to the left of its
// text.
const DashList Items{700, 900, Right, 210};

void firstPage(Band& d)
{
    // Set before the controls are added, because the two centred titles take their width from it.
    d.size = {7802, 9948};
    d.font = Body;

    // The heading lines are stacked by hand: the name ends at 302 + 188 = 490, the address runs
    // from 500 to 688 and the OIB line starts at 698. A taller block needs the later ones moved as
    // well.
    ReportControl name = ReportControl::textBlock(QRect(Left, 302, Right - Left, 188), QStringLiteral("AKTIVNINAZIV"));
    name.picture = QStringLiteral("s200");
    d.add(name.bold());
    ReportControl address = ReportControl::textBlock(QRect(Left, 500, Right - Left, 188), QStringLiteral("AKTIVNIADRESA"));
    // The address is street and number, ", " and place: up to 102 characters, so it is shown
    // whole rather than through the 50 characters of a street.
    address.picture = QStringLiteral("s250");
    d.add(address);
    d.add(ReportControl::text(QRect(Left, 698, 0, 0), QStringLiteral("OIB :")));
    d.add(ReportControl::field(QRect(708, 698, 0, 0), QStringLiteral("AKTIVNIOIB"), QStringLiteral("s13")));

    // Centred over the whole band, not between Left and Right. The middles agree to within a mil
    // (3901 and 3902), so the titles line up with the paragraphs.
    d.add(ReportControl::text(QRect(0, 1115, d.size.width(), 0), QStringLiteral("Deklaracija")).size(20).bold().centre());
    d.add(ReportControl::text(QRect(0, 1458, d.size.width(), 0), QStringLiteral("o zaštiti osobnih podataka"))
              .size(16)
              .bold()
              .centre());

    // Purpose: six lines, the regulation named in bold.
    addHeading(d, 2333, QStringLiteral("Svrha deklaracije"));
    // Step for the lines broken by hand below. It is the same line height that paragraph()
    // multiplies by its number of lines, so the spacing stays even where the wrapped text passes
    // into them.
    const Mils line = lineHeight(Body);
    // Kept in a variable because its planned rectangle decides where the next line goes.
    const ReportControl commitment =
        paragraph(Left, 2333 + AfterBox, Right - Left,
                  QStringLiteral("Ovom Deklaracijom obvezujemo se da ćemo s osobnim podacima naših zaposlenika, "
                                 "klijenata i ostalih dionika postupati s najvećom pažnjom i povjerljivošću te da ćemo "
                                 "ih prikupljati, pohranjivati i obrađivati pošteno i transparentno, uz puno poštivanje "
                                 "prava osoba na koje se ti podaci odnose."),
                  Body);
    d.add(commitment);
    // QRect::bottom() is top + height - 1, so the 1 gives the first free mil. If the paragraph
    // wraps to three lines of height h, this is 2698 + 3h.
    Mils y = commitment.rect.bottom() + 1;
    // addRuns() does not wrap, so each of these lines has to fit the 7200 mils between Left and
    // Right as it is. The space before the bold name belongs to the first run; without it the two
    // runs would touch.
    addRuns(d, Left, y,
            {{QStringLiteral("Cilj nam je postići potpunu usklađenost svojega poslovanja s ")},
             {QStringLiteral("Uredbom EU 2016/679"), true}},
            Body);
    y += line;
    addRuns(d, Left, y, {{QStringLiteral("o zaštiti pojedinaca u vezi s obradom osobnih podataka i o slobodnom"), true}},
            Body);
    y += line;
    // The weight changes three times on this line, and each run starts at the width measured for
    // those before it. The spaces around the plain words are therefore part of their texts.
    addRuns(d, Left, y,
            {{QStringLiteral("kretanju takvih podataka,"), true},
             {QStringLiteral(" skraćeno ")},
             {QStringLiteral("GDPR,"), true},
             {QStringLiteral(" (obavezna od dana 25.5.2018.) te s nacionalnim propisima.")}},
            Body);

    // The purpose section has from 2698 to here, 2260 mils, for its lines. This position does not
    // move if they grow.
    addHeading(d, 4958, QStringLiteral("Područje primjene"));
    addParagraph(d, 4958 + AfterBox,
                 QStringLiteral("Ova se Deklaracija odnosi na sve dionike – zaposlenike, kandidate za zapošljavanje, "
                                "klijente, dobavljače i druge osobe – koji nam, izravno ili neizravno, daju bilo kakve "
                                "osobne podatke."));

    // The paragraph above starts at 5323, so it has 917 mils before this box.
    addHeading(d, 6240, QStringLiteral("Tko je sve obuhvaćen ovom Deklaracijom o zaštiti osobnih podataka?"));
    addParagraph(d, 6240 + AfterBox,
                 QStringLiteral("Naši zaposlenici dužni su se u svakom trenutku pridržavati ove Deklaracije. Njome su "
                                "obuhvaćeni i izvođači, savjetnici, poslovni partneri te svi ostali vanjski dionici. "
                                "Njezina se pravila primjenjuju na svakoga tko surađuje s nama ili radi za nas, a kome "
                                "bi pri tome mogao zatrebati pristup prikupljenim osobnim podacima."));

    // The text above starts at 6605 and has 1385 mils. The one below starts at 8355 and has 1593
    // to the band's lower edge at 9948.
    addHeading(d, 7990, QStringLiteral("Elementi Deklaracije"));
    addParagraph(d, 7990 + AfterBox,
                 QStringLiteral("U okviru svojega poslovanja prikupljamo i obrađujemo osobne podatke kao što su imena "
                                "i prezimena, adrese, OIB, korisnička imena i lozinke, digitalni otisci, fotografije, "
                                "brojevi socijalnog osiguranja te financijski podaci. Te podatke prikupljamo na "
                                "transparentan način i uz znanje dionika na koje se odnose, a pri njihovu prikupljanju "
                                "i obradi primjenjujemo pravila koja slijede."));
}

void secondPage(Band& d)
{
    d.size = {7792, 9958};
    d.font = Body;

    addHeading(d, 323, QStringLiteral("Načela zaštite osobnih podataka "));

    // Starts 417 mils below the heading's top, not AfterBox. The lists on this page begin 230 mils
    // under their lead-in line, here at 970.
    d.add(ReportControl::text(QRect(Left, 740, 0, 0), QStringLiteral("Naši podaci bit će :")));
    // While the items take one line each they stand at 970, 1180, 1390 and 1600. The returned end
    // is not used, so a longer list must still finish above the lead-in at 2042.
    addDashItems(d, 970,
                 {QStringLiteral("točni i ažurni;"),
                  QStringLiteral("prikupljeni pošteno i isključivo u zakonite svrhe;"),
                  QStringLiteral("obrađivani unutar zakonskih i moralnih granica;"),
                  QStringLiteral("zaštićeni od svakog neovlaštenog ili nezakonitog pristupa.")},
                 Items, Body);

    d.add(ReportControl::text(QRect(Left, 2042, 0, 0), QStringLiteral("Naši podaci neće biti :")));
    // With one-line items the fifth would start at 2272 + 4 * 210 = 3112, leaving 628 mils to the
    // paragraph at 3740. Each extra wrapped line uses up part of that.
    addDashItems(d, 2272,
                 {QStringLiteral("priopćavani neslužbenim putem;"),
                  QStringLiteral("korišteni u druge svrhe bez znanja osobe na koju se odnose;"),
                  QStringLiteral("čuvani dulje nego što je predviđeno;"),
                  QStringLiteral("preneseni organizacijama ili državama koje nemaju odgovarajuće politike zaštite "
                                 "podataka;"),
                  QStringLiteral("otkriveni bilo kome bez suglasnosti vlasnika podataka (izuzev legitimnih zahtjeva "
                                 "od tijela za provedbu zakona).")},
                 Items, Body);

    // Has to stay on one line: the next text is 230 mils below, too little for two lines of 11
    // points.
    addParagraph(d, 3740,
                 QStringLiteral("Uz navedeno, imamo i izravne obveze prema osobama na koje se osobni podaci odnose."));
    d.add(ReportControl::text(QRect(Left, 3970, 0, 0), QStringLiteral("Naročito moramo voditi računa da :")));
    // The fifth item starts at 5040 if those before it do not wrap, which leaves 679 mils above
    // the heading at 5719.
    addDashItems(d, 4200,
                 {QStringLiteral("osobe budu obaviještene da se njihovi podaci prikupljaju;"),
                  QStringLiteral("osobe budu upoznate s načinom na koji će se njihovi podaci obrađivati;"),
                  QStringLiteral("osobe znaju tko će imati pristup njihovim podacima;"),
                  QStringLiteral("postoje mjere za slučaj gubitka, oštećenja ili ugrožavanja podataka;"),
                  QStringLiteral("osobe mogu zatražiti ispravak, dopunu, brisanje ili ograničenje obrade svojih "
                                 "podataka.")},
                 Items, Body);

    addHeading(d, 5719, QStringLiteral("Aktivnosti"));
    d.add(ReportControl::text(QRect(Left, 5719 + AfterBox, 0, 0),
                              QStringLiteral("Kako bismo ostvarili sve vezano uz zaštitu osobnih podataka, obvezali "
                                             "smo se :")));
    // Starts at 5719 + 365 + 230 = 6314. Seven one-line items put the last at 7574, 739 mils above
    // the next heading.
    addDashItems(d, 5719 + AfterBox + 230,
                 {QStringLiteral("ograničiti i nadzirati pristup osjetljivim podacima;"),
                  QStringLiteral("uspostaviti transparentne postupke prikupljanja podataka;"),
                  QStringLiteral("osposobiti zaposlenike o zaštiti privatnosti i sigurnosti podataka;"),
                  QStringLiteral("izgraditi sigurnu mrežu radi zaštite od kibernetičkih napada;"),
                  QStringLiteral("uspostaviti jasne postupke za prijavu povreda i zlouporabe podataka;"),
                  QStringLiteral("ugovorima utvrditi obveze u postupanju s osobnim podacima;"),
                  QStringLiteral("primjenjivati zaštitne mjere (uništavanje dokumenata, zaključavanje, enkripcija, "
                                 "izrada sigurnosnih kopija, odobravanje pristupa).")},
                 Items, Body);

    addHeading(d, 8313, QStringLiteral("Disciplinske posljedice"));
    // Has 864 mils, from 8678 to the place of adoption at 9542.
    addParagraph(d, 8313 + AfterBox,
                 QStringLiteral("Svi su dionici dužni pridržavati se načela ove Deklaracije. Svako kršenje smjernica o "
                                "zaštiti osobnih podataka povlači disciplinske, a prema potrebi i pravne mjere."));

    d.add(ReportControl::text(QRect(344, 9542, 0, 0), QStringLiteral("Mjesto donošenja :")));
    // Ends at 7754, inside the band's 7792, and at 9730 in height, 30 mils above the date line.
    // Its value comes from the organisation record, as the date's does.
    ReportControl place = ReportControl::textBlock(QRect(1854, 9542, 5900, 188), QStringLiteral("GGPOD:MJESTO"));
    place.picture = QStringLiteral("s50");
    d.add(place);
    d.add(ReportControl::text(QRect(344, 9760, 0, 0), QStringLiteral("Datum donošenja :")));
    d.add(ReportControl::field(QRect(1854, 9760, 0, 0), QStringLiteral("GGPOD:DATUMPOC"), QStringLiteral("d17")));
}

} // namespace

// The band names must match those endOfPass() prints for the declaration, DETAIL first and then
// DETAIL2.
ReportLayout declarationLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGPoduzece Report");
    // Either band fits the body's 7833 by 10417, but together they are 19906 high, so they cannot
    // share a page.
    layout.body = QRect(240, 542, 7833, 10417);
    applyDocumentFrame(layout);
    firstPage(layout.detail(QStringLiteral("DETAIL")));
    secondPage(layout.detail(QStringLiteral("DETAIL2")));
    return layout;
}

} // namespace kalvion::organisation

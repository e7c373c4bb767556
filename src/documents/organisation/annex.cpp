// The annex to the officer's employment contract: the contract it supplements, the parties, the
// title and number, two articles, the place and date, and the signatures of both parties.
#include "organisation_documents.h"

#include "layout_helpers.h"

#include "documents/engine/page_frame.h"

namespace kalvion::organisation {

using namespace doclayout;

namespace {

// These constants sit in an unnamed namespace because decision.cpp defines the same names with
// other values in the same outer namespace. Compiling both files as one unit would make them
// clash.
const FontSpec Body{QStringLiteral("Arial CE"), 11};
constexpr Mils Left = 427;
constexpr Mils Width = 6719;
// Wider than the text column, which ends at 427 + 6719 = 7146. The title is centred on this width,
// not on the column.
constexpr Mils BandWidth = 7781;
constexpr int Signatures = 1; // keep group of both parties' labels and lines

} // namespace

// Builds the whole annex as a single DETAIL band with fixed positions, from top to bottom. Values
// are bound by name, so the names here must match what is supplied when the band prints.
ReportLayout annexLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGPoduzece Report");
    layout.body = QRect(250, 563, 7813, 10417);
    applyDocumentFrame(layout);

    Band& d = layout.detail(QStringLiteral("DETAIL"));
    // The lowest controls, the signature lines at 9510, have to stay inside this height. It is 865
    // less than the 10417 of the body.
    d.size = {BandWidth, 9552};
    d.font = Body;

    d.add(ReportControl::text(QRect(Left, 458, 0, 0), QStringLiteral("Ugovor o radu broj ")));
    // The contract number stands in the middle of a sentence whose next words start at the fixed
    // position 2729, while its box ends at 2688. Shrinking makes a long number smaller where it
    // would otherwise need more room than that.
    ReportControl contract = ReportControl::textBlock(QRect(1750, 458, 938, 188), QStringLiteral("GGPOD:AIZVUGOVOR"));
    contract.picture = QStringLiteral("s40");
    d.add(contract.centre().bold().underline().shrinking());
    d.add(ReportControl::text(QRect(2729, 458, 0, 0), QStringLiteral("(dalje : Ugovor), zaključen dana")));
    d.add(ReportControl::field(QRect(4917, 458, 0, 0), QStringLiteral("GGPOD:AIZVDATUM"), QStringLiteral("d17")));
    // The sentence flows: a date of any width keeps a blank before the words after it.
    d.add(ReportControl::text(QRect(5740, 458, 0, 0), QStringLiteral("godine između")).following());

    // This name and "Zaposlenik" below carry no GGPOD: prefix, unlike the other values here. The
    // decision's layout uses the same two names, so renaming one concerns both documents.
    d.add(ReportControl::textBlock(QRect(Left, 656, Width, 188), QStringLiteral("Poduzece")).bold());
    d.add(ReportControl::text(QRect(Left, 865, 0, 0),
                              QStringLiteral("u daljnjem tekstu ''Poslodavac''                          i")));
    d.add(ReportControl::textBlock(QRect(Left, 1260, Width, 188), QStringLiteral("Zaposlenik")).bold());
    d.add(ReportControl::text(QRect(Left, 1458, 0, 0),
                              QStringLiteral("u daljnjem tekstu ''Zaposlenik'', sporazumno dopunjuju ugovor "
                                             "potpisujući ovaj :")));

    // The rectangle spans the full band because centring works within it; a narrower one would
    // shift the title.
    d.add(ReportControl::text(QRect(0, 2104, BandWidth, 0), QStringLiteral("ANEKS UGOVORA O RADU"))
              .size(15)
              .bold()
              .centre());
    // The label is right-aligned and ends at 2656 + 1000 = 3656, so it stays next to the number at
    // 3708 whatever its own width.
    d.add(ReportControl::text(QRect(2656, 2375, 1000, 0), QStringLiteral("broj ")).size(12).bold().right());
    // The width is what remains up to the band's right edge, 7781 - 3708 = 4073, so a change of
    // BandWidth carries over to it.
    ReportControl number = ReportControl::textBlock(QRect(3708, 2375, BandWidth - 3708, 200),
                                                    QStringLiteral("GGPOD:ABROJUGOVOR"));
    number.picture = QStringLiteral("s40");
    d.add(number.size(12).bold().shrinking());

    // The text of an article starts 219 below its heading, here 3000 and 3219, and for the second
    // article 6656 and 6875. Move the two together.
    addArticleHeading(d, 3000, QStringLiteral("Članak 1."));
    // The font is passed although the band already has it, so a new body font belongs in the
    // constant, where the band, the paragraphs and the dash list all pick it up.
    d.add(paragraph(Left, 3219, Width,
                    QStringLiteral("Osim poslova utvrđenih Ugovorom, Zaposlenik od dana potpisa ovog Aneksa obavlja i "
                                   "poslove službenika za zaštitu osobnih podataka (u daljnjem tekstu: ZOP). ZOP "
                                   "osobito:"),
                    Body));
    // The third value is a right edge and not a width: 427 + 6719 = 7146, where the paragraphs end
    // too. The list has the space from 3700 to the second article at 6656, so added items count
    // against it.
    addDashItems(d, 3700,
                 {QStringLiteral("prati propise o zaštiti osobnih podataka i osigurava njihovu primjenu;"),
                  QStringLiteral("kontaktna je točka za nadzorno tijelo i ispitanike;"),
                  QStringLiteral("savjetuje i osposobljava zaposlenike;"),
                  QStringLiteral("priprema interne akte o zaštiti osobnih podataka;"),
                  QStringLiteral("sudjeluje u izradi ugovora koji utječu na zaštitu osobnih podataka;"),
                  QStringLiteral("postupa s povredama osobnih podataka i o njima izvješćuje upravu i nadzorno tijelo;"),
                  QStringLiteral("nadzire pohranu osobnih podataka;"),
                  QStringLiteral("provodi procjene rizika i predlaže poboljšanja procesa i infrastrukture.")},
                 DashList{600, 800, Left + Width, 210}, Body);

    addArticleHeading(d, 6656, QStringLiteral("Članak 2."));
    d.add(paragraph(Left, 6875, Width,
                    QStringLiteral("Ovaj Aneks sastavljen je u dva (2) istovjetna primjerka, od kojih svaka ugovorna "
                                   "strana zadržava po jedan, a stupa na snagu danom potpisa obiju ugovornih strana."),
                    Body));

    d.add(ReportControl::text(QRect(Left, 7813, 0, 0), QStringLiteral("Mjesto :")));
    // The place and the date below both start at 1073, to the right of their labels. That is a
    // plain number, so changing Left moves the labels but not the values.
    ReportControl place = ReportControl::textBlock(QRect(1073, 7813, 3850, 188), QStringLiteral("GGPOD:MJESTO"));
    place.picture = QStringLiteral("s50");
    d.add(place.shrinking());
    d.add(ReportControl::text(QRect(Left, 8031, 0, 0), QStringLiteral("Datum :")));
    d.add(ReportControl::field(QRect(1073, 8031, 0, 0), QStringLiteral("GGPOD:DATUMPOC"), QStringLiteral("d17")));

    // Labels and lines share one group because 781 lies between them as room for signing; a page
    // break there would leave a line without the name of its party.
    d.add(ReportControl::text(QRect(1229, 8729, 0, 0), QStringLiteral("Zaposlenik :")).keptTogether(Signatures));
    d.add(ReportControl::text(QRect(5292, 8729, 0, 0), QStringLiteral("Poslodavac :")).keptTogether(Signatures));
    // Each line starts left of its label and runs 1400 to the right, here from 927 to 2327 and for
    // the employer from 5010 to 6410.
    d.add(ReportControl::hline(927, 9510, 1400, 10).keptTogether(Signatures));
    d.add(ReportControl::hline(5010, 9510, 1400, 10).keptTogether(Signatures));
    return layout;
}

} // namespace kalvion::organisation

// The decision appointing the data-protection officer: the organisation in one line, the title
// and four articles, the place and date, and the signature of the authorised representative.
#include "organisation_documents.h"

#include "layout_helpers.h"

#include "documents/engine/page_frame.h"

namespace kalvion::organisation {

using namespace doclayout;

namespace {

// The same names as in annex.cpp with this document's own measures; being in an unnamed namespace
// they stay separate, so a change here leaves the annex as it is.
const FontSpec Body{QStringLiteral("Arial CE"), 11};
constexpr Mils Left = 563;
constexpr Mils Width = 6656;
// Used for the centred headings, while paragraphs and dash items end at 563 + 6656 = 7219.
constexpr Mils BandWidth = 7833;
constexpr int Signature = 1; // keep group of the representative's label and line

} // namespace

// Builds the decision as a single DETAIL band on the document frame. The articles have fixed
// starting positions, so a longer text must still end before the next heading.
ReportLayout decisionLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGPoduzece Report");
    layout.body = QRect(240, 563, 7885, 10469);
    DocumentFrame frame;
    // Set before the frame is applied, since applyDocumentFrame() takes it as an argument. The
    // annex passes no frame and gets the defaults.
    frame.nameWidth = 7615;
    applyDocumentFrame(layout, frame);

    Band& d = layout.detail(QStringLiteral("DETAIL"));
    // Leaves 31 below the signature line, which lies at 9688 and is 10 thick; anything added lower
    // needs a higher band.
    d.size = {BandWidth, 9729};
    d.font = Body;

    // Twice the height of the one-line blocks, 376 against 188, so it reaches down to 720. The
    // title at 958 still stands clear of it.
    d.add(ReportControl::textBlock(QRect(Left, 344, Width, 376), QStringLiteral("Poduzece")));
    d.add(ReportControl::text(QRect(0, 958, BandWidth, 0), QStringLiteral("ODLUKA")).size(15).bold().centre());
    // The second line of the title is a control of its own because it is smaller, 12 against 15.
    // Both span the full band, so they share one centre.
    d.add(ReportControl::text(QRect(0, 1271, BandWidth, 0),
                              QStringLiteral("o imenovanju službenika za zaštitu osobnih podataka"))
              .size(12)
              .bold()
              .centre());

    // Heading and text are 219 apart in all four articles: 1844 and 2063, 2875 and 3094, 6104 and
    // 6323, 7344 and 7563. Keep that distance when an article moves.
    addArticleHeading(d, 1844, QStringLiteral("Članak 1."));
    d.add(paragraph(Left, 2063, Width,
                    QStringLiteral("Ovom odlukom imenuje se službenik za zaštitu osobnih podataka naše organizacije -  "
                                   "službenik :"),
                    Body));
    // Completes the sentence above it, which ends with a colon, so the two have to stay in this
    // order and close together.
    d.add(ReportControl::textBlock(QRect(Left, 2375, Width, 188), QStringLiteral("Zaposlenik")).bold());

    addArticleHeading(d, 2875, QStringLiteral("Članak 2."));
    d.add(paragraph(Left, 3094, Width, QStringLiteral("Službenik za zaštitu podataka nadalje obavlja poslove:"), Body));
    // The items run from 3314 and have to end before the third article at 6104. Several of them
    // are long, and the right edge of 7219 decides where they wrap, so a smaller Width makes the
    // list taller.
    addDashItems(d, 3314,
                 {QStringLiteral("prati zakonodavstvo o zaštiti osobnih podataka i osigurava da organizacija postupa "
                                 "u skladu s njim;"),
                  QStringLiteral("središnja je kontaktna točka za nadzorno tijelo i za ispitanike u svim pitanjima "
                                 "obrade osobnih podataka;"),
                  QStringLiteral("savjetuje i osposobljava zaposlenike koji sudjeluju u obradi osobnih podataka;"),
                  QStringLiteral("priprema interne akte o zaštiti osobnih podataka;"),
                  QStringLiteral("sudjeluje u izradi i provjeri ugovora koji utječu na zaštitu osobnih podataka;"),
                  QStringLiteral("postupa u slučaju povrede osobnih podataka i o njoj izvješćuje upravu i nadzorno "
                                 "tijelo;"),
                  QStringLiteral("nadzire pohranu i čuvanje osobnih podataka;"),
                  QStringLiteral("osmišljava i provodi procjene rizika te predlaže poboljšanja procesa i "
                                 "infrastrukture.")},
                 DashList{750, 950, Left + Width, 210}, Body);

    addArticleHeading(d, 6104, QStringLiteral("Članak 3."));
    d.add(paragraph(Left, 6323, Width,
                    QStringLiteral("Službenik za zaštitu osobnih podataka dužan je čuvati povjerljivost svih "
                                   "informacija i podataka koje sazna u obavljanju svojih dužnosti. Ta obveza traje i "
                                   "nakon prestanka obavljanja dužnosti službenika za zaštitu osobnih podataka."),
                    Body));

    addArticleHeading(d, 7344, QStringLiteral("Članak 4."));
    d.add(paragraph(Left, 7563, Width,
                    QStringLiteral("Zaposlenici organizacije i druge osobe mogu se službeniku za zaštitu osobnih "
                                   "podataka obratiti putem javno objavljenih kontaktnih podataka organizacije."),
                    Body));

    // This block uses plain numbers, even where 563 equals Left, so changing the margin does not
    // move it. The date row starts 11 further left than the place row, in both its label and its
    // value.
    d.add(ReportControl::text(QRect(563, 8406, 0, 0), QStringLiteral("Mjesto :")));
    ReportControl place = ReportControl::textBlock(QRect(1198, 8406, 3850, 188), QStringLiteral("GGPOD:MJESTO"));
    place.picture = QStringLiteral("s50");
    // The place name shrinks within its 3850, up to 5048, and so stays left of the signature label
    // at 5156.
    d.add(place.shrinking());
    d.add(ReportControl::text(QRect(552, 8615, 0, 0), QStringLiteral("Datum :")));
    d.add(ReportControl::field(QRect(1188, 8615, 0, 0), QStringLiteral("GGPOD:DATUMPOC"), QStringLiteral("d17")));

    // Only the representative signs, so the group holds one label and one line. The 875 between
    // them is the room for the signature, and the group keeps a page break from falling into it.
    d.add(ReportControl::text(QRect(5156, 8813, 0, 0), QStringLiteral("Ovlašteni zastupnik :")).keptTogether(Signature));
    d.add(ReportControl::hline(5021, 9688, 1700, 10).keptTogether(Signature));
    return layout;
}

} // namespace kalvion::organisation

/*
 * Prints the sheet of one data collection as five bands filled from a single record. One function
 * per band places its labels and controls; free texts, the number and the date name a record field
 * directly, while the legal-basis code and the yes/no flags go through short names that locals()
 * turns into words. endOfPass() merges both sets of values into one hash and prints the bands from
 * it. Band and value names are plain strings, so layout and values must spell them alike.
 */
#include "collection_sheet.h"

#include "data/records/context.h"
#include "documents/engine/page_frame.h"
#include "documents/organisation/layout_helpers.h"
#include "documents/runner/document.h"
#include "documents/runner/registry.h"

namespace kalvion {

namespace collectionsheet {

namespace {

using C = ReportControl;

const FontSpec BandFont{QStringLiteral("Arial CE"), 10};
// Labels end just left of the values.
constexpr Mils LabelX = 100;
constexpr Mils LabelRight = 2150;
// Labels end at 2150, which leaves 58 before this column and 48 before BasisValueX. Moving either
// column left of 2150 would make labels and values overlap.
constexpr Mils ValueX = 2208;
// The description band writes its widths as numbers that reach this same edge, 2208 + 5052 = 7260;
// change them along with it.
constexpr Mils ValueRight = 7260;
constexpr Mils BasisValueX = 2198;
constexpr Mils BoxX = 21;
// The heading boxes end at 21 + 7677 = 7698, inside the band width of 7740.
constexpr Mils BoxWidth = 7677;
constexpr Mils BoxHeight = 219;
constexpr Mils BandWidth = 7740;

// Only 1 means yes; 0 and any other value read as "Ne".
QString yesNo(quint8 flag)
{
    return flag == 1 ? QStringLiteral("Da") : QStringLiteral("Ne");
}

QString basisText(quint8 code)
{
    // A code other than 1 to 4 or 9 gives an empty text, so the sheet shows no basis instead of a
    // wrong one.
    switch (code) {
    case 1:
        return QStringLiteral("Zakonska osnova");
    case 2:
        return QStringLiteral("Ugovorni odnos");
    case 3:
        return QStringLiteral("Privola ispitanika");
    case 4:
        return QStringLiteral("Legitimni interes");
    case 9:
        return QStringLiteral("Ostalo / Nepoznato");
    default:
        return QString();
    }
}

// Puts a label in the common column, 2050 wide. Callers give the value control the same y, which
// is what lines the two up.
void label(Band& band, Mils y, const QString& text, const QString& note = {})
{
    doclayout::addLabel(band, QRect(LabelX, y, LabelRight - LabelX, 0), text, BandFont, note);
}

void heading(Band& band, Mils y, const QString& title)
{
    addHeadingBox(band, QRect(BoxX, y, BoxWidth, BoxHeight), title);
}

void detailBand(ReportLayout& layout)
{
    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {BandWidth, 1198};
    d.font = BandFont;
    d.add(C::text(QRect(1927, 365, 3323, 0), QStringLiteral("ZBIRKA OSOBNIH PODATAKA br."))
              .size(14)
              .bold()
              .right());
    // The record number prints whole, whatever its picture holds.
    d.add(C::field(QRect(5281, 365, 0, 0), QStringLiteral("GGZB:BROJZB"), QStringLiteral("n3"))
              .size(14)
              .bold()
              .whole());
    d.add(C::text(QRect(2667, 625, 0, 0), QStringLiteral("Datum dokumenta :")).bold());
    d.add(C::field(QRect(4031, 625, 0, 0), QStringLiteral("GGZB:DATUMPOC"), QStringLiteral("d17")).size(11));
}

void descriptionBand(ReportLayout& layout)
{
    Band& b = layout.detail(QStringLiteral("OPIS"));
    b.size = {BandWidth, 3031};
    b.font = BandFont;
    heading(b, 73, QStringLiteral("OPIS I TEMELJNI PODACI ZBIRKE"));
    label(b, 531, QStringLiteral("Naziv zbirke :"));
    b.add(C::textBlock(QRect(ValueX, 531, 5125, 330), QStringLiteral("GGZB:NAZIV"), QStringLiteral("s200"))
              .size(11)
              .bold());
    // From this row on each box ends 20 above the next: 896 + 376 = 1272, and the next row starts
    // at 1292. A changed height therefore moves all rows below it and the band's height too, as
    // the last box ends at 3002 of 3031.
    label(b, 896, QStringLiteral("Opis zbirke :"));
    b.add(C::textBlock(QRect(ValueX, 896, 5052, 376), QStringLiteral("GGZB:OPIS"), QStringLiteral("s250")));
    label(b, 1292, QStringLiteral("Kategorija osoba :"));
    b.add(C::textBlock(QRect(ValueX, 1292, 5052, 344), QStringLiteral("GGZB:KATEGORIJAOSOBA"),
                       QStringLiteral("s100")));
    label(b, 1656, QStringLiteral("Popis podataka :"), QStringLiteral("(osobni podaci koje sadrži)"));
    // The picture sets the limit here: a list longer than 1000 characters is cut.
    b.add(
        C::textBlock(QRect(ValueX, 1656, 5052, 428), QStringLiteral("GGZB:POPIS"), QStringLiteral("s1000")));
    label(b, 2104, QStringLiteral("Primarna svrha :"));
    b.add(C::textBlock(QRect(ValueX, 2104, 5052, 418), QStringLiteral("GGZB:SVRHA"), QStringLiteral("s250")));
    label(b, 2542, QStringLiteral("Izvor podataka :"), QStringLiteral("(kako su prikupljeni)"));
    b.add(C::textBlock(QRect(ValueX, 2542, 5052, 460), QStringLiteral("GGZB:IZVOR"), QStringLiteral("s250")));
}

void basisBand(ReportLayout& layout)
{
    Band& b = layout.detail(QStringLiteral("TEMELJ"));
    b.size = {BandWidth, 2563};
    b.font = BandFont;
    heading(b, 104, QStringLiteral("PRAVNI TEMELJ"));
    label(b, 521, QStringLiteral("Pravni temelj :"), QStringLiteral("(za držanje osobnih pod.)"));
    // TEMELJ without a prefix is the text made by locals(), at most 18 characters, so s30 holds
    // it. The field ends at 4998, clear of the consent question that starts at 5135 on the same
    // line.
    b.add(C::field(QRect(BasisValueX, 521, 2800, 0), QStringLiteral("TEMELJ"), QStringLiteral("s30")));
    b.add(C::text(QRect(5135, 521, 0, 0), QStringLiteral("Potrebna privola osobe ?")).bold());
    b.add(C::field(QRect(6938, 521, 0, 0), QStringLiteral("PRIVOLA"), QStringLiteral("s3")));
    // The rows from here keep the same gap of 20, and the last box ends at 2543, 20 above the
    // band's lower edge.
    label(b, 875, QStringLiteral("Opis pravnog temelja :"));
    b.add(C::textBlock(QRect(BasisValueX, 875, ValueRight - BasisValueX, 397),
                       QStringLiteral("GGZB:PTEMELJOPIS"), QStringLiteral("s100")));
    label(b, 1292, QStringLiteral("Način informiranja :"), QStringLiteral("(kako je ispitanik informiran)"));
    b.add(C::textBlock(QRect(BasisValueX, 1292, ValueRight - BasisValueX, 386),
                       QStringLiteral("GGZB:NACININF"), QStringLiteral("s100")));
    label(b, 1698, QStringLiteral("Rok čuvanja :"));
    b.add(C::textBlock(QRect(BasisValueX, 1698, ValueRight - BasisValueX, 345),
                       QStringLiteral("GGZB:ROKCUVANJA"), QStringLiteral("s100")));
    label(b, 2063, QStringLiteral("Minimizacija :"), QStringLiteral("(da li su potrebni baš svi podaci)"));
    b.add(C::textBlock(QRect(BasisValueX, 2063, ValueRight - BasisValueX, 480),
                       QStringLiteral("GGZB:MINIMIZACIJA"), QStringLiteral("s250")));
}

void mediumBand(ReportLayout& layout)
{
    Band& b = layout.detail(QStringLiteral("MEDIJ"));
    b.size = {BandWidth, 2469};
    b.font = BandFont;
    heading(b, 115, QStringLiteral("NAČIN POHRANE I ZAŠTITA PODATAKA"));
    // 5062 wide, so these boxes end at ValueRight although they start 10 further left than those
    // of the description.
    const Mils w = ValueRight - BasisValueX;
    label(b, 500, QStringLiteral("Medij pohrane :"));
    b.add(
        C::textBlock(QRect(BasisValueX, 500, w, 324), QStringLiteral("GGZB:MEDIJ"), QStringLiteral("s100")));
    label(b, 844, QStringLiteral("Kopije medija :"));
    b.add(
        C::textBlock(QRect(BasisValueX, 844, w, 344), QStringLiteral("GGZB:KOPIJE"), QStringLiteral("s200")));
    label(b, 1208, QStringLiteral("Zaštita :"));
    b.add(C::textBlock(QRect(BasisValueX, 1208, w, 407), QStringLiteral("GGZB:ZASTITA"),
                       QStringLiteral("s1000")));
    label(b, 1635, QStringLiteral("Smjernice :"), QStringLiteral("(procedura za baratanje)"));
    b.add(C::textBlock(QRect(BasisValueX, 1635, w, 439), QStringLiteral("GGZB:SMJERNICE"),
                       QStringLiteral("s1000")));
    // The last row ends at 2094 + 355 = 2449 of the band's 2469; a taller box here needs a taller
    // band.
    label(b, 2094, QStringLiteral("Odgovoran :"), QStringLiteral("(za pohranu i čuvanje)"));
    b.add(C::textBlock(QRect(BasisValueX, 2094, w, 355), QStringLiteral("GGZB:ODGOVORAN"),
                       QStringLiteral("s200")));
}

void rightsBand(ReportLayout& layout)
{
    Band& b = layout.detail(QStringLiteral("PRAVA"));
    b.size = {BandWidth, 2156};
    b.font = BandFont;
    // Drawn directly and not through heading(), because two titles share this one box: the
    // person's rights at the left and the data transfers from 5063.
    b.add(C::box(QRect(BoxX, 52, BoxWidth, BoxHeight), 5).filled(frame::HeadingGrey));
    b.add(C::text(QRect(135, 73, 0, 0), QStringLiteral("PRAVA ISPITANIKA")).bold());
    b.add(C::text(QRect(5063, 73, 0, 0), QStringLiteral("PRIJENOS PODATAKA")).bold());

    const QList<QPair<QString, QString>> rights{
        {QStringLiteral("Pravo na zaborav ?"), QStringLiteral("ZABORAV")},
        {QStringLiteral("Pravo na ispravak ?"), QStringLiteral("ISPRAVAK")},
        {QStringLiteral("Pravo na prijenos ?"), QStringLiteral("PRIJENOS")},
        {QStringLiteral("Pravo na uvid ?"), QStringLiteral("UVID")},
        {QStringLiteral("Pravo na prigovor ?"), QStringLiteral("PRIGOVOR")},
    };
    // One position for each entry of rights, in the same order. The loop below counts rights, so a
    // right added there without a position here would index past the end of this list.
    const QList<Mils> ys{448, 677, 906, 1135, 1365};
    for (int i = 0; i < rights.size(); ++i) {
        doclayout::addLabel(b, QRect(208, ys.at(i), 1531, 0), rights.at(i).first, BandFont);
        // The second text of the pair is a key of locals() and must be spelled as it is there.
        b.add(C::field(QRect(BasisValueX, ys.at(i), 0, 0), rights.at(i).second, QStringLiteral("s3")));
    }
    // The contact and the fee stay left of the transfer column.
    constexpr Mils LeftColumnRight = 5000;
    label(b, 1656, QStringLiteral("Kontakt za prava :"));
    // The width comes to 2802, so the box stops 52 short of the transfer column at 5052.
    b.add(C::textBlock(QRect(BasisValueX, 1656, LeftColumnRight - BasisValueX, 250),
                       QStringLiteral("GGZB:PKONTAKT"), QStringLiteral("s100")));
    label(b, 1927, QStringLiteral("Naknada za ostvarenje :"));
    b.add(C::textBlock(QRect(BasisValueX, 1927, LeftColumnRight - BasisValueX, 210),
                       QStringLiteral("GGZB:PNAKNADA"), QStringLiteral("s100")));

    b.add(C::text(QRect(5052, 448, 0, 0), QStringLiteral("Podaci se daju drugima ?")).bold());
    b.add(C::field(QRect(6906, 448, 0, 0), QStringLiteral("DRUGIMA"), QStringLiteral("s3")));
    b.add(C::text(QRect(5052, 740, 0, 0), QStringLiteral("Međunarodna razmjena ?")).bold());
    b.add(C::field(QRect(6906, 740, 0, 0), QStringLiteral("MEDUNARODNO"), QStringLiteral("s3")));
    b.add(C::text(QRect(5052, 1021, 0, 0), QStringLiteral("Obrazloženje :")).bold());
    // Ends at 5052 + 2542 = 7594, beyond ValueRight but still inside the heading box above, which
    // ends at 7698.
    b.add(C::textBlock(QRect(5052, 1208, 2542, 667), QStringLiteral("GGZB:DRUGIMAOPIS"),
                       QStringLiteral("s250")));
}

class CollectionSheet : public Document
{
public:
    // Qualified for the same reason as any member that shares its name with a free function:
    // unqualified, it would call itself.
    ReportLayout layout() const override { return collectionsheet::layout(); }

    void endOfPass(DocumentRun& run) override
    {
        const quint32 number = run.number(QStringLiteral("IspisBrojZB"));
        // Raw fields and derived words are both read from this one record, so they cannot disagree
        // on the sheet.
        const Record& r = run.fetchByNumber(GGZB::KBROJZB, number);
        QVariantHash values = recordValues(r);
        values.insert(locals(r));
        // The order of this list is the order on paper, and each name must match one given to
        // layout.detail(). All bands get the full hash, so a control can move to another band
        // without a change here.
        for (const char* band : {"DETAIL", "OPIS", "TEMELJ", "MEDIJ", "PRAVA"})
            run.print(QString::fromLatin1(band), values);
    }
};

} // namespace

QVariantHash locals(const Record& r)
{
    // The keys lack the "GGZB:" prefix of the record's own fields, which keeps the word for
    // PRIVOLA apart from the raw flag. PRIJENOS is the person's right to a transfer, taken from
    // PPRIJENOS; handing data to others is DRUGIMA and MEDUNARODNO.
    return {
        {QStringLiteral("TEMELJ"), basisText(r.get(GGZB::PTEMELJVRSTA))},
        {QStringLiteral("PRIVOLA"), yesNo(r.get(GGZB::PRIVOLA))},
        {QStringLiteral("DRUGIMA"), yesNo(r.get(GGZB::DRUGIMA))},
        {QStringLiteral("MEDUNARODNO"), yesNo(r.get(GGZB::MEDUNARODNO))},
        {QStringLiteral("ZABORAV"), yesNo(r.get(GGZB::PZABORAV))},
        {QStringLiteral("ISPRAVAK"), yesNo(r.get(GGZB::PISPRAVAK))},
        {QStringLiteral("PRIJENOS"), yesNo(r.get(GGZB::PPRIJENOS))},
        {QStringLiteral("UVID"), yesNo(r.get(GGZB::PUVID))},
        {QStringLiteral("PRIGOVOR"), yesNo(r.get(GGZB::PPRIGOVOR))},
    };
}

ReportLayout layout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGZbirka Report");
    // The body ends where the footer begins (at 11021), so a band that grows never runs into it.
    layout.body = QRect(250, 635, 7750, 11021 - 635);
    applyDocumentFrame(layout);
    // At their set heights the first four bands take 9261 of the body's 10386 and all five take
    // 11417, so at those heights the sheet does not fit on one page.
    detailBand(layout);
    descriptionBand(layout);
    basisBand(layout);
    mediumBand(layout);
    rightsBand(layout);
    return layout;
}

} // namespace collectionsheet

void registerCollectionSheet(DocumentRegistry& registry)
{
    DocumentInfo i;
    i.name = collectionsheet::Name;
    i.caption = QStringLiteral("Ispis zbirke");
    i.progressKind = ProgressKind::Plain;
    i.progressSize = {142, 72};
    // Must stay the name that endOfPass() asks the run for.
    i.handOver = {QStringLiteral("IspisBrojZB")};
    i.passTable = TableId::GGRadnik;
    i.tables = {TableId::GGZbirka};
    // Makes a new CollectionSheet on each call; with no captures, nothing here has to outlive the
    // function.
    i.create = [] { return std::make_unique<collectionsheet::CollectionSheet>(); };
    registry.add(i);
}

} // namespace kalvion

/*
 * Declares the entry form for a collection as data: four tabs of fields with hints, the field
 * history and the starting values for a new record. Small helpers wrap the common entry, text box
 * and check box items so that the tab functions read as plain lists. updateGGZbirka() gathers the
 * tabs and settings, and its opened callback runs against the live form to preset three fields on
 * insert. Fields are tied to the table by qualified names in strings, so a misspelt name is not
 * caught at compile time.
 */
#include "collections.h"

#include "data/dictionary/dictionary.h"
#include "data/program/globals.h"
#include "windows/update_form.h"

namespace kalvion::collections {

namespace {

// These four names are constants because they are used outside a single tab entry: Number also
// names the form's number field, and the other three are preset in the opened callback.
const QString Number = QStringLiteral("GGZB:BROJZB");
const QString Status = QStringLiteral("GGZB:STATUSZB");
const QString Basis = QStringLiteral("GGZB:PTEMELJVRSTA");
const QString Consent = QStringLiteral("GGZB:PRIVOLA");

// The first number of each pair is the choice's code, not its position: the fifth choice has code
// 9. Reordering the list is harmless as long as each text keeps its code, but renumbering would
// give existing records another meaning.
const QList<QPair<int, QString>> BasisChoices{
    {1, QStringLiteral(" Zakon propisuje te podatke")}, {2, QStringLiteral(" Ugovor nas i osobe")},
    {3, QStringLiteral(" Privola ispitanika")},         {4, QStringLiteral(" Legitimni interes ")},
    {9, QStringLiteral(" Ostalo / nepoznato")},
};

// Help text for the legal basis group, attached in basisTab(). It explains the law, contract,
// legitimate interest and consent choices, so it should be read again when BasisChoices changes.
QStringList basisHelp()
{
    return {
        QStringLiteral("PRAVNI TEMELJ ZBIRKE PODATAKA:"),
        QStringLiteral("|Osobni podaci smiju se prikupljati i obrađivati na više pravnih temelja."),
        QStringLiteral("|Najjači je temelj zakonska obveza: zakon propisuje koje podatke organizacija mora "
                       "prikupiti i čuvati (na primjer zakon o radu ili zakon o mirovinskom osiguranju)."),
        QStringLiteral(
            "|Ugovor s partnerom ili zaposlenikom daje legitimno pravo na prikupljanje onih podataka "
            "koje ugovor određuje."),
        QStringLiteral(
            "|Legitimni interes najčešće se odnosi na zaposlenike ili partnere: korištenje njihovih "
            "podataka u njihovom je interesu ili je potrebno za poslovanje, a ne zadire u prava "
            "pojedinca, pa osoba može razumno očekivati da organizacija ima te podatke i zna zašto "
            "ih ima."),
        QStringLiteral("|Kad je potrebna privola ispitanika (na primjer za slanje promotivne pošte), privola "
                       "mora biti jasna i nedvosmislena."),
    };
}

// A one-line entry that view mode leaves read-only.
FormItem line(const QString& field, const QString& picture, const QString& hint = {})
{
    FormItem i = entry(field, picture).viewReadOnly();
    // An omitted hint arrives as an empty string and adds no hint to the item.
    if (!hint.isEmpty())
        i.hint(hint);
    return i;
}

// Builds a multi-line box. Each string goes to its own hint() call in list order, so a long hint
// can be split in two, as for GGZB:SMJERNICE, where the second string finishes the sentence begun
// in the first.
FormItem text(const QString& field, const QStringList& hints = {})
{
    FormItem i = textBox(field);
    for (const QString& h : hints)
        i.hint(h);
    return i;
}

// Same hint handling as text(), but the list has no default, so a check box made here must be
// given its explanation.
FormItem check(const QString& field, const QStringList& hints)
{
    FormItem i = checkBox(field);
    for (const QString& h : hints)
        i.hint(h);
    return i;
}

// The tab number is written by hand in both caption and marker, and the marker also holds the
// total. A fifth tab would mean changing "1/4" to "1/5" here and the same in the other three
// functions.
FormTab basicTab()
{
    FormTab t;
    t.caption = QStringLiteral("1) Osnovni podaci");
    t.marker = QStringLiteral("1/4");
    // The collection number is shown but is read-only in view mode like the text lines below it.
    // The status codes 1 and 2 must match those the browse turns into text.
    t.items = {
        heading(QStringLiteral("OSNOVNI PODACI O ZBIRCI:")),
        entry(Number, QStringLiteral("n13")).greyNumber().viewReadOnly(),
        line(QStringLiteral("GGZB:NAZIV"), QStringLiteral("s200")),
        radioGroup(Status, QStringLiteral("Status "),
                   {{1, QStringLiteral(" Aktivna")}, {2, QStringLiteral(" Neaktivna")}}),
        text(QStringLiteral("GGZB:OPIS"),
             {QStringLiteral(
                 "Detaljniji opis zbirke kak bi ju mogli identificirati, odnosno da zaposlenici znaju "
                 "na što se odnosi")}),
        line(
            QStringLiteral("GGZB:KATEGORIJAOSOBA"), QStringLiteral("s100"),
            QStringLiteral("(kategorije osoba čiji su podaci, npr. zaposlenici, klijenti, kupci, dobavljači, "
                           "potencijalni…)")),
        text(QStringLiteral("GGZB:POPIS"),
             {QStringLiteral("(popis osobnih podataka koje sadrži, npr. ime, prezime, adresa, oib, email, "
                             "telefon…)")}),
        text(QStringLiteral("GGZB:SVRHA"),
             {QStringLiteral("(u koju svrhu su prikupljeni osobni podaci, tj. što je rečeno ispitaniku)")}),
        line(QStringLiteral("GGZB:DATUMPOC"), QStringLiteral("d17"),
             QStringLiteral("(kada je definirana i opisana zbirka za GDPR)")),
        text(QStringLiteral("GGZB:IZVOR"),
             {QStringLiteral(
                 "(kako su prikupljeni, npr. ručno, uvidom u osobni dokument, usmeno od ispitanika, na "
                 "internetu...)")}),
    };
    return t;
}

// Covers why the data may be held and for how long. The legal basis choices sit inside a group
// that carries the caption and the help.
FormTab basisTab()
{
    FormTab t;
    t.caption = QStringLiteral("2) Dodatni podaci");
    t.marker = QStringLiteral("2/4");
    // group() and endGroup() work as a pair around the radio buttons, so an item placed between
    // them joins the group. The radio group's own caption is left empty because the group already
    // has one.
    t.items = {
        heading(QStringLiteral("PRAVNI TEMELJ :")),
        group(QStringLiteral("Pravni temelj za držanje osobnih podataka"))
            .withHelp(basisHelp())
            .viewReadOnly()
            .named(QStringLiteral("groupBasis")),
        radioGroup(Basis, QString(), BasisChoices),
        endGroup(),
        check(Consent,
              {QStringLiteral("(da li kod svake nove osobe u zbirci moramo tražiti privolu te osobe)")}),
        line(QStringLiteral("GGZB:PTEMELJOPIS"), QStringLiteral("s100"),
             QStringLiteral(
                 "(opis pravnog temelja, npr. koji zakon, koji ugovor, koji interes ispitanika...)")),
        line(QStringLiteral("GGZB:NACININF"), QStringLiteral("s100"),
             QStringLiteral(
                 "(na koji način je ispitanik informiran da prikupljamo podatke o njemu, npr. usmeno, na "
                 "papiru,...)")),
        line(QStringLiteral("GGZB:ROKCUVANJA"), QStringLiteral("s100"),
             QStringLiteral(
                 "(koliko dugo ćemo čuvati podatke? da li postoje zakonski rokovi? što nakon roka?)")),
        text(QStringLiteral("GGZB:MINIMIZACIJA"),
             {QStringLiteral(
                 "(da li su nam potrebni baš svi ti podaci, i da li baš tako dugo? da li se nekih možemo "
                 "odreći?)")}),
    };
    return t;
}

// Covers where the data is kept, how it is protected and who answers for it. These are all free
// text fields, so nothing here needs codes or starting values.
FormTab mediumTab()
{
    FormTab t;
    t.caption = QStringLiteral("3) Medij i zaštita");
    t.marker = QStringLiteral("3/4");
    t.items = {
        heading(QStringLiteral("MEDIJ I ZAŠTITA :")),
        line(QStringLiteral("GGZB:MEDIJ"), QStringLiteral("s100"),
             QStringLiteral("(oblik ili medij čuvanja podataka..npr. papir, USB, CD, disketa, cloud... )")),
        line(QStringLiteral("GGZB:KOPIJE"), QStringLiteral("s200"),
             QStringLiteral(
                 "(rade li se kopije podataka ili arhiviranja, i na koji način? gdje su kopije? koliko ih "
                 "je?)")),
        text(QStringLiteral("GGZB:ZASTITA"),
             {QStringLiteral("(način zaštite podataka? npr. sef, soba pod ključem, kriptiranje podataka…"),
              QStringLiteral("Tko može do njih? Tko do kopija? Kako se štitimo od krađe ili neovlaštenih "
                             "korisnika?)")}),
        text(QStringLiteral("GGZB:SMJERNICE"),
             {QStringLiteral("(smjernice i procedure kojih se moramo držati kod baratanja ovim podacima,"),
              QStringLiteral("na što paziti i na koji način raditi da se zaštite osobni podaci)")}),
        line(QStringLiteral("GGZB:ODGOVORAN"), QStringLiteral("s200"),
             QStringLiteral("(tko je odgovoran za pohranu i čuvanje podataka? Koja osoba ili služba?)")),
    };
    return t;
}

// Holds two subjects under separate headings: passing data to others, then the rights of the
// person concerned. The hintLine() under the second heading belongs to no field and introduces the
// check boxes after it.
FormTab rightsTab()
{
    FormTab t;
    t.caption = QStringLiteral("4) Prijenos i prava");
    t.marker = QStringLiteral("4/4");
    t.items = {
        heading(QStringLiteral("PRIJENOS PODATAKA DRUGIMA:")),
        check(
            QStringLiteral("GGZB:DRUGIMA"),
            {QStringLiteral("(da li ove podatke šaljete nekim drugim organizacijama? npr. šaljete u "
                            "knjigovodstveni servis, "),
             QStringLiteral("ili podatke imaju i informatičari koji vam održavaju sustav, šaljete u državne "
                            "institucije...)")}),
        check(QStringLiteral("GGZB:MEDUNARODNO"), {QStringLiteral("(da li je taj drugi izvan Hrvatske)")}),
        text(QStringLiteral("GGZB:DRUGIMAOPIS"),
             {QStringLiteral(
                 "(kako se podaci šalju drugim subjektima? kako je osigurana zaštita podataka? na što "
                 "treba paziti?")}),
        heading(QStringLiteral("PRAVA ISPITANIKA:")),
        hintLine(QStringLiteral("(koja prava predviđena Uredbom GDPR ispitanik može realizirati ?)")),
        check(QStringLiteral("GGZB:PZABORAV"),
              {QStringLiteral("(da obrišete podatke na zahtjev, ili nikad više ne koristite)")}),
        check(QStringLiteral("GGZB:PISPRAVAK"),
              {QStringLiteral("(da ispravite podatke ako ispitanik tvrdi da su netočni)")}),
        check(QStringLiteral("GGZB:PPRIJENOS"),
              {QStringLiteral("(da date ispitaniku podatke da ih može odnjeti negdje drugdje)")}),
        check(QStringLiteral("GGZB:PUVID"),
              {QStringLiteral("(da ispitank može točno vidjeti što sve imate o njemu)")}),
        check(QStringLiteral("GGZB:PPRIGOVOR"),
              {QStringLiteral("(da ispitanik može dati prigovor na to što ili kako radite s podacima)")}),
        line(QStringLiteral("GGZB:PKONTAKT"), QStringLiteral("s100"),
             QStringLiteral("(koga u vašoj organizaciji mora ispitanik kontaktirati za ostvarenje prava?)")),
        line(QStringLiteral("GGZB:PNAKNADA"), QStringLiteral("s100"),
             QStringLiteral(
                 "(da li se plaća novčana naknada za izdavanjem zahtjeva ispitanika ili ostvarenje nekog "
                 "prava?)")),
    };
    return t;
}

// Every field of the table, qualified: the field history takes part in all of them.
QStringList allFields()
{
    // Names come from the table definition instead of a written list, so a field added to the
    // table enters the history without a change here. qualifiedField() is given the index, so the
    // result keeps the table's field order.
    const TableDef& t = tableDef(TableId::GGZbirka);
    QStringList fields;
    for (int i = 0; i < t.fields.size(); ++i)
        fields.append(t.qualifiedField(i));
    return fields;
}

} // namespace

FormDecl updateGGZbirka()
{
    FormDecl d;
    d.procedure = QStringLiteral("UpdateGGZbirka");
    d.table = TableId::GGZbirka;
    d.designedCaption = QStringLiteral("Zbirka");
    d.insertCaption = QStringLiteral("Dodavanje zbirke");
    d.changeCaption = QStringLiteral("Promjena zbirke");
    d.icon = QStringLiteral("zbirka.ico");
    // The order here has to agree with the numbers in the captions and markers, which do not
    // adjust themselves.
    d.tabs = {basicTab(), basisTab(), mediumTab(), rightsTab()};
    d.history = allFields();
    d.numberField = Number;
    // Given by address, so the form works with the global itself and not with a copy of its value
    // at the time of declaration.
    d.lastNumber = &ZadnjiBrojZB;
    d.designedSize = QSize(470, 300);

    // The callback captures nothing and reaches its field names through constants, so the
    // declaration can be copied and outlive this function. It returns early in the other modes,
    // because presetting there would replace the values of an existing record.
    d.opened = [](UpdateForm& form) {
        if (form.mode() != RequestMode::Insert)
            return;
        // A new collection starts as active (1) with the law as its basis (1, the first entry of
        // BasisChoices). If either list is renumbered, these values have to follow.
        form.setValue(Status, 1);
        form.setValue(Basis, 1);
        form.setValue(Consent, 2);
    };
    return d;
}

} // namespace kalvion::collections

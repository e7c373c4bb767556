/*
 * Declares the two-tab form for a data-subject request: the first tab holds the request itself,
 * the second how it was dealt with. updateGGZahtjev() builds both tabs, copies them into a
 * FormDecl and then derives the field history from their items, so the tabs must be complete
 * before that step. The declaration also carries a callback that gives a new request its starting
 * kind.
 */
#include "requests.h"

#include "data/dictionary/code_wordings.h"
#include "data/program/globals.h"
#include "windows/update_form.h"

namespace kalvion::requests {

namespace {

// Each of these names is used twice below, in the item that shows the field and in a FormDecl
// member or callback that refers to it. The two uses must name the same field, hence one constant.
const QString Number = QStringLiteral("GGZAH:BROJZAH");
const QString KindField = QStringLiteral("GGZAH:VRSTA");
const QString Author = QStringLiteral("GGZAH:UPISAO");

// Pairs each code with its form wording, in the order of requestKinds(). A kind added there
// appears here without further change, while kindBox() in the browse lists its codes by hand.
QList<QPair<int, QString>> kindChoices()
{
    QList<QPair<int, QString>> choices;
    for (const wordings::RequestKind& k : wordings::requestKinds())
        choices.append({k.code, k.formText});
    return choices;
}

} // namespace

FormDecl updateGGZahtjev()
{
    FormDecl d;
    d.procedure = QStringLiteral("UpdateGGZahtjev");
    d.table = TableId::GGZahtjev;
    d.designedCaption = QStringLiteral("Zahtjev ispitanika");
    d.insertCaption = QStringLiteral("Dodavanje zahtjeva");
    d.changeCaption = QStringLiteral("Promjena zahtjeva");
    d.icon = QStringLiteral("NOTE14.ICO");

    FormTab data;
    data.caption = QStringLiteral("1) Podaci");
    data.marker = QStringLiteral("1/2");
    data.items = {
        entry(Number, QStringLiteral("n13")).greyNumber().viewReadOnly(),
        entry(QStringLiteral("GGZAH:DATUM"), QStringLiteral("d17"))
            .withTip(QStringLiteral("Datum zahtjeva"))
            .viewReadOnly(),
        radioGroup(KindField, QStringLiteral("Vrsta zahtjeva "), kindChoices()),
        entry(QStringLiteral("GGZAH:PODNOSITELJ"), QStringLiteral("s50"))
            .withTip(QStringLiteral("Prezime i ime podnositelja"))
            .viewReadOnly(),
        entry(QStringLiteral("GGZAH:PREBIVALISTE"), QStringLiteral("s100"))
            .withTip(QStringLiteral("Prebivalište podnositelja"))
            .viewReadOnly(),
        textBox(QStringLiteral("GGZAH:OSOBNIPODACI"))
            .hint(QStringLiteral("(na koje osobne podatke se odnosi zahtjev ispitanika)")),
        textBox(QStringLiteral("GGZAH:SVRHA"))
            .hint(QStringLiteral("(upišite razlog zbog kojeg ispitanik podnosi zahtjev)")),
        textBox(QStringLiteral("GGZAH:PRIJEDLOG"))
            .hint(QStringLiteral("(što ispitanik želi? što predlaže da se napravi?)")),
    };

    FormTab handling;
    handling.caption = QStringLiteral("2) Postupak rješavanja");
    handling.marker = QStringLiteral("2/2");
    handling.items = {
        heading(QStringLiteral("POSTUPAK RJEŠAVANJA ZAHTJEVA :")),
        line(),
        radioGroup(QStringLiteral("GGZAH:STATUSZAH"), QStringLiteral("Status zahtjeva "),
                   valueList(GGZAH::STATUSZAH).items),
        textBox(QStringLiteral("GGZAH:OBRAZLOZENJE"))
            .withTip(QStringLiteral("Obrazloženje odluke"))
            .hint(QStringLiteral(
                "(obrazloženje odluke na zahtjev, bez obzira da li je pozitivna ili negativna)")),
        entry(QStringLiteral("GGZAH:DATUMRJESENJA"), QStringLiteral("d17")).viewReadOnly(),
        entry(QStringLiteral("GGZAH:OPERATER"), QStringLiteral("s50"))
            .withTip(QStringLiteral("Prezime i ime"))
            .hint(QStringLiteral("(osoba koja je rješila zahtjev u evidenciju)"))
            .viewReadOnly(),
        authorEntry(Author)
            .withTip(QStringLiteral("Šifra radnika"))
            .hint(QStringLiteral("(osoba koja je upisala zahtjev u evidenciju)")),
    };
    // Copies the tabs, so later changes to `data` or `handling` would not reach the form. Items
    // bound to no field are left out of the history by the isEmpty() test below.
    d.tabs = {data, handling};

    // Every field of the record takes part in the field history.
    for (const FormTab& tab : std::as_const(d.tabs))
        for (const FormItem& item : tab.items)
            if (!item.field.isEmpty())
                d.history.append(item.field);

    d.numberField = Number;
    d.lastNumber = &ZadnjiBrojZAH;
    d.authorField = Author;
    d.designedSize = QSize(440, 330);

    // Preselects kind 10 for an insert only, the same kind a copied request starts with. Doing it
    // in the other modes would replace the kind the record already holds.
    d.opened = [](UpdateForm& form) {
        if (form.mode() == RequestMode::Insert)
            form.setValue(KindField, 10);
    };
    return d;
}

} // namespace kalvion::requests

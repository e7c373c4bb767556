/*
 * Describes the form for one contract and adds two steps of its own. When the form opens for a new
 * contract, the first step proposes kind, date and the four clause texts; before storing, the
 * second supplies an official number if there is none. Both write through the form by field name,
 * using the same constants that name the entries and the history. Existing contracts pass through
 * the first step unchanged.
 */
#include "contracts.h"

#include "data/program/globals.h"
#include "data/values/dates.h"
#include "data/values/text.h"
#include "windows/update_form.h"

namespace kalvion::contracts {

namespace {

// Each field name is spelled once and reused in the items, the history and the two handlers. The
// names are strings, so the compiler does not notice a misspelt one; the typed GGUGO fields appear
// only where the record itself is read.
const QString Number = QStringLiteral("GGUGO:BROJUGO");
const QString Official = QStringLiteral("GGUGO:UGOBR");
const QString Date = QStringLiteral("GGUGO:DATUM");
const QString Kind = QStringLiteral("GGUGO:VRSTA");
const QString Subject = QStringLiteral("GGUGO:UGOSUBJEKT");
const QString Address = QStringLiteral("GGUGO:UGOADRESA");
const QString Oib = QStringLiteral("GGUGO:UGOOIB");
const QString Status = QStringLiteral("GGUGO:STATUSUGO");
const QString Representative = QStringLiteral("GGUGO:UGOZASTUP");
const QString ClauseSubject = QStringLiteral("GGUGO:UGOPREDMET");
const QString ClauseTerm = QStringLiteral("GGUGO:UGOROK");
const QString ClauseFee = QStringLiteral("GGUGO:UGONAKNADA");
const QString ClauseOther = QStringLiteral("GGUGO:UGOOSTALO");
const QString Signed = QStringLiteral("GGUGO:DATUMPOTPISA");
const QString Author = QStringLiteral("GGUGO:UPISAO");

const QString FixedTextNote =
    QStringLiteral("Napomena: Dio teksta ugovora je fiksno naveden na ispisu ugovora, pa pogledajte ispis za "
                   "cjeloviti tekst. Ovdje su dolje samo varijabilni dijelovi teksta.");
const QString PlaceholderNote =
    QStringLiteral("Predloženi tekst možete po potrebi promijeniti ili dopuniti, a tekst označen s "
                   "\"_________\" obavezno ispravite.");

} // namespace

FormDecl updateGGUgovor()
{
    FormDecl d;
    d.procedure = QStringLiteral("UpdateGGUgovor");
    d.table = TableId::GGUgovor;
    d.designedCaption = QStringLiteral("Ugovor");
    d.insertCaption = QStringLiteral("Dodavanje ugovora");
    d.changeCaption = QStringLiteral("Promjena ugovora");
    d.icon = QStringLiteral("ir.ico");

    FormTab tab;
    tab.caption = QStringLiteral("Podaci");
    // The order of the items is the order of the form. The status choices are written out here
    // with longer texts than in the list: code 20 is " Poslano drugoj strani" here and "Poslan"
    // there. The codes have to match those in statusugoTexts, since a code without a row there has
    // no text of its own in the list.
    tab.items = {
        entry(Number, QStringLiteral("n13"))
            .greyNumber()
            .withTip(QStringLiteral("Broj ugovora"))
            .viewReadOnly(),
        entry(Official, QStringLiteral("s100"))
            .withTip(QStringLiteral("Službeni broj ugovora"))
            .viewReadOnly(),
        entry(Date, QStringLiteral("d17")).withTip(QStringLiteral("Datum sastavljanja")).viewReadOnly(),
        // The two option boxes stand beside the entries, so that the form fits a small screen.
        radioGroup(Kind, QStringLiteral("Vrsta ugovora "),
                   {{1, QStringLiteral(" Ugovor")}, {2, QStringLiteral(" Aneks ugovora")}})
            .inColumn(1),
        entry(Subject, QStringLiteral("s100")).withTip(QStringLiteral("Subjekt")).viewReadOnly(),
        entry(Address, QStringLiteral("s100")).withTip(QStringLiteral("Adresa subjekta")).viewReadOnly(),
        entry(Oib, QStringLiteral("s15")).withTip(QStringLiteral("OIB subjekta")).viewReadOnly(),
        radioGroup(Status, QStringLiteral("Status ugovora "),
                   {{10, QStringLiteral(" Sastavljen")},
                    {20, QStringLiteral(" Poslano drugoj strani")},
                    {30, QStringLiteral(" Odbijeni potpis")},
                    {40, QStringLiteral(" Potpisano")}})
            .inColumn(1),
        entry(Representative, QStringLiteral("s100"))
            .hint(QStringLiteral("(ime i prezime osobe koja zastupa izvršitelja)"))
            .viewReadOnly(),
        hintLine(FixedTextNote),
        hintLine(PlaceholderNote),
        textBox(ClauseSubject),
        textBox(ClauseTerm),
        textBox(ClauseFee),
        textBox(ClauseOther),
        entry(Signed, QStringLiteral("d17")).withTip(QStringLiteral("Datum potpisa ugovora")).viewReadOnly(),
        authorEntry(Author).withTip(QStringLiteral("Šifra radnika")),
    };
    d.tabs = {tab};

    // Listed by hand, unlike in the consents form, where a loop collects the fields. All fifteen
    // fields are here now; a new entry in the tab has to be added here as well, or its changes
    // stay out of the history.
    d.history = {Number,         Official,     Date,      Kind,     Subject,     Address,
                 Oib,            Status,       Representative,      ClauseSubject, ClauseTerm,
                 ClauseFee,      ClauseOther,  Signed,    Author};
    d.numberField = Number;
    d.lastNumber = &ZadnjiBrojUGO;
    d.authorField = Author;
    d.designedSize = QSize(460, 330);

    // Proposals are made for an insert only. Without this test, opening a stored contract would
    // replace its date and its edited clauses with the defaults.
    d.opened = [](UpdateForm& form) {
        if (form.mode() != RequestMode::Insert)
            return;
        // 1 is the " Ugovor" choice above, the same kind that a copied contract receives; the user
        // can still switch to 2 for an annex.
        form.setValue(Kind, 1);
        form.setValue(Date, dates::today());
        const Clauses c = defaultClauses();
        form.setValue(ClauseSubject, c.subject);
        form.setValue(ClauseTerm, c.term);
        form.setValue(ClauseFee, c.fee);
        form.setValue(ClauseOther, c.other);
    };

    // A contract confirmed without an official number gets its internal number as one.
    d.beforeStore = [](UpdateForm& form) {
        // This comes first because the test below reads the record, not the entries on the screen.
        form.takeOver();
        Record& r = form.record();
        // Trailing blanks are cut before the test, so a number made only of spaces counts as
        // missing. With internal number 7 the contract gets "007"; a number that was typed in
        // stays as it is. The internal number must already be in the record at this point, or the
        // official one would be built from the wrong value.
        if (text::rtrim(r.get(GGUGO::UGOBR)).isEmpty())
            form.setValue(Official, defaultOfficialNumber(r.get(GGUGO::BROJUGO)));
        // The result is true on both paths: a missing official number is filled in, not refused.
        return true;
    };
    return d;
}

} // namespace kalvion::contracts

/*
 * Declares the two-tab incident form: the facts come first, then the level, the report to AZOP and
 * the resolution. Nearly everything is declaration; the one handler fills in defaults when a new
 * incident is opened. Process, collection and risk are kept as numbers, chosen in other registers'
 * lists and shown with their names. No handler is set for the moment before a store or a delete,
 * so the form adds no rules of its own there.
 */
#include "incidents.h"

#include "data/dictionary/dictionary.h"
#include "data/program/globals.h"
#include "data/values/dates.h"
#include "windows/update_form.h"

namespace kalvion::incidents {

namespace {

// The same names are used for the items, the history list and the handler's setValue calls, so one
// constant keeps them in step.
const QString Number = QStringLiteral("GGINC:BROJINC");
const QString Date = QStringLiteral("GGINC:DATUM");
const QString Description = QStringLiteral("GGINC:OPIS");
const QString Process = QStringLiteral("GGINC:BROJPR");
const QString Collection = QStringLiteral("GGINC:BROJZB");
const QString Risk = QStringLiteral("GGINC:BROJRIZ");
const QString Data = QStringLiteral("GGINC:PODACI");
const QString Responsible = QStringLiteral("GGINC:ODGOVORNOST");
const QString Reason = QStringLiteral("GGINC:RAZLOG");
const QString Author = QStringLiteral("GGINC:UPISAO");
const QString Level = QStringLiteral("GGINC:RAZINAINC");
const QString Report = QStringLiteral("GGINC:PRIJAVAAZOP");
const QString ReportDate = QStringLiteral("GGINC:DATUMPRIJAVE");
const QString Resolution = QStringLiteral("GGINC:RJESAVANJE");
const QString Guidelines = QStringLiteral("GGINC:SMJERNICE");

// Sets the tip on the item and returns it by value, so that hint can still be chained to the
// result in the item lists.
FormItem textWithTip(const QString& field, const QString& tip)
{
    FormItem item = textBox(field);
    item.tip = tip;
    return item;
}

} // namespace

FormDecl updateGGIncident()
{
    FormDecl d;
    d.procedure = QStringLiteral("UpdateGGIncident");
    d.table = TableId::GGIncident;
    d.designedCaption = QStringLiteral("Incident u poduzeću");
    d.insertCaption = QStringLiteral("Dodavanje incidenta");
    d.changeCaption = QStringLiteral("Promjena incidenta");
    d.icon = QStringLiteral("steta.ico");

    FormTab facts;
    facts.caption = QStringLiteral("1) Podaci o incidentu");
    facts.marker = QStringLiteral("(1/2)");
    // The three lookups share one pattern: lookup names the list to open with its key and number
    // field, and shows uses the same key to find the name to display. The key and both fields must
    // belong to the same table, or the number would be matched against another register. Their
    // hints tell the user that they may stay empty.
    facts.items = {
        entry(Number, QStringLiteral("n13"))
            .greyNumber()
            .withTip(QStringLiteral("Int. broj incidenta"))
            .viewReadOnly(),
        entry(Date, QStringLiteral("d17")).viewReadOnly(),
        textBox(Description)
            .hint(QStringLiteral(
                "(opis incidenta koji se odnosi na osobne podatke. Što se dogodilo? Kada? Gdje?)")),
        entry(Process, QStringLiteral("n13"))
            .lookup(ProcessBrowse, GGPR::KBROJPR, GGPR::BROJPR.index)
            .shows(GGPR::KBROJPR, GGPR::NAZIV.index)
            .hint(QStringLiteral("(u kojem procesu - ako je primjenjivo)"))
            .viewReadOnly(),
        entry(Collection, QStringLiteral("n13"))
            .lookup(CollectionBrowse, GGZB::KBROJZB, GGZB::BROJZB.index)
            .shows(GGZB::KBROJZB, GGZB::NAZIV.index)
            .hint(QStringLiteral("(koja zbirka podataka - ako je primjenjivo)"))
            .viewReadOnly(),
        entry(Risk, QStringLiteral("n13"))
            .lookup(RiskBrowse, GGR::KBROJRIZ, GGR::BROJRIZ.index)
            .shows(GGR::KBROJRIZ, GGR::NAZIV.index)
            .hint(QStringLiteral("(koji rizik - ako je bio prethodno predviđen)"))
            .viewReadOnly(),
        textBox(Data).hint(QStringLiteral(
            "(na koje osobne podatke se incident odnosi? količina podataka? kome pripadaju?)")),
        textBox(Responsible)
            .hint(QStringLiteral(
                "(tko je odgovorna osoba, služba ili intitucija za te podatke ili proces - ako je "
                "moguće utvrditi)")),
        textWithTip(Reason, QStringLiteral("Razlog incidenta"))
            .hint(QStringLiteral("(razlog zbog čega i kako je došlo do incidenta)")),
        authorEntry(Author).withTip(QStringLiteral("Šifra radnika")),
    };

    FormTab handling;
    handling.caption = QStringLiteral("2) Postupak rješavanja");
    handling.marker = QStringLiteral("(2/2)");
    // The four explanations of the level are plain texts without codes, so their order alone ties
    // them to the choices, from no consequences up to critical ones. A change in the RAZINAINC
    // value list calls for the same change here.
    handling.items = {
        radioGroup(Level, QStringLiteral("Razina incidenta "),
                   valueList(GGINC::RAZINAINC).items)
            .explainedBy({QStringLiteral("- nema posljedica za organizaciju ili ispitanika "),
                          QStringLiteral("- ima male posljedice, ali ne ugrožavaju organizaciju ili pojedinca"),
                          QStringLiteral("- vrlo ozbiljne posljedice za organizaciju ili pojedinca"),
                          QStringLiteral("- kritične ili kobne posljedice, obavezna prijava AZOP-u")}),
        hintLine(QStringLiteral("Ukoliko se radi o velikom incidentu koji nije moguće interno rješiti ")),
        checkBox(Report, QStringLiteral("Potrebna prijava AZOP ?"))
            .withTip(QStringLiteral("Potrebna prijava"))
            .hint(QStringLiteral("potrebna je prijava AZOP-u u roku od 72 sata."))
            .viewReadOnly(),
        entry(ReportDate, QStringLiteral("d17"))
            .hint(QStringLiteral("(datum prijave AZOP-u ako je prijavljeno)"))
            .viewReadOnly(),
        textWithTip(Resolution, QStringLiteral("Postupak rješavanja"))
            .hint(QStringLiteral("(opis rješavanja incidenta. Što je napravljeno da se sanira šteta? Obešteta "
                                 "žrtvama?)")),
        textWithTip(Guidelines, QStringLiteral("Smjernice za dalje"))
            .hint(QStringLiteral("(što moramo ubuduće napraviti/promijeniti da se incident više ne ponovi ili da "
                                 "se umanji vjerojatnost)")),
    };
    d.tabs = {facts, handling};

    // All fifteen fields of the two tabs are named here, unlike in the employee form, which leaves
    // out the password. A field added to a tab has to be added here too if the history is to cover
    // it.
    d.history = {Number, Date,  Description, Process, Collection, Risk,       Data,      Responsible,
                 Reason, Author, Level,      Report,  ReportDate, Resolution, Guidelines};
    d.numberField = Number;
    d.lastNumber = &ZadnjiBrojINC;
    // Names the field declared with authorEntry on the first tab; the two must stay the same
    // field.
    d.authorField = Author;
    d.designedSize = QSize(460, 330);

    d.opened = [](UpdateForm& form) {
        // Defaults are for new incidents. Without this return, opening a stored incident would
        // replace its date with today's and its level with 20.
        if (form.mode() != RequestMode::Insert)
            return;
        form.setValue(Date, dates::today());
        // 20 is a level code, not a position among the buttons.
        form.setValue(Level, 20);
    };
    return d;
}

} // namespace kalvion::incidents

/*
 * Builds the form that edits the organisation record and checks its OIB. One tab holds three
 * groups: general data, the data protection officer and the officer's contract annex. The
 * callbacks follow the life of the form: opened presets a new record, fieldCompleted warns about
 * the OIB, beforeStore can refuse a new record, and afterStore passes the stored values on to the
 * rest of the program. The OIB warning never blocks storing; only an empty name or OIB in a new
 * record does.
 */
#include "organisation.h"

#include "data/messages/messages.h"
#include "data/program/globals.h"
#include "data/program/organisation_values.h"
#include "data/values/oib.h"
#include "data/values/text.h"
#include "windows/update_form.h"

namespace kalvion::organisation {

namespace {

// Used both for the entry and for the comparison in fieldCompleted. If the two spellings differed,
// the OIB check would silently stop running.
const QString Oib = QStringLiteral("GGPOD:OIB");

QStringList generalHelp()
{
    return {
        QStringLiteral("PODACI O ORGANIZACIJI:"),
        QStringLiteral("|Podaci u ovom dijelu odnose se na organizaciju za koju se vodi GDPR dokumentacija, "
                       "dakle na vašu organizaciju: poduzeće, obrt, ustanovu, udrugu i slično."),
    };
}

QStringList officerHelp()
{
    return {
        QStringLiteral("SLUŽBENIK:"),
        QStringLiteral("|Podatke o službeniku za zaštitu podataka upisujete samo ako je vaša organizacija "
                       "obvezna imati službenika za zaštitu podataka."),
        QStringLiteral("|Službenika za zaštitu podataka moraju imenovati tijela javne vlasti i organizacije "
                       "čije se osnovne djelatnosti sastoje od ..."),
    };
}

QStringList annexHelp()
{
    return {
        QStringLiteral("ANEKS UGOVORA:"),
        QStringLiteral("|Ako je službenik za zaštitu podataka zaposlenik vaše organizacije, on je ranije "
                       "zaposlen na temelju ugovora o radu. Taj se ugovor dopunjuje aneksom ugovora kojim "
                       "zaposlenik postaje službenik za zaštitu podataka."),
        QStringLiteral("|Ovdje upisujete broj ranijeg (izvornog) ugovora o radu, njegov datum i broj novog "
                       "aneksa ugovora."),
    };
}

// Turns a width into the picture the entry expects: 50 becomes "s50".
FormItem textEntry(const QString& field, int width)
{
    return entry(field, QStringLiteral("s%1").arg(width));
}

// Gives the form's dates one common picture, so they look alike; the note is shown as the entry's
// hint.
FormItem date(const QString& field, const QString& note)
{
    return entry(field, QStringLiteral("d17")).hint(note);
}

} // namespace

// Returns nothing, so a caller cannot use it to refuse a value. The length is reported apart from
// the check digit: a 10-character entry gets the first message, an 11-character one with a wrong
// last digit the second.
void warnAboutOib(const QString& oib, Messages& messages)
{
    switch (oib::check(oib)) {
    case oib::Check::Empty:
    case oib::Check::Valid:
        return;
    case oib::Check::WrongLength:
        messages.notice(QStringLiteral("OIB mora biti dužine 11 znakova."));
        return;
    case oib::Check::WrongCheckDigit:
        messages.notice(QStringLiteral("OIB je pogrešan. Ne odgovara zakonitostima OIB-a."));
        return;
    }
}

FormDecl updateGGPoduzece()
{
    FormDecl d;
    d.procedure = QStringLiteral("UpdateGGPoduzece");
    d.table = TableId::GGPoduzece;
    d.designedCaption = QStringLiteral("Organizacija");
    d.changeCaption = QStringLiteral("Promjena podataka organiziacije");
    d.insertCaption = QStringLiteral("Upis podataka organizacije");
    d.icon = QStringLiteral("partner.ico");

    FormTab tab;
    tab.caption = QStringLiteral("Podaci");
    // The order matters: what stands between group() and its endGroup() belongs to that group. The
    // officer and annex groups put each of their items in column 1, the closing endGroup()
    // included, so an item added there needs inColumn(1) too.
    tab.items = {
        group(QStringLiteral("OPĆI PODACI O VAŠOJ ORGANIZACIJI:"))
            .withHelp(generalHelp())
            .named(QStringLiteral("groupGeneral")),
        textEntry(QStringLiteral("GGPOD:NAZIV"), 200).greyNumber(),
        textEntry(QStringLiteral("GGPOD:ULICAKBR"), 50),
        textEntry(QStringLiteral("GGPOD:MJESTO"), 50),
        textEntry(QStringLiteral("GGPOD:POSTABROJ"), 5),
        textEntry(QStringLiteral("GGPOD:POSTANAZIV"), 50),
        textEntry(Oib, 13).greyNumber(),
        textEntry(QStringLiteral("GGPOD:OVLASTENIK"), 40),
        textEntry(QStringLiteral("GGPOD:TELEFON"), 40),
        date(QStringLiteral("GGPOD:DATUMPOC"), QStringLiteral("(početak korištenja GDPR dokumentacije)")),
        endGroup(),
        // The officer and the annex stand beside the general data, so that the form fits a
        // 1280 x 800 screen without scrolling.
        group(QStringLiteral("SLUŽBENIK ZA ZAŠTITU PODATAKA:"))
            .withHelp(officerHelp())
            .named(QStringLiteral("groupOfficer"))
            .inColumn(1),
        textEntry(QStringLiteral("GGPOD:SPREZIMEIME"), 60).inColumn(1),
        textEntry(QStringLiteral("GGPOD:SPREBIVALISTE"), 150).inColumn(1),
        date(QStringLiteral("GGPOD:SDATUMPOC"), QStringLiteral("(kada je imenovan za službenika)"))
            .inColumn(1),
        radioGroup(QStringLiteral("GGPOD:SVRSTA"), QStringLiteral("Vrsta službenika "),
                   {{1, QStringLiteral(" Zaposlenik poduzeća")}, {2, QStringLiteral(" Vanjski službenik")}})
            .inColumn(1),
        endGroup().inColumn(1),
        group(QStringLiteral("ANEKS UGOVORA O ZAPOŠLJAVANJU :"))
            .withHelp(annexHelp())
            .named(QStringLiteral("groupAnnex"))
            .inColumn(1),
        textEntry(QStringLiteral("GGPOD:ABROJUGOVOR"), 40)
            .hint(QStringLiteral("(novi ugovor kojim postaje službenik)"))
            .inColumn(1),
        textEntry(QStringLiteral("GGPOD:AIZVUGOVOR"), 40)
            .hint(QStringLiteral("(izvorni ugovor kojim je zaposlen)"))
            .inColumn(1),
        date(QStringLiteral("GGPOD:AIZVDATUM"), QStringLiteral("(datum kada je zaposlen)")).inColumn(1),
        endGroup().inColumn(1),
    };
    // The tab is copied into the declaration, so a change made to the local tab after this point
    // would not reach the form.
    d.tabs = {tab};

    // Every field of the form takes part in the field history.
    for (const FormItem& item : std::as_const(tab.items)) {
        // Group starts and ends name no field and have nothing to record. A field added to the
        // items above joins the history without any change here.
        if (!item.field.isEmpty())
            d.history.append(item.field);
    }
    d.designedSize = QSize(600, 300);

    // Presets the officer's kind for a new record only; on a change the stored choice must stay as
    // it is.
    d.opened = [](UpdateForm& form) {
        if (form.mode() == RequestMode::Insert)
            form.setValue(QStringLiteral("GGPOD:SVRSTA"), 1); // " Zaposlenik poduzeća", as the first run stores
    };

    // A new record (only while the table has none) needs what the first run asks for.
    d.beforeStore = [](UpdateForm& form) {
        // A change is let through at once; the check below is for new records.
        if (form.mode() != RequestMode::Insert)
            return true;
        // Has to come before the record is read: the check looks at the record, which gets what
        // was typed only through this call.
        form.takeOver();
        const Record& r = form.record();
        // Trailing blanks are cut first, so a name made only of spaces counts as empty. The OIB
        // just has to be there; one with a wrong check digit is still accepted, as the warning has
        // already been given.
        if (!text::rtrim(r.get(GGPOD::NAZIV)).isEmpty() && !text::rtrim(r.get(GGPOD::OIB)).isEmpty())
            return true;
        form.messages().notice(QStringLiteral("Upišite naziv i OIB organizacije."));
        // Refuses the store, so the program-wide values set in afterStore are not touched.
        return false;
    };

    // Runs when the user finishes a field, so the warning comes while the OIB is still on screen
    // to be corrected, not at storing.
    d.fieldCompleted = [](UpdateForm& form, const QString& field) {
        if (field == Oib)
            warnAboutOib(form.text(Oib), form.messages());
    };

    // Documents printed afterwards in this run show what was just stored. Only a stored record
    // counts: after a refused store the program-wide copies keep the stored organisation.
    d.afterStore = [](UpdateForm& form) {
        setOrganisationValues(form.record());
    };
    return d;
}

} // namespace kalvion::organisation

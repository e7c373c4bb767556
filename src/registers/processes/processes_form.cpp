/*
 * Builds the three-tab form for a process and keeps its embedded list of steps in line with the
 * process number. The steps belong to the number shown in the form and are stored as they are
 * added, before the process itself is. That is why the callbacks pick a free number for a new
 * process, reload the list when the number changes, and remove the added steps when a new process
 * is given up. They all reach the list through stepsOf().
 */
#include "processes.h"

#include "steps_tab.h"

#include "data/dictionary/dictionary.h"
#include "data/program/globals.h"
#include "data/values/text.h"
#include "windows/update_form.h"

namespace kalvion::processes {

namespace {

// Named once because the entry, the free-number check and fieldCompleted must all refer to the
// same field.
const QString Number = QStringLiteral("GGPR:BROJPR");
const QString Controller = QStringLiteral("GGPR:VODITELJOBRADE");

FormTab basicTab()
{
    FormTab tab;
    tab.caption = QStringLiteral("1) Osnovni podaci");
    tab.items = {
        entry(Number, QStringLiteral("n13")).greyNumber().viewReadOnly(),
        entry(QStringLiteral("GGPR:NAZIV"), QStringLiteral("s150"))
            .hint(QStringLiteral("(Kako prepoznati proces, opišite proces s naglaskom na osobne podatke, tj. na "
                                 "koje se sve načine"))
            .hint(QStringLiteral("u navedenom procesu koriste osobni podaci)"))
            .viewReadOnly(),
        textBox(QStringLiteral("GGPR:OPIS")),
        heading(QStringLiteral("TKO OBAVLJA PROCES, ZAŠTO I KAKO ?")),
        entry(Controller, QStringLiteral("s150"))
            .lookupButton(QStringLiteral("BrowseGGRadnik"),
                          [](UpdateForm& form, const Record& employee) {
                              // Copies the employee's name as text, without trailing blanks. The
                              // process keeps no link to the employee's record, so a later change
                              // of that name does not reach it.
                              form.setValue(Controller, text::rtrim(employee.get(GGRAD::PREZIMEIME)));
                          })
            .hint(QStringLiteral("(voditelj obrade je onaj u čije ime se obrada radi, tko dirigira pravila, i "
                                 "najčešće je to sama organizacija)"))
            .viewReadOnly(),
        textBox(QStringLiteral("GGPR:OVLASTENIIZV"))
            .hint(QStringLiteral("(tko izvršava obradu, obično osobe ili služba, a može biti i vanjski servis ili "
                                 "organizacija)")),
        textBox(QStringLiteral("GGPR:SVRHA"))
            .hint(QStringLiteral("(zašto se proces radi? što se želi postići? tko je propisao da se mora raditi?)")),
    };
    return tab;
}

FormTab impactTab()
{
    FormTab tab;
    tab.caption = QStringLiteral("2) Procjena učinka");
    tab.items = {
        textBox(QStringLiteral("GGPR:NACINOBRADE"))
            .hint(QStringLiteral("(kako se radi obrada? kojim alatima? na koji način? koliko često? po čijem "
                                 "nalogu?)")),
        textBox(QStringLiteral("GGPR:UCINAKNAZOP"))
            .hint(QStringLiteral("(kako obrada utječe na Zaštitu osobnih podataka? što je opasno za podatke?")),
        textBox(QStringLiteral("GGPR:PRIJEDLOZI"))
            .hint(QStringLiteral("(Navedite prijedloge kako bi se postigla bolja usklađenost procesa s odredbama "
                                 "GDPR-a,"))
            .hint(QStringLiteral("pogotovo ako nije potpuno usklađen. Kako još bolje zaštititi podatke?)")),
        textBox(QStringLiteral("GGPR:SMJERNICE"))
            .hint(QStringLiteral("(opišite smjernice ili proceduru koje se izvršitelji moraju pridržavati općenito "
                                 "u ovom procesu,"))
            .hint(QStringLiteral("Napomena: smjernice i procedure se detaljnije navode u okviru svakog koraka na "
                                 "3. tabu)")),
    };
    return tab;
}

// The step list is a custom widget made by StepsTab::make. Its name "steps" is what stepsOf()
// looks for; renaming it in one place only would make the callbacks skip the list without any
// message.
FormTab stepsTab()
{
    FormTab tab;
    tab.caption = QStringLiteral("3) Koraci procesa");
    tab.items = {
        heading(QStringLiteral("LISTA KORAKA OD KOJIH SE PROCES SASTOJI:")),
        customItem(&StepsTab::make).named(QStringLiteral("steps")),
        radioGroup(QStringLiteral("GGPR:STATUSGDPR"), QStringLiteral("Usklađenost s uredbom GDPR"),
                   valueList(GGPR::STATUSGDPR).items),
        entry(QStringLiteral("GGPR:DATUM"), QStringLiteral("d17")).viewReadOnly(),
        authorEntry(QStringLiteral("GGPR:UPISAO")),
    };
    return tab;
}

// Gives null when the form has no such child, so every caller tests the result before using it.
StepsTab* stepsOf(UpdateForm& form)
{
    return form.findChild<StepsTab*>(QStringLiteral("steps"));
}

} // namespace

FormDecl updateGGProces()
{
    FormDecl d;
    d.procedure = QStringLiteral("UpdateGGProces");
    d.table = TableId::GGProces;
    d.designedCaption = QStringLiteral("Proces");
    d.insertCaption = QStringLiteral("Dodavanje procesa");
    d.changeCaption = QStringLiteral("Promjena procesa");
    d.icon = QStringLiteral("cekam.ico");
    d.tabs = {basicTab(), impactTab(), stepsTab()};

    // Every field of GGProces takes part in the field history.
    for (int i = 0; i < GGPR::idx::FieldCount_; ++i)
        d.history.append(tableDef(TableId::GGProces).qualifiedField(i));
    // Ties the form's number entry to the field that opened and fieldCompleted watch.
    d.numberField = Number;
    // The same variable as in the browse's numbering, so both work from one last number.
    d.lastNumber = &ZadnjiBrojPR;
    d.authorField = QStringLiteral("GGPR:UPISAO");
    d.designedSize = QSize(460, 300);

    // A new process never takes over steps left under its number (a process given up before
    // this one took its steps with it, but a store may hold older ones).
    d.opened = [](UpdateForm& form) {
        // An existing process keeps its number, and the steps under it are its own.
        if (form.mode() != RequestMode::Insert)
            return;
        if (StepsTab* s = stepsOf(form)) {
            // The proposed number is already in the form at this point; it is read back from there
            // instead of being worked out again.
            const quint32 proposed = quint32(form.value(Number).toULongLong());
            // Example: the form proposes 12. If freeNumber(12) answers 13, the field is changed to
            // 13; if it answers 12, the field is left alone and no needless change is made.
            const quint32 free = s->freeNumber(proposed);
            if (free != proposed)
                form.setValue(Number, free);
        }
    };
    // Steps are stored as they are added: a new process given up (Prekini, Da) takes them with it.
    d.cancelled = [](UpdateForm& form) {
        // Only for a new process. Giving up a change must not remove steps, because the process
        // they belong to stays in the store.
        if (form.mode() == RequestMode::Insert)
            if (StepsTab* s = stepsOf(form))
                s->dropAddedSteps();
    };
    // The steps listed are those of the number the form shows.
    d.refreshed = [](UpdateForm& form) {
        // Makes the list read its steps again after the form has been refreshed, as the number
        // shown may be another one by then.
        if (StepsTab* s = stepsOf(form))
            s->sync();
    };
    // Typing another number changes which steps belong to the process, so the list follows as soon
    // as the number field is finished. Other fields do not affect it.
    d.fieldCompleted = [](UpdateForm& form, const QString& field) {
        if (field == Number)
            if (StepsTab* s = stepsOf(form))
                s->sync();
    };
    return d;
}

} // namespace kalvion::processes

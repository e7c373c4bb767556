/*
 * Describes the form for one consent as a single tab of items, in the order they are listed. The
 * items are also the source of the field history: a loop at the end collects the field names from
 * them, so a new entry joins the history without further work. Number and author are named by
 * shared constants, because the form declaration refers to them again outside the tab.
 */
#include "consents.h"

#include "data/dictionary/dictionary.h"
#include "data/program/globals.h"
#include "windows/update_form.h"

namespace kalvion::consents {

namespace {

// These constants are built during program start-up, so updateGGPrivola must not be called from
// the initialiser of a static object in another source file, where they may still be empty.
const QString Number = QStringLiteral("GGPRI:BROJPRI");
const QString Author = QStringLiteral("GGPRI:UPISAO");

// The width becomes part of the picture: 200 gives "s200". Each entry made here is also marked
// viewReadOnly, so callers add only their hints.
FormItem textEntry(const QString& field, int width)
{
    return entry(field, QStringLiteral("s%1").arg(width)).viewReadOnly();
}

} // namespace

FormDecl updateGGPrivola()
{
    FormDecl d;
    d.procedure = QStringLiteral("UpdateGGPrivola");
    d.table = TableId::GGPrivola;
    d.designedCaption = QStringLiteral("Privola osobe");
    d.insertCaption = QStringLiteral("Dodavanje privole");
    d.changeCaption = QStringLiteral("Promjena privole");
    d.icon = QStringLiteral("svrhdoz.ico");

    FormTab tab;
    tab.caption = QStringLiteral("Podaci");
    // The two number entries with a lookup name both the list to choose from and the key by which
    // the related name is found: BROJZB goes through KBROJZB to show NAZIV of the collection,
    // BROJPR does the same for the process. The status choices come from valueList, not from the
    // table behind the list's status column, so a new status code has to be added in both.
    tab.items = {
        entry(Number, QStringLiteral("n13")).greyNumber().viewReadOnly(),
        textEntry(QStringLiteral("GGPRI:NAZIV"), 200)
            .hint(QStringLiteral("(glavna svrha privole u par riječi, npr. "))
            .hint(QStringLiteral("\"Podaci klijenta za slanje newslettera\")")),
        textEntry(QStringLiteral("GGPRI:PREZIMEIME"), 50)
            .hint(QStringLiteral("(osoba čije podatke želimo obrađivati)")),
        textEntry(QStringLiteral("GGPRI:PREBIVALISTE"), 100).hint(QStringLiteral("(prebivalište te osobe) ")),
        textBox(QStringLiteral("GGPRI:OSOBNIPODACI"))
            .hint(QStringLiteral(
                "(koje osobne podatke ćete uzeti od osobe, npr. ime, prezime, adresu, e-mail...)")),
        textBox(QStringLiteral("GGPRI:SVRHA"))
            .hint(
                QStringLiteral("(opišite u koju svrhu uzimate podatke, za što vam trebaju? što ćete raditi s "
                               "njima?)")),
        textEntry(QStringLiteral("GGPRI:ROKCUVANJA"), 100)
            .hint(QStringLiteral("(kako dugo ćete koristiti podatke? kako dugo ćete ih čuvati?))")),
        entry(QStringLiteral("GGPRI:BROJZB"), QStringLiteral("n13"))
            .lookup(QStringLiteral("BrowseGGZbirka"), GGZB::KBROJZB, GGZB::BROJZB.index)
            .shows(GGZB::KBROJZB, GGZB::NAZIV.index)
            .hint(QStringLiteral("(u kojoj vašoj zbirci će biti podaci)"))
            .viewReadOnly(),
        entry(QStringLiteral("GGPRI:BROJPR"), QStringLiteral("n13"))
            .lookup(QStringLiteral("BrowseGGProces"), GGPR::KBROJPR, GGPR::BROJPR.index)
            .shows(GGPR::KBROJPR, GGPR::NAZIV.index)
            .hint(QStringLiteral("(koji proces će ih obrađivati)"))
            .viewReadOnly(),
        textBox(QStringLiteral("GGPRI:NAPOMENAISP"))
            .hint(
                QStringLiteral("(napomena ispitanika vezano uz podatke ili privolu. Ako nešto posebno traži, "
                               "zabranjuje...)")),
        radioGroup(QStringLiteral("GGPRI:STATUSPRI"), QStringLiteral("Status privole "),
                   valueList(GGPRI::STATUSPRI).items),
        entry(QStringLiteral("GGPRI:DATUM"), QStringLiteral("d17"))
            .withTip(QStringLiteral("Datum dokumenta"))
            .viewReadOnly(),
        authorEntry(Author).withTip(QStringLiteral("Šifra radnika")),
    };
    // The tab is copied into d.tabs, not moved, because the loop below still reads tab.items;
    // moving it could leave the history empty.
    d.tabs = {tab};

    // Every field of the record takes part in the field history.
    for (const FormItem& item : std::as_const(tab.items))
        if (!item.field.isEmpty())
            d.history.append(item.field);

    d.numberField = Number;
    d.lastNumber = &ZadnjiBrojPRI;
    d.authorField = Author;
    d.designedSize = QSize(460, 380);
    return d;
}

} // namespace kalvion::consents

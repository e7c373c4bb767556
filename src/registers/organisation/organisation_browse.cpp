/*
 * Declares the browse for the organisation's own record and the three documents printed from it.
 * The print buttons first put an organisation name into the program-wide IspisNazivPOD, from the
 * first stored record or from the highlighted row. The insert button is managed at run time: it is
 * visible only while the list has no rows, so the register can create the record but not add a
 * second one. Changing the record goes through updateGGPoduzece().
 */
#include "organisation.h"

#include "data/program/globals.h"
#include "data/records/table_manager.h"
#include "windows/browse_buttons.h"
#include "windows/browse_window.h"
#include "windows/record_list.h"

#include <QPushButton>

namespace kalvion::organisation {

namespace {

QStringList helpText()
{
    return {
        QStringLiteral("PODACI O ORGANIZACIJI: "),
        QStringLiteral("|U popisu mora biti vaša organizacija s početnim podacima."),
        QStringLiteral("|Tipkom \"Upiši / promijeni osnovne podatke\" otvarate prozor u kojem te podatke "
                       "upisujete i ispravljate."),
        QStringLiteral("|Kad su svi podaci upisani, dokumenti koje ispisujete tipkama ispod popisa (izjava o "
                       "zaštiti osobnih podataka, odluka o imenovanju službenika za zaštitu podataka i aneks "
                       "ugovora za službenika) prvi su dokumenti GDPR dokumentacije vaše organizacije."),
    };
}

// The highlighted organisation's name for the document about to start (empty on an empty list).
void setNameOfHighlighted(BrowseWindow& w)
{
    const std::optional<Record> r = w.highlighted();
    IspisNazivPOD.set(r ? r->get(GGPOD::NAZIV) : QString());
}

} // namespace

// Reading moves the table's single record buffer, so its contents are copied first and put back at
// the end. The read position is not put back: a caller in the middle of its own loop over the
// table has to position it again.
QString firstOrganisationName(TableManager& table)
{
    const Record kept = table.record();
    table.setPositionToStart();
    // A failed or empty read gives an empty name. The name has to be copied out before the next
    // line overwrites the buffer.
    const QString name = ok(table.next()) ? table.record().get(GGPOD::NAZIV) : QString();
    table.record() = kept;
    return name;
}

BrowseDecl browseGGPoduzece()
{
    BrowseDecl d;
    d.procedure = QStringLiteral("BrowseGGPoduzece");
    d.title = QStringLiteral("Pregled podataka organizacije");
    d.icon = QStringLiteral("partner.ico");
    d.table = TableId::GGPoduzece;
    d.columnFormat = QStringLiteral(
        "108L(1)|M~Naziv subjekta~C(0)@s200@90L(1)|M~Ulica i kućni "
        "broj~C(0)@s50@67L(1)|M~Mjesto~C(0)@s50@22C|M~"
        "Pošta~@s5@68L(1)|M~Pošta naziv~C(0)@s50@53L(1)|M~OIB~C(0)@s13@61L(1)|M~Ovlaštena osoba~C(0)@s40@");
    d.columns = {
        ColumnBinding::of(GGPOD::NAZIV),      ColumnBinding::of(GGPOD::ULICAKBR),
        ColumnBinding::of(GGPOD::MJESTO),     ColumnBinding::of(GGPOD::POSTABROJ),
        ColumnBinding::of(GGPOD::POSTANAZIV), ColumnBinding::of(GGPOD::OIB),
        ColumnBinding::of(GGPOD::OVLASTENIK),
    };
    d.tabs = {TabDecl{QStringLiteral("Podaci"), GGPOD::KOIB, LocatorDecl::hidden(GGPOD::OIB.index), {}, {}}};
    d.help = helpText();

    // The first run creates the record. Should it be missing while someone can log in (the
    // first run never opens then), the register offers to add it, and only while it is missing.
    d.insert = StdButton{true, QStringLiteral("Upiši organizaciju"), QStringLiteral("Insert a Record")};
    // Runs once the browse exists, because the button and the list model are not available while
    // the declaration is being built.
    d.opened = [](BrowseWindow& w) {
        QPushButton* insert = w.button(QStringLiteral("insert"));
        if (!insert)
            return;
        // Captures the browse by reference and the button by pointer. The button is the context
        // object of the connections below, so Qt drops them when it is destroyed and the lambda is
        // not called for a dead button.
        const auto update = [&w, insert] { insert->setHidden(w.rowCount() > 0); };
        // The signals report only later changes, so the state at opening has to be set by hand.
        update();
        // A refill may arrive as a reset, as inserted rows or as a layout change, so all three are
        // followed. Adding the first organisation therefore hides the button without reopening the
        // browse.
        if (QAbstractItemModel* model = w.list()->model()) {
            QObject::connect(model, &QAbstractItemModel::modelReset, insert, update);
            QObject::connect(model, &QAbstractItemModel::rowsInserted, insert, update);
            QObject::connect(model, &QAbstractItemModel::layoutChanged, insert, update);
        }
    };
    // With deletion off, the list cannot go from one record to none by way of this window.
    d.remove.present = false;
    d.select.present = false;
    d.change = StdButton{true, QStringLiteral("Upiši / promijeni osnovne podatke"),
                         QStringLiteral("Change the Record")};

    // The declaration takes the first organisation in stored order whatever is highlighted, while
    // the decision and the annex take the highlighted row.
    d.buttons = {
        printButton(QStringLiteral("Ispis deklaracije o zaštiti"), QStringLiteral("printDeclaration"),
                    QStringLiteral("IspisDeklaracije"),
                    [](BrowseWindow& w) { IspisNazivPOD.set(firstOrganisationName(w.table())); }),
        printButton(QStringLiteral("Ispis odluke o imenovanju službenika "), QStringLiteral("printDecision"),
                    QStringLiteral("IspisOdluke"), &setNameOfHighlighted),
        printButton(QStringLiteral("Ispis aneksa ugovora za službenika "), QStringLiteral("printAnnex"),
                    QStringLiteral("IspisUgovora"), &setNameOfHighlighted),
    };

    // Handed over as a function, not a finished declaration, so nothing of the form is built here.
    d.form = &updateGGPoduzece;
    d.designedSize = QSize(500, 180);
    return d;
}

} // namespace kalvion::organisation

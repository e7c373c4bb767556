/*
 * Builds the declaration of the form on which a single step of a process is added, changed or
 * deleted. The steps tab asks for it with the number of the process it lists and hands the result
 * to UpdateForm::open. For a new step the tab must first store the highest step number and ordinal
 * in ZadnjiBrojKO and ZadnjiRbrKO, because the proposed values are derived from those globals.
 */
#include "processes.h"

#include "data/dictionary/code_wordings.h"
#include "data/program/globals.h"
#include "windows/update_form.h"

namespace kalvion::processes {

FormDecl updateGGKorak(quint32 process)
{
    FormDecl d;
    d.procedure = QStringLiteral("UpdateGGKorak");
    d.table = TableId::GGKorak;
    d.designedCaption = QStringLiteral("Korak");
    d.insertCaption = QStringLiteral("Dodavanje koraka");
    d.changeCaption = QStringLiteral("Promjena koraka");
    d.icon = QStringLiteral("meduskl.ico");

    FormTab tab;
    tab.caption = QStringLiteral("Podaci");
    tab.items = {
        entry(QStringLiteral("GGKO:BROJPR"), QStringLiteral("n13")).greyNumber().viewReadOnly(),
        entry(QStringLiteral("GGKO:BROJKO"), QStringLiteral("n13")).greyNumber().viewReadOnly(),
        entry(QStringLiteral("GGKO:RBR"), QStringLiteral("n6~.~")).viewReadOnly(),
        radioGroup(QStringLiteral("GGKO:STATUSGDPR"), QStringLiteral("Usklađenost GDPR"),
                   wordings::stepComplianceForm())
            .inColumn(1),
        entry(QStringLiteral("GGKO:NAZIV"), QStringLiteral("s100")).viewReadOnly(),
        entry(QStringLiteral("GGKO:OPIS"), QStringLiteral("s250")).viewReadOnly(),
        entry(QStringLiteral("GGKO:IZVRSITELJ"), QStringLiteral("s250")).viewReadOnly(),
        textBox(QStringLiteral("GGKO:PRIJEDLOZI"))
            .hint(QStringLiteral(
                "(da li bi se korak mogao bolje uskladiti sa GDPR-om, ili bolje zaštititi podatke?)")),
        textBox(QStringLiteral("GGKO:SMJERNICE"))
            .hint(QStringLiteral("(procedura koje se treba pridržavati kod obavljanja ovog koraka)")),
    };
    d.tabs = {tab};

    // Every field of the table goes into the history list by index, whether or not it has a
    // control on the tab.
    for (int i = 0; i < GGKO::idx::FieldCount_; ++i)
        d.history.append(tableDef(TableId::GGKorak).qualifiedField(i));
    d.numberField = QStringLiteral("GGKO:BROJKO");
    d.lastNumber = &ZadnjiBrojKO;
    d.designedSize = QSize(440, 260);

    // A new step belongs to the process the process form shows and follows its last step.
    d.opened = [process](UpdateForm& form) {
        // A step opened for change or deletion keeps its own process and ordinal.
        if (form.mode() != RequestMode::Insert)
            return;
        form.setValue(QStringLiteral("GGKO:BROJPR"), process);
        // The stored ordinal is 0 for a process without steps, so its first step gets 1; after 4
        // the next gets 5.
        form.setValue(QStringLiteral("GGKO:RBR"), int(ZadnjiRbrKO.load()) + 1);
    };
    return d;
}

} // namespace kalvion::processes

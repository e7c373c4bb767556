// "Kopiraj ugovor": a new contract from an existing one, numbered and stored in one transaction.
#include "contracts.h"

#include "data/messages/messages.h"
#include "data/records/context.h"
#include "data/records/table_manager.h"

namespace kalvion::contracts {

NumberedCopy contractCopy(quint32 author, qint32 today)
{
    NumberedCopy c;
    c.numberKey = GGUGO::KBROJUGO;
    c.ceiling = 99999;
    // Both values are captured by copy, so the reset can run after contractCopy has returned.
    c.reset = [author, today](Record& r, quint32) {
        r.set(GGUGO::DATUM, today);
        r.set(GGUGO::UPISAO, author);
        r.set(GGUGO::VRSTA, 1);
        r.set(GGUGO::STATUSUGO, 10);
    };
    return c;
}

quint32 copyContract(DataContext& context, quint32 source, quint32 author, qint32 today)
{
    TableManager& table = context.table(TableId::GGUgovor);
    // A table that fails to open ends the call here, before anything is numbered, and needs no
    // close.
    if (!ok(table.open()))
        return 0;
    const CopyResult result = storeNumberedCopy(table, contractCopy(author, today), source);
    // A missing source does not return early: the table still has to be closed below.
    if (result.sourceMissing)
        context.messages().notice(MissingContract.arg(source));
    table.close();
    return result.number;
}

} // namespace kalvion::contracts

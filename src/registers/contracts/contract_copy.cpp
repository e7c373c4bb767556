// "Kopiraj ugovor": a new contract from an existing one, numbered and stored in one transaction.
#include "contracts.h"

#include "data/context.h"
#include "data/table_manager.h"

namespace kalvion::contracts {

namespace {

constexpr quint32 Ceiling = 99999;
const QString Label = QStringLiteral("GGUgovor");

} // namespace

quint32 copyContract(DataContext& context, quint32 source, quint32 author, qint32 today)
{
    TableManager& table = context.table(TableId::GGUgovor);
    if (!ok(table.open()))
        return 0;
    quint32 stored = 0;
    {
        // The write lock is held from the numbering to the insert: another program copying at
        // the same moment waits, and then finds this copy's number taken.
        Transaction tx(context);
        if (!tx.begun()) {
            tx.report(Label);
        } else {
            table.record().clear();
            table.record().set(GGUGO::BROJUGO, source);
            const quint32 last = table.highestBelow(GGUGO::KBROJUGO, Ceiling);
            const Outcome found = table.fetch(GGUGO::KBROJUGO);
            if (ok(found)) {
                Record& r = table.record();
                r.set(GGUGO::BROJUGO, last + 1);
                r.set(GGUGO::DATUM, today);
                r.set(GGUGO::UPISAO, author);
                r.set(GGUGO::VRSTA, 1);
                r.set(GGUGO::STATUSUGO, 10);
                if (ok(table.insert())) {
                    if (tx.commit())
                        stored = last + 1;
                    else
                        tx.report(Label);
                }
            } else if (found == Outcome::NotFound) {
                context.messages().notice(
                    QStringLiteral("Ugovor %1 više ne postoji, pa se ne može kopirati.").arg(source));
            }
        }
    }
    table.close();
    return stored;
}

} // namespace kalvion::contracts

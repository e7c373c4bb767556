/*
 * Turns a table's id into its user-facing wording through a fixed map, falling back to the label
 * declared in the dictionary.
 */
#include "register_names.h"

#include "dictionary.h"

#include <QHash>

namespace kalvion {

QString registerName(TableId table)
{
    // Built once, on the first call. GGProcjena and GGPURizik share one text, so a name can't be
    // turned back into a single table.
    static const QHash<TableId, QString> names{
        {TableId::GGPoduzece, QStringLiteral("Temeljni dokumenti")},
        {TableId::GGRadnik, QStringLiteral("Zaposlenici")},
        {TableId::GGZbirka, QStringLiteral("Zbirke osobnih podataka")},
        {TableId::GGRizik, QStringLiteral("Procjena rizika")},
        {TableId::GGProces, QStringLiteral("Procesi obrade")},
        {TableId::GGKorak, QStringLiteral("Koraci procesa")},
        {TableId::GGPrivola, QStringLiteral("Privole")},
        {TableId::GGZahtjev, QStringLiteral("Zahtjevi")},
        {TableId::GGUgovor, QStringLiteral("Ugovori")},
        {TableId::GGIncident, QStringLiteral("Incidenti")},
        {TableId::GGLog, QStringLiteral("Dnevnik aktivnosti")},
        // An assessment's risks are kept inside the assessment form.
        {TableId::GGProcjena, QStringLiteral("Procjene učinka")},
        {TableId::GGPURizik, QStringLiteral("Procjene učinka")},
    };
    // A table added to TableId but not here still gets a non-empty name, its label.
    const auto it = names.constFind(table);
    return it != names.constEnd() ? *it : tableDef(table).label;
}

} // namespace kalvion

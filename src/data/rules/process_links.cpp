/*
 * Finds the collections a process touches by way of the risks and consents that name both.
 * collectionsOfProcess() gathers the numbers from the two tables into one set, sorts them and
 * looks up each name. The table managers' current records serve as search key and as target of the
 * reads, so they are saved first and put back afterwards.
 */
#include "process_links.h"

#include "../records/context.h"

#include <QSet>
#include <algorithm>

namespace kalvion::links {

std::optional<std::pair<quint32, quint32>> collectionAndProcess(const Record& r)
{
    quint32 collection = 0;
    quint32 process = 0;
    if (r.tableId() == TableId::GGRizik) {
        collection = r.get(GGR::BROJZB);
        process = r.get(GGR::BROJPR);
    } else if (r.tableId() == TableId::GGPrivola) {
        collection = r.get(GGPRI::BROJZB);
        process = r.get(GGPRI::BROJPR);
    }
    // Records of other tables leave both numbers at 0 and end here too.
    if (collection == 0 || process == 0)
        return std::nullopt;
    return std::make_pair(collection, process);
}

namespace {

// Every record of `table` whose process field (the first component of `key`) is `process`.
bool readOfProcess(TableManager& t, KeyRef key, int processField, quint32 process, QSet<quint32>& collections)
{
    const Record kept = t.record();
    t.record().clear();
    t.record().setNumber(processField, process);
    t.setPosition(key);
    Outcome o = Outcome::Done;
    while ((o = t.next()) == Outcome::Done) {
        // The key runs by process, so the first record of another process ends the walk. The
        // outcome is then still Done, while running off the end gives NotFound; both count as
        // success below.
        if (quint32(t.record().number(processField)) != process)
            break;
        if (const auto tie = collectionAndProcess(t.record()))
            collections.insert(tie->first);
    }
    t.record() = kept;
    return o == Outcome::Done || o == Outcome::NotFound;
}

} // namespace

QList<Collection> collectionsOfProcess(DataContext& context, quint32 process, bool* failed)
{
    QList<Collection> out;
    if (failed)
        *failed = false;
    if (process == 0)
        return out;
    QSet<quint32> numbers;
    // If reading the risks fails, the consents are not read; the numbers found so far are still
    // looked up and returned.
    const bool read =
        readOfProcess(context.table(TableId::GGRizik), GGR::KBROJPR, GGR::BROJPR.index, process, numbers) &&
        readOfProcess(context.table(TableId::GGPrivola), GGPRI::KBROJPR, GGPRI::BROJPR.index, process, numbers);
    // The set removes duplicates but has no order of its own.
    QList<quint32> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end());
    TableManager& zb = context.table(TableId::GGZbirka);
    const Record kept = zb.record();
    bool ok = read;
    for (quint32 n : sorted) {
        zb.record().clear();
        zb.record().set(GGZB::BROJZB, n);
        const Outcome o = zb.fetch(GGZB::KBROJZB);
        ok = ok && (o == Outcome::Done || o == Outcome::NotFound);
        // A collection that no longer exists stays in the list with an empty name and is not a
        // failure.
        out.append({n, o == Outcome::Done ? zb.record().get(GGZB::NAZIV) : QString()});
    }
    zb.record() = kept;
    if (failed)
        *failed = !ok;
    return out;
}

} // namespace kalvion::links

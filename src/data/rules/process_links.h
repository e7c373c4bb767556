// How a process is tied to the collections it touches: through a risk or a consent that names
// both. The record of processing activities (export), the impact assessment's description of the
// processing (form and document) all follow this one rule.
#pragma once

#include "../records/record.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace kalvion {

class DataContext;

namespace links {

// (collection, process) of a GGRizik or GGPrivola record that names both; nullopt otherwise.
std::optional<std::pair<quint32, quint32>> collectionAndProcess(const Record& riskOrConsent);

struct Collection
{
    quint32 number = 0;
    QString name; // GGZB:NAZIV; empty when the collection is gone
};

// The collections tied to `process`, by number, each once. Reads GGRizik and GGPrivola by their
// process keys and GGZbirka by number; the three must be open in `context`. `failed` is set when
// a read failed (already reported).
QList<Collection> collectionsOfProcess(DataContext& context, quint32 process, bool* failed = nullptr);

} // namespace links
} // namespace kalvion

/*
 * Gives the hooks of a run their record lookups and turns a record into named values for printing.
 * Lookups go through the table's single buffer and return a reference to it, so a second fetch
 * from the same table replaces the first result. recordValues() makes copies that outlast this.
 */
#include "document.h"

#include "data/dictionary/dictionary.h"
#include "data/values/text.h"

namespace kalvion {

DocumentRun::DocumentRun(const DocumentInfo& info, DataContext& context, const QVariantHash& captured)
    : m_info(info), m_context(context), m_captured(captured)
{
}

DocumentRun::~DocumentRun() = default;

const Record& DocumentRun::fetchOrEmpty(KeyRef key, const std::function<void(Record&)>& setKey)
{
    TableManager& table = m_context.table(key.table);
    Record& record = table.record();
    record.clear();
    setKey(record);
    // A failed fetch would leave the key just set in the buffer, and it would print as if found.
    if (!ok(table.fetch(key)))
        record.clear();
    return record;
}

const Record& DocumentRun::fetchByNumber(KeyRef key, qint64 number)
{
    // Sets only the key's first component, so the key must consist of one number field.
    const int field = keyDef(key).components.value(0);
    return fetchOrEmpty(key, [field, number](Record& r) { r.setNumber(field, number); });
}

const Record& DocumentRun::fetchOwnOrganisation()
{
    const QString oib = text::rtrim(text(QStringLiteral("AKTIVNIOIB")));
    // The lambda may hold oib by reference because it is called before this function returns.
    return fetchOrEmpty(GGPOD::KOIB, [&oib](Record& r) { r.set(GGPOD::OIB, oib); });
}

QVariantHash recordValues(const Record& record)
{
    QVariantHash values;
    const TableDef& def = record.table();
    values.reserve(def.fields.size());
    for (int i = 0; i < def.fields.size(); ++i)
        values.insert(def.qualifiedField(i), record.value(i));
    return values;
}

} // namespace kalvion

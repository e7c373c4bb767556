// Field history of the forms (Ctrl+H): per form procedure, the last record the form stored
// successfully in this register window; empty until the first successful save.
#pragma once

#include "data/records/record.h"

#include <QHash>
#include <QString>
#include <optional>

namespace kalvion {

class FieldHistory
{
public:
    void remember(const QString& formProcedure, const Record& record) { m_last.insert(formProcedure, record); }
    std::optional<Record> last(const QString& formProcedure) const
    {
        const auto it = m_last.constFind(formProcedure);
        if (it == m_last.constEnd())
            return std::nullopt;
        return *it;
    }
    void clear() { m_last.clear(); }

private:
    QHash<QString, Record> m_last;
};

} // namespace kalvion

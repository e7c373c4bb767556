// The register list's locators: the incremental search text ("Traži :"), the digit
// step and the first-letter step, each landing on a row by the key's order.
#include "record_list.h"

#include "data/dictionary/dictionary.h"

#include <limits>

namespace kalvion {

namespace {

bool isNumberField(const TableManager& t, int field)
{
    return field >= 0 && field < t.def().fields.size() && !t.def().fields[field].isText();
}

} // namespace

void RecordList::locateRow(int row)
{
    // A row found by a locator comes to the top of the screen when it is off it.
    row = qMin(row, rows() - 1);
    if (row >= 0 && (row < m_offset || row >= m_offset + visibleRows()))
        m_offset = qBound(0, row, qMax(0, rows() - visibleRows()));
    highlightRow(row);
}

void RecordList::clearSearch()
{
    if (m_search.isEmpty())
        return;
    m_search.clear();
    emit searchTextChanged(m_search);
}

void RecordList::locate(const QString& typed)
{
    if (typed.isEmpty())
        return;
    switch (m_locator.kind) {
    case LocatorDecl::Kind::None:
        return;
    case LocatorDecl::Kind::Incremental: {
        QString add = typed;
        if (isNumberField(m_table, m_locator.field)) {
            add.removeIf([](QChar c) { return !c.isDigit() || c.unicode() > 0x7f; });
            if (m_search.size() + add.size() > 10)
                add.truncate(qMax(0, 10 - int(m_search.size())));
        }
        if (add.isEmpty())
            return;
        m_search += add;
        emit searchTextChanged(m_search);
        locateIncremental();
        return;
    }
    case LocatorDecl::Kind::DigitStep:
        for (QChar c : typed)
            if (c.isDigit() && c.unicode() < 0x80)
                locateDigitStep(c.digitValue());
        return;
    case LocatorDecl::Kind::StartsWith:
        for (QChar c : typed)
            locateStartsWith(c);
        return;
    }
}

namespace {

// A record holding the range and one located value; the other key components are empty.
Record locatorRecord(const RecordListModel& m, TableId table, int field, const QVariant& value)
{
    Record r(table);
    r.clear();
    const KeyDef& k = keyDef(m.key());
    for (int i = 0; i < m.range().size() && i < k.components.size(); ++i)
        r.setNumber(k.components[i], m.range()[i]);
    if (field >= 0)
        r.setValue(field, value);
    return r;
}

} // namespace

void RecordList::locateIncremental()
{
    const QVariant v = isNumberField(m_table, m_locator.field) ? QVariant(m_search.isEmpty() ? 0 : m_search.toLongLong())
                                                               : QVariant(m_search);
    const Record r = locatorRecord(*m_model, m_table.id(), m_locator.field, v);
    const int row = m_model->rowOf(r);
    m_model->readFrom(row, r);
    locateRow(row);
}

void RecordList::locateDigitStep(int digit)
{
    const Record r = locatorRecord(*m_model, m_table.id(), m_locator.field, qint64(digit));
    const int row = m_model->rowOf(r);
    m_model->readFrom(row, r);
    locateRow(row);
}

void RecordList::locateStartsWith(QChar c)
{
    const int n = rows();
    if (n == 0 || m_locator.field < 0)
        return;
    const int field = m_locator.field;
    if (isNumberField(m_table, field)) {
        if (!c.isDigit() || c.unicode() > 0x7f)
            return;
        const qint64 d = c.digitValue();
        const std::optional<Record> current = highlighted();
        // The numbers that start with d lie in the ranges d, d0..d9, d00..d99, ...: take the
        // first row above `after` in any of them.
        auto findAfter = [&](qint64 after) -> int {
            int best = -1;
            qint64 p = 1;
            for (int k = 0; k < 11; ++k, p *= 10) {
                const qint64 lo = d * p;
                const qint64 hi = (d + 1) * p - 1;
                if (lo > std::numeric_limits<quint32>::max())
                    break;
                if (d == 0 && k > 0)
                    break;
                const qint64 start = qMax(lo, after + 1);
                if (start > hi)
                    continue;
                const int row = m_model->rowOf(locatorRecord(*m_model, m_table.id(), field, start));
                if (row >= n)
                    continue;
                const auto rec = m_model->recordAt(row);
                if (rec && rec->number(field) <= hi && (best < 0 || row < best))
                    best = row;
            }
            return best;
        };
        int row = findAfter(current ? current->number(field) : -1);
        if (row < 0)
            row = findAfter(-1);
        if (row >= 0)
            highlightRow(row);
        return;
    }
    // Text: the next row starting with c, else the first one.
    auto startsWith = [&](int row) {
        const auto rec = m_model->recordAt(row);
        return rec && rec->text(field).startsWith(c, Qt::CaseInsensitive);
    };
    const int cur = highlightedRow();
    if (cur >= 0 && cur + 1 < n && startsWith(cur) && startsWith(cur + 1)) {
        highlightRow(cur + 1);
        return;
    }
    const int first = m_model->rowOf(locatorRecord(*m_model, m_table.id(), field, QString(c)));
    if (first < n && startsWith(first) && first != cur)
        highlightRow(first);
    else if (first < n && startsWith(first) && cur + 1 < n && startsWith(cur + 1))
        highlightRow(cur + 1);
}

void RecordList::keyboardSearch(const QString&)
{
    // Typing goes to the register's locators only.
}

} // namespace kalvion

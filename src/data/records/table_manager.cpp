/*
 * Counts how often a table is open and drops its cached reading state when the count returns to
 * zero. Opening and closing also move the counts of the related tables, so the calls must be
 * paired.
 */
#include "table_manager.h"

#include "context.h"
#include "relation_manager.h"
#include "../store/statements.h"
#include "table_state.h"

namespace kalvion {

TableManager::TableManager(DataContext& context, TableId table)
    : m_context(context), m_table(table), m_record(table), m_state(std::make_unique<State>(table))
{
}

TableManager::~TableManager() = default;

store::Statements& TableManager::statements()
{
    return m_state->statements;
}

// ---------------------------------------------------------------------------------------------
// Open and close

Outcome TableManager::open()
{
    if (m_openCount == 0) {
        const Outcome o = m_context.connect(def().label);
        if (o != Outcome::Done)
            return o;
    }
    // Reached only once connected, so a failed open() leaves the counts unchanged and needs no
    // close().
    ++m_openCount;
    // Raised directly, since open() would go on to each related table's own relations.
    for (TableId related : RelationManager(*this).relatedTables())
        ++m_context.table(related).m_openCount;
    return Outcome::Done;
}

void TableManager::close()
{
    if (m_openCount == 0)
        return;
    --m_openCount;
    for (TableId related : RelationManager(*this).relatedTables()) {
        TableManager& t = m_context.table(related);
        // A table opened once itself and once through this one goes from 2 to 1 and keeps its
        // reads.
        if (t.m_openCount > 0 && --t.m_openCount == 0)
            t.forgetReads();
    }
    if (m_openCount == 0)
        forgetReads();
}

void TableManager::forgetReads()
{
    m_state->resetReading();
    m_state->anchors.clear();
    m_state->samples.clear();
    m_state->counts.clear();
    m_state->position = {};
    m_state->lastRow = Record(m_table);
}

bool TableManager::requireOpen()
{
    if (m_openCount > 0 && m_context.isConnected())
        return true;
    MessageArgs a;
    a.file = def().label;
    m_context.messages().raise(42, a);
    return false;
}

void TableManager::prime()
{
    // Also forgets the stored identity, so reread() then gives NotFound.
    m_record.clear();
    for (const InitialValue& v : def().initialValues)
        m_record.setNumber(v.field, v.value);
}

} // namespace kalvion

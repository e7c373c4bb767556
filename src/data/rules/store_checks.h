// src/data/rules: the rules of the data. What every store answers to before it commits
// (store_checks.h: the administrator rule, the activity log), the legal deadlines and the
// overview of obligations, the risk matrix, impact assessments, how a process ties to its
// collections. Each rule in one place, with no widgets.
//
// What every store of a record through a table manager answers to before it commits, inside the
// store's own transaction: the administrator rule (administrator_rule.h), then the activity log
// (activity_log.h), whose record commits or rolls back with the change. The table manager takes
// one at the start of each insert, change and delete and asks it just before the commit.
#pragma once

#include "../records/record.h"
#include "administrator_rule.h"

#include <optional>

namespace kalvion {

class TableManager;

using StoreKind = AdministratorGuard::StoreKind;

class StoreChecks
{
public:
    // Taken inside the store's transaction, before anything is written: a change or a delete
    // reads the stored record here, for the log's description.
    StoreChecks(TableManager& table, StoreKind kind);
    // Done when the store may commit; Refused (reported) when a rule refuses it or its log
    // record cannot be written.
    Outcome beforeCommit();
    // The stored record a change or a delete replaces (nullptr for an insert, or when it is gone).
    const Record* stored() const { return m_stored ? &*m_stored : nullptr; }

private:
    TableManager& m_table;
    StoreKind m_kind;
    AdministratorGuard m_administrators;
    std::optional<Record> m_stored;
    bool m_readFailed = false;
};

} // namespace kalvion

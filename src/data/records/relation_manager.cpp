/*
 * Applies a table's relations to its children, one statement per relation, each run through the
 * child's own table manager. On a change, cascade() gets the stored and the new number before the
 * parent row is updated. On a delete, restrict() runs first and removeParts() follows only if no
 * child blocked. All three stop at the first failure after raising a message; children already
 * written by then are undone only by the caller's transaction, which these functions neither begin
 * nor commit.
 */
#include "relation_manager.h"

#include "../activity/activity_acts.h"
#include "../dictionary/register_names.h"
#include "../store/statements.h"
#include "context.h"
#include "table_manager.h"

namespace kalvion {

using store::Statement;

RelationManager::RelationManager(TableManager& table)
    : m_table(table), m_children(kalvion::childRelations(table.id()))
{
}

QList<TableId> RelationManager::relatedTables() const
{
    return kalvion::relatedTables(m_table.id());
}

// The first relation answers for all of them, so every relation of one parent has to name the same
// parentField. For a table without children, remove() hands the -1 on to readStored().
int RelationManager::numberField() const
{
    return m_children.isEmpty() ? -1 : m_children.first().parentField;
}

Outcome RelationManager::cascade(qint64 ownRow, qint64 oldNumber, qint64 newNumber)
{
    DataContext& context = m_table.context();
    const TableDef& parent = m_table.def();
    const int number = numberField();
    if (number < 0 || oldNumber == newNumber)
        return Outcome::Done;

    // A table whose number key admits duplicates (two processes with one number): while another
    // record keeps the old number, the children stay with it.
    store::Query* other = m_table.statements().get(context, Statement::OtherParent, -1, 0,
                                                   [&] { return store::otherParentSql(parent, number); });
    if (!other) {
        context.messages().raise(28, context.lastError().args(parent.label));
        return Outcome::Refused;
    }
    bool shared = false;
    {
        store::QueryUse use(other);
        other->bind(0, oldNumber);
        // The parent row is updated only after this call and still holds oldNumber, so ownRow must
        // be left out or every number would look shared. With rows 5 and 9 both numbered 12 and
        // row 5 changing to 20, row 9 is found and the children keep 12.
        other->bind(1, ownRow);
        shared = other->step();
        // An error must not pass for "not shared": the children would be renumbered although
        // another record may still hold oldNumber.
        if (other->failed()) {
            context.setLastError(other->error());
            context.messages().raise(28, context.lastError().args(parent.label));
            return Outcome::Refused;
        }
    }
    if (shared)
        return Outcome::Done;

    for (const RelationDef& r : m_children) {
        TableManager& child = context.table(r.child);
        const TableDef& childDef = child.def();
        // childField is part of the lookup because one child table can be related through several
        // fields, each needing its own statement.
        store::Query* q = child.statements().get(context, Statement::ChildCascade, r.childField, 0, [&] {
            return store::childCascadeSql(childDef, r.childField);
        });
        // Without a statement done stays false, which skips the log entry and ends in the same
        // report as a failed update.
        bool done = q != nullptr;
        qint64 changed = 0;
        if (q) {
            store::QueryUse use(q);
            q->bind(0, newNumber);
            q->bind(1, oldNumber);
            done = q->run();
            if (!done)
                context.setLastError(q->error());
            changed = q->changes();
        }
        context.touch();
        // The children carried along are logged with the parent's change, in its transaction.
        if (done)
            done = activity::recordCascade(context, m_table.id(), r.child, r.childField, changed, oldNumber,
                                           newNumber);
        if (!done) {
            const store::StoreError& e = context.lastError();
            context.messages().raise(store::writeFailureMessage(e, 28), e.args(childDef.label));
            return Outcome::Refused;
        }
    }
    return Outcome::Done;
}

Outcome RelationManager::restrict(qint64 number)
{
    DataContext& context = m_table.context();
    for (const RelationDef& r : m_children) {
        // These children do not block the delete; removeParts() deletes them once this loop has
        // found no other holder.
        if (r.deleteCascades)
            continue;
        TableManager& child = context.table(r.child);
        const TableDef& childDef = child.def();
        store::Query* q = child.statements().get(context, Statement::ChildHas, r.childField, 0,
                                                 [&] { return store::childHasSql(childDef, r.childField); });
        if (!q) {
            context.messages().raise(13, context.lastError().args(m_table.def().label));
            return Outcome::Refused;
        }
        store::QueryUse use(q);
        q->bind(0, number);
        const bool held = q->step();
        // step() is false on an error as well as without a row; read as "no child", an error would
        // let a parent be deleted while children still hold its number.
        if (q->failed()) {
            context.setLastError(q->error());
            context.messages().raise(13, context.lastError().args(m_table.def().label));
            return Outcome::Refused;
        }
        if (held) {
            // The register as the user knows it, not the table's label.
            context.messages().raise(33, store::fileArgs(registerName(r.child)));
            return Outcome::Refused;
        }
    }
    return Outcome::Done;
}

// The children go by one statement per relation and not through their own remove(), so the
// relation rules of the child table are not applied here.
Outcome RelationManager::removeParts(qint64 number)
{
    DataContext& context = m_table.context();
    for (const RelationDef& r : m_children) {
        if (!r.deleteCascades)
            continue;
        TableManager& child = context.table(r.child);
        const TableDef& childDef = child.def();
        store::Query* q = child.statements().get(context, Statement::ChildDelete, r.childField, 0,
                                                 [&] { return store::childDeleteSql(childDef, r.childField); });
        bool done = q != nullptr;
        if (q) {
            store::QueryUse use(q);
            q->bind(0, number);
            done = q->run();
            if (!done)
                context.setLastError(q->error());
        }
        context.touch();
        if (!done) {
            const store::StoreError& e = context.lastError();
            context.messages().raise(store::writeFailureMessage(e, 13), e.args(childDef.label));
            return Outcome::Refused;
        }
    }
    return Outcome::Done;
}

} // namespace kalvion

// The relation rules of one table of a data context: which tables open with it, and the rules it
// applies as a parent (update cascade, delete restrict). The table manager calls it from open(),
// change() and remove(); its rule functions run inside the caller's transaction.
#pragma once

#include "../dictionary/dictionary.h"
#include "../dictionary/types.h"

#include <QList>

namespace kalvion {

class TableManager;

class RelationManager
{
public:
    explicit RelationManager(TableManager& table);

    // Tables opened together with this one: its parents (for lookups) and its children (for
    // the rules).
    QList<TableId> relatedTables() const;
    // Relations in which this table is the parent, in the declared order.
    const QList<RelationDef>& childRelations() const { return m_children; }
    bool isParent() const { return !m_children.isEmpty(); }
    // The parent's number field of the relations (-1 when the table is no parent).
    int numberField() const;

    // Update cascade: every child that holds `oldNumber` gets `newNumber`. When another record
    // of this table (other than `ownRow`) still holds `oldNumber`, the children stay with it and
    // nothing is changed. Failures are reported (Poruka28 naming the child table, Poruka24 when
    // the lock is held); the caller's transaction must then be rolled back.
    Outcome cascade(qint64 ownRow, qint64 oldNumber, qint64 newNumber);

    // Delete restrict: Poruka33 naming the first child table (in the declared order) that holds
    // `number`. Read failures give Poruka13. Children deleted with their parent do not count.
    Outcome restrict(qint64 number);
    // Deletes the children that go with their parent (RelationDef::deleteCascades) holding
    // `number`. Failures give Poruka13; the caller's transaction must then be rolled back.
    Outcome removeParts(qint64 number);

private:
    TableManager& m_table;
    QList<RelationDef> m_children;
};

} // namespace kalvion

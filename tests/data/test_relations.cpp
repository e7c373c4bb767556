// The relation rules: delete restrict and update cascade for every relation of the dictionary,
// all or nothing in one transaction; opening a table opens its related tables.
#include "store_fixture.h"

#include "data/activity/activity_log.h"

#include "data/records/context.h"
#include "data/dictionary/register_names.h"
#include "data/dictionary/dictionary.h"
#include "data/records/relation_manager.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace kalvion;
using namespace kalvion::test;

// QTest keeps the values of data columns as meta types. cascade_data() declares a TableId column
// and cascade() fetches it back, so the enum has to be known to that system.
Q_DECLARE_METATYPE(kalvion::TableId)

namespace {

// The number field of a table's first key (every parent's number, every child's own number).
int ownNumberField(TableId table)
{
    // Relies on the table having at least one key and that key at least one component, since
    // first() has no valid result on an empty list. fetchByNumber() searches through key 0, so it
    // depends on this choice of field.
    return tableDef(table).keys.first().components.first();
}

// Adds a record of `table` with its own number `number` and the given field values.
Outcome addRecord(DataContext& c, TableId table, qint64 number, const QList<QPair<int, qint64>>& values = {})
{
    // The own number is set first and the extra values after it, in list order, so a value given
    // for the number field itself would win. With number 1 and {{GGKO::idx::BROJPR, 3}} the result
    // is step 1 belonging to process 3.
    return add(c, table, [&](Record& r) {
        r.setNumber(ownNumberField(table), number);
        for (const auto& [field, value] : values)
            r.setNumber(field, value);
    });
}

// Reads the record of `table` whose own number is `number` into the table's buffer.
Outcome fetchByNumber(DataContext& c, TableId table, qint64 number)
{
    TableManager& t = c.table(table);
    // The buffer is primed before the key value goes in, and the fetch then searches by what the
    // buffer holds. KeyRef index 0 must stay the key that ownNumberField() reads, or the number
    // would be set in a field the search does not use.
    t.prime();
    t.record().setNumber(ownNumberField(table), number);
    return t.fetch(KeyRef{table, 0});
}

// Counts with plain SQL instead of a TableManager, so the result shows what is stored and leaves
// the table buffers under test alone. Table and column names come from the dictionary and the
// value is an integer, so nothing needs quoting.
qint64 countWhere(DataContext& c, TableId table, int field, qint64 value)
{
    const TableDef& t = tableDef(table);
    return sqlValue(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                           .arg(t.diskName, t.fields.at(field).name)
                           .arg(value))
        .toLongLong();
}

// The child's field is part of the name so that two relations between the same pair of tables
// would still give distinct test rows.
QString relationName(const RelationDef& r)
{
    return tableDef(r.parent).label + " -> " + tableDef(r.child).label + ":" +
           tableDef(r.child).fields.at(r.childField).name;
}

} // namespace

// Each test that needs a store builds its own StoreFixture, acts through TableManager and checks
// the result through the managers or with SQL. A refusal is checked twice, as an Outcome and as a
// message number: 33 when children block a delete, 28 when a write fails, 7 and 8 when another
// context has changed the record since it was read.
class TestRelations : public QObject
{
    Q_OBJECT

private slots:
    void restrict_data();
    void restrict();
    void restrictFollowsDeclaredOrder();
    void restrictUsesTheStoredNumber();
    void cascade_data();
    void cascade();
    void cascadeOfAnEmployeeThroughEveryUpisao();
    void failingCascadeChangesNothing();
    void cascadeOfAKilledClientLeavesNothing();
    void sharedProcessNumberKeepsItsChildren();
    void changeWithoutNewNumberTouchesNoChild();
    void cascadedChildIsChangedForOtherReaders();
    void removeChecksTheRecordChange();
    void openingOpensRelatedTables();
};

void TestRelations::restrict_data()
{
    // A row carries an index into relations(), not the definition, so restrict() must look it up
    // in the same list. Skipped relations leave gaps: if index 2 cascades its deletes, the rows go
    // from 1 to 3.
    QTest::addColumn<int>("relation");
    // Children deleted with their parent have their own test (test_impact_assessment).
    for (int i = 0; i < relations().size(); ++i)
        if (!relations().at(i).deleteCascades)
            QTest::newRow(qPrintable(relationName(relations().at(i)))) << i;
}

// Parent 7 has one child and parent 8 has none, so the same table shows both a refused and an
// accepted delete. Removing the child afterwards proves that it alone was holding parent 7.
void TestRelations::restrict()
{
    QFETCH(int, relation);
    const RelationDef& r = relations().at(relation);
    StoreFixture f;
    f.openAll();
    QCOMPARE(addRecord(f.context, r.parent, 7), Outcome::Done);
    QCOMPARE(addRecord(f.context, r.parent, 8), Outcome::Done);
    // Only the field of the relation under test is given a value, so the refusal can be traced to
    // this relation and not to another one of the same child.
    QCOMPARE(addRecord(f.context, r.child, 100, {{r.childField, 7}}), Outcome::Done);

    TableManager& parent = f.table(r.parent);
    // Taken after both adds: the refused delete must leave this count as it is, and the two
    // accepted ones must bring it to parents - 2.
    const qint64 parents = parent.count();
    QCOMPARE(fetchByNumber(f.context, r.parent, 7), Outcome::Done);
    QCOMPARE(parent.remove(), Outcome::Refused);
    // The whole list is compared, so this also proves that one refusal gives exactly one message.
    QCOMPARE(f.messages.numbers(), QList<int>{33});
    QCOMPARE(f.messages.last().title, QString("Povreda referencijalnog integriteta"));
    QCOMPARE(f.messages.last().text,
             QStringLiteral("Ovaj je zapis vezan na zapise registra %1. Stoga je njegovo brisanje zabranjeno.")
                 .arg(registerName(r.child)));
    QCOMPARE(parent.count(), parents);
    // A refused delete must leave the record in the buffer, so that the user still sees the record
    // the message speaks of.
    QCOMPARE(parent.record().number(r.parentField), 7);

    // A parent without children goes.
    f.messages.clear();
    // The messages were cleared above because the final check expects an empty list: none of the
    // deletes from here on may report anything.
    QCOMPARE(fetchByNumber(f.context, r.parent, 8), Outcome::Done);
    QCOMPARE(parent.remove(), Outcome::Done);
    // Once the child is gone, so can the parent.
    TableManager& child = f.table(r.child);
    child.prime();
    // The child is found by the parent number it holds, through the relation's own child key, and
    // not by its own number 100. This also exercises the key that the dictionary names for the
    // relation.
    child.record().setNumber(r.childField, 7);
    QCOMPARE(child.fetch(KeyRef{r.child, r.childKey}), Outcome::Done);
    QCOMPARE(child.remove(), Outcome::Done);
    QCOMPARE(fetchByNumber(f.context, r.parent, 7), Outcome::Done);
    QCOMPARE(parent.remove(), Outcome::Done);
    QCOMPARE(parent.count(), parents - 2);
    QVERIFY(f.messages.empty());
}

void TestRelations::restrictFollowsDeclaredOrder()
{
    StoreFixture f;
    f.openAll();
    QCOMPARE(addEmployee(f.context, 3, "Kovač Ivan"), Outcome::Done);
    // The process is added before the consent record and both point to employee 3, yet the message
    // must name Privole. The order of the relations decides which register is reported, not the
    // order in which the records were stored.
    QCOMPARE(addRecord(f.context, TableId::GGProces, 1, {{GGPR::idx::UPISAO, 3}}), Outcome::Done);
    QCOMPARE(addRecord(f.context, TableId::GGPrivola, 1, {{GGPRI::idx::UPISAO, 3}}), Outcome::Done);
    QCOMPARE(fetchByNumber(f.context, TableId::GGRadnik, 3), Outcome::Done);
    QCOMPARE(f.table(TableId::GGRadnik).remove(), Outcome::Refused);
    QVERIFY(f.messages.last().text.contains("registra Privole."));

    // A process with steps names the steps, as the user knows them.
    f.messages.clear();
    QCOMPARE(addRecord(f.context, TableId::GGKorak, 1, {{GGKO::idx::BROJPR, 1}}), Outcome::Done);
    QCOMPARE(fetchByNumber(f.context, TableId::GGProces, 1), Outcome::Done);
    QCOMPARE(f.table(TableId::GGProces).remove(), Outcome::Refused);
    QCOMPARE(f.messages.last().text,
             QString("Ovaj je zapis vezan na zapise registra Koraci procesa. Stoga je njegovo brisanje zabranjeno."));
}

void TestRelations::restrictUsesTheStoredNumber()
{
    // The user typed another number into the buffer before deleting: the stored one decides.
    StoreFixture f;
    f.openAll();
    QCOMPARE(addRecord(f.context, TableId::GGZbirka, 5), Outcome::Done);
    QCOMPARE(addRecord(f.context, TableId::GGRizik, 1, {{GGR::idx::BROJZB, 5}}), Outcome::Done);
    QCOMPARE(fetchByNumber(f.context, TableId::GGZbirka, 5), Outcome::Done);
    // No risk holds 6, so a check based on the buffer would find no children and delete the
    // record, leaving risk 1 pointing to a missing number 5.
    f.table(TableId::GGZbirka).record().set(GGZB::BROJZB, 6);
    QCOMPARE(f.table(TableId::GGZbirka).remove(), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{33});
}

void TestRelations::cascade_data()
{
    QTest::addColumn<TableId>("parent");
    // The parents are listed by hand. cascade() verifies that each has at least one child
    // relation, so a row cannot pass merely because its loops had nothing to do.
    QTest::newRow("GGRadnik") << TableId::GGRadnik;
    QTest::newRow("GGProces") << TableId::GGProces;
    QTest::newRow("GGZbirka") << TableId::GGZbirka;
    QTest::newRow("GGRizik") << TableId::GGRizik;
}

// Every child of every relation of the parent follows the parent's new number; children of
// another parent stay where they are.
void TestRelations::cascade()
{
    QFETCH(TableId, parent);
    StoreFixture f;
    f.openAll();
    QCOMPARE(addRecord(f.context, parent, 3), Outcome::Done);
    QCOMPARE(addRecord(f.context, parent, 6), Outcome::Done);
    const QList<RelationDef> children = childRelations(parent);
    QVERIFY(!children.isEmpty());
    // Own numbers run on across all relations: 1001 to 1003 for the first, 1004 to 1006 for the
    // second. They stay distinct when a child table occurs in more than one relation, and far from
    // the parent numbers 3, 4 and 6.
    qint64 seed = 1000;
    for (const RelationDef& r : children) {
        // Two children at 3 and one at 6 make the groups tell apart: after 3 becomes 4 the counts
        // must be 0 at 3, 2 at 4 and 1 at 6.
        QCOMPARE(addRecord(f.context, r.child, ++seed, {{r.childField, 3}}), Outcome::Done);
        QCOMPARE(addRecord(f.context, r.child, ++seed, {{r.childField, 3}}), Outcome::Done);
        QCOMPARE(addRecord(f.context, r.child, ++seed, {{r.childField, 6}}), Outcome::Done);
    }
    TableManager& p = f.table(parent);
    QCOMPARE(fetchByNumber(f.context, parent, 3), Outcome::Done);
    // From here the buffer shows only 4 while the children still hold 3, so change() has to know
    // the old number from somewhere else to find them.
    p.record().setNumber(ownNumberField(parent), 4);
    QCOMPARE(p.change(ChangeSource::Form), Outcome::Done);
    QVERIFY(f.messages.empty());
    for (const RelationDef& r : children) {
        QCOMPARE(countWhere(f.context, r.child, r.childField, 3), 0);
        QCOMPARE(countWhere(f.context, r.child, r.childField, 4), 2);
        QCOMPARE(countWhere(f.context, r.child, r.childField, 6), 1);
    }
    // The second parent keeps number 6, so exactly one record may hold 4. A count of 2 would mean
    // the change had reached past the record that was fetched.
    QCOMPARE(countWhere(f.context, parent, ownNumberField(parent), 4), 1);
    QCOMPARE(countWhere(f.context, parent, ownNumberField(parent), 3), 0);
    // The activity log names the children carried along, in the change's transaction.
    QCOMPARE(sqlValue(f.context,
                      QString("SELECT COUNT(*) FROM GGLOG WHERE VK = %1").arg(int(activity::Kind::Cascade)))
                 .toInt(),
             int(children.size()));
    // The log gets one row per relation, not per child record: each row sums up its 2 changed
    // records and gives the old and new number. BROJDOK holds 4, so the row is filed under the
    // parent's new number.
    for (const RelationDef& r : children) {
        const QString text = activity::registerName(r.child) + ": " +
                             tableDef(r.child).fields.at(r.childField).label() +
                             " promijenjeno u 2 zapisa (3 -> 4), uz promjenu broja u registru " +
                             activity::registerName(parent);
        QCOMPARE(sqlValue(f.context,
                          QString("SELECT COUNT(*) FROM GGLOG WHERE VK = %1 AND BROJDOK = 4 AND OPIS = '%2'")
                              .arg(int(activity::Kind::Cascade))
                              .arg(text))
                     .toInt(),
                 1);
    }
}

void TestRelations::cascadeOfAnEmployeeThroughEveryUpisao()
{
    StoreFixture f;
    f.openAll();
    QCOMPARE(addEmployee(f.context, 5, "Babić Ana"), Outcome::Done);
    // The column has the same name in all six tables, but its index belongs to each table's own
    // field list, so every table is paired with its own constant.
    const QList<QPair<TableId, int>> upisao{
        {TableId::GGIncident, GGINC::idx::UPISAO}, {TableId::GGUgovor, GGUGO::idx::UPISAO},
        {TableId::GGRizik, GGR::idx::UPISAO},      {TableId::GGZahtjev, GGZAH::idx::UPISAO},
        {TableId::GGPrivola, GGPRI::idx::UPISAO},  {TableId::GGProces, GGPR::idx::UPISAO},
    };
    // Three records in each of six tables, 18 children in all. The own numbers 1 to 3 can repeat
    // because each table is numbered separately.
    for (const auto& [table, field] : upisao)
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(addRecord(f.context, table, i, {{field, 5}}), Outcome::Done);

    QCOMPARE(fetchByNumber(f.context, TableId::GGRadnik, 5), Outcome::Done);
    f.table(TableId::GGRadnik).record().set(GGRAD::SRADNIK, 17);
    QCOMPARE(f.table(TableId::GGRadnik).change(), Outcome::Done);
    for (const auto& [table, field] : upisao) {
        QCOMPARE(countWhere(f.context, table, field, 17), 3);
        QCOMPARE(countWhere(f.context, table, field, 5), 0);
    }
    // Back again, with the children read afresh.
    QCOMPARE(f.table(TableId::GGRadnik).change(), Outcome::Done); // same number: no cascade
    // The parent is not fetched again between the changes. This works only if a successful
    // change() leaves the buffer in step with the stored record, now under number 17; otherwise
    // the way back to 5 would be refused or would look for the wrong children.
    f.table(TableId::GGRadnik).record().set(GGRAD::SRADNIK, 5);
    QCOMPARE(f.table(TableId::GGRadnik).change(), Outcome::Done);
    for (const auto& [table, field] : upisao)
        QCOMPARE(countWhere(f.context, table, field, 5), 3);
}

void TestRelations::failingCascadeChangesNothing()
{
    StoreFixture f;
    f.openAll();
    // The process is added without a name, which later lets the stored name show whether its own
    // row was touched.
    QCOMPARE(addRecord(f.context, TableId::GGProces, 3), Outcome::Done);
    QCOMPARE(addRecord(f.context, TableId::GGIncident, 1, {{GGINC::idx::BROJPR, 3}}), Outcome::Done);
    QCOMPARE(addRecord(f.context, TableId::GGPrivola, 1, {{GGPRI::idx::BROJPR, 3}}), Outcome::Done);
    QCOMPARE(addRecord(f.context, TableId::GGRizik, 1, {{GGR::idx::BROJPR, 3}}), Outcome::Done);
    QCOMPARE(addRecord(f.context, TableId::GGKorak, 1, {{GGKO::idx::BROJPR, 3}}), Outcome::Done);
    // The steps come last among the process's relations: everything before them has been
    // changed by the time they fail.
    QVERIFY(blockWrites(f.context, "GGKORAK", "UPDATE OF BROJPR", "korak je zaključan"));

    TableManager& pr = f.table(TableId::GGProces);
    QCOMPARE(fetchByNumber(f.context, TableId::GGProces, 3), Outcome::Done);
    pr.record().set(GGPR::BROJPR, 4);
    pr.record().set(GGPR::NAZIV, "Novi naziv");
    // The failure arises in a child table, yet the parent's change as a whole is refused. The
    // message carries the database's own text and names GGKorak, the table that failed, not
    // GGProces, which the user was changing.
    QCOMPARE(pr.change(ChangeSource::Form), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{28});
    QVERIFY2(f.messages.last().text.contains("korak je zaključan"), qPrintable(f.messages.last().text));
    QVERIFY(f.messages.last().text.endsWith("u datoteci GGKorak."));
    // The rollback concerns the store only. The buffer keeps the typed number and name, so the
    // user can try again without entering them once more.
    QCOMPARE(pr.record().get(GGPR::BROJPR), 4u);
    QCOMPARE(pr.record().get(GGPR::NAZIV), QString("Novi naziv"));

    // All five tables must be back at 3, including those whose update had already succeeded inside
    // the transaction before the steps failed.
    QCOMPARE(countWhere(f.context, TableId::GGProces, GGPR::idx::BROJPR, 3), 1);
    QCOMPARE(countWhere(f.context, TableId::GGIncident, GGINC::idx::BROJPR, 3), 1);
    QCOMPARE(countWhere(f.context, TableId::GGPrivola, GGPRI::idx::BROJPR, 3), 1);
    QCOMPARE(countWhere(f.context, TableId::GGRizik, GGR::idx::BROJPR, 3), 1);
    QCOMPARE(countWhere(f.context, TableId::GGKorak, GGKO::idx::BROJPR, 3), 1);
    QCOMPARE(sqlValue(f.context, "SELECT NAZIV FROM GGPROCES").toString(), QString());

    // Without the obstacle the same buffer goes through.
    QVERIFY(unblockWrites(f.context, "GGKORAK"));
    f.messages.clear();
    // There is no fetch in between, so the failed attempt must not have altered what the manager
    // remembers of the stored record. If it took 4 for the old number already, this change would
    // pass without moving any child.
    QCOMPARE(pr.change(ChangeSource::Form), Outcome::Done);
    QCOMPARE(countWhere(f.context, TableId::GGKorak, GGKO::idx::BROJPR, 4), 1);
    QCOMPARE(countWhere(f.context, TableId::GGRizik, GGR::idx::BROJPR, 4), 1);
}

void TestRelations::sharedProcessNumberKeepsItsChildren()
{
    StoreFixture f;
    f.openAll();
    // Both adds succeed with number 4: a process number need not be unique. A step refers to the
    // number and not to a particular process, so it belongs to A and B alike.
    QCOMPARE(add(f.context, TableId::GGProces,
                 [](Record& r) {
                     r.set(GGPR::BROJPR, 4);
                     r.set(GGPR::NAZIV, "A");
                 }),
             Outcome::Done);
    QCOMPARE(add(f.context, TableId::GGProces,
                 [](Record& r) {
                     r.set(GGPR::BROJPR, 4);
                     r.set(GGPR::NAZIV, "B");
                 }),
             Outcome::Done);
    QCOMPARE(addRecord(f.context, TableId::GGKorak, 1, {{GGKO::idx::BROJPR, 4}}), Outcome::Done);
    TableManager& pr = f.table(TableId::GGProces);

    // Changing A's number: B still holds 4, so the steps stay with 4.
    QCOMPARE(fetchByNumber(f.context, TableId::GGProces, 4), Outcome::Done);
    // Two records match number 4 and the fetch is expected to return A, the one added first. The
    // rest of the test depends on that, so it is checked here before anything is changed.
    QCOMPARE(pr.record().get(GGPR::NAZIV), QString("A"));
    pr.record().set(GGPR::BROJPR, 5);
    QCOMPARE(pr.change(), Outcome::Done);
    QCOMPARE(countWhere(f.context, TableId::GGKorak, GGKO::idx::BROJPR, 4), 1);

    // Deleting B while steps hold 4 is refused.
    QCOMPARE(fetchByNumber(f.context, TableId::GGProces, 4), Outcome::Done);
    // A has moved to 5, so the same search now finds B, the only process left with number 4.
    QCOMPARE(pr.record().get(GGPR::NAZIV), QString("B"));
    QCOMPARE(pr.remove(), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{33});

    // Changing B, the last holder of 4: the steps follow.
    pr.record().set(GGPR::BROJPR, 6);
    // B is still in the buffer after the refused delete, so it can be renumbered without a new
    // fetch. No other process holds 4 now, and the steps would lose their parent if they stayed.
    QCOMPARE(pr.change(), Outcome::Done);
    QCOMPARE(countWhere(f.context, TableId::GGKorak, GGKO::idx::BROJPR, 6), 1);
}

void TestRelations::changeWithoutNewNumberTouchesNoChild()
{
    StoreFixture f;
    f.openAll();
    QCOMPARE(addRecord(f.context, TableId::GGZbirka, 2), Outcome::Done);
    QCOMPARE(addRecord(f.context, TableId::GGPrivola, 1, {{GGPRI::idx::BROJZB, 2}}), Outcome::Done);
    QCOMPARE(fetchByNumber(f.context, TableId::GGZbirka, 2), Outcome::Done);
    f.table(TableId::GGZbirka).record().set(GGZB::NAZIV, "Kupci");
    QCOMPARE(f.table(TableId::GGZbirka).change(), Outcome::Done);
    // The child's number would read 2 with or without a needless cascade, so the revision is
    // compared instead. It is 1 after the add and goes up with a change: the child stays at 1
    // while the changed parent reaches 2.
    QCOMPARE(sqlValue(f.context, "SELECT KV_REV FROM GGPRIVOL").toInt(), 1);
    QCOMPARE(sqlValue(f.context, "SELECT KV_REV FROM GGZBIRKA").toInt(), 2);
}

void TestRelations::cascadeOfAKilledClientLeavesNothing()
{
    if (backendUnderTest() != store::Backend::Postgres)
        QSKIP("the server only: another process is killed in the middle of its cascade");
    StoreFixture f;
    f.openAll();
    QCOMPARE(addRecord(f.context, TableId::GGProces, 3), Outcome::Done);
    QCOMPARE(addRecord(f.context, TableId::GGIncident, 1, {{GGINC::idx::BROJPR, 3}}), Outcome::Done);
    QCOMPARE(addRecord(f.context, TableId::GGRizik, 1, {{GGR::idx::BROJPR, 3}}), Outcome::Done);
    QCOMPARE(addRecord(f.context, TableId::GGKorak, 1, {{GGKO::idx::BROJPR, 3}}), Outcome::Done);
    // The steps come last: when they are changed, everything before them has been changed too,
    // and there the other client stops long enough to be killed.
    QVERIFY(sql(f.context, "CREATE FUNCTION test_pause() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "PERFORM pg_sleep(2); RETURN NULL; END $$"));
    QVERIFY(sql(f.context, "CREATE TRIGGER test_pause AFTER UPDATE ON GGKORAK FOR EACH STATEMENT EXECUTE "
                           "FUNCTION test_pause()"));

    // The fork copies the fixture, including its open database connection. The child process must
    // therefore leave f.context alone and work through a DataContext of its own.
    const pid_t client = fork();
    QVERIFY(client >= 0);
    if (client == 0) {
        ScriptedMessages messages;
        DataContext other(messages, f.store.location());
        // If opening or fetching fails, the child simply exits. The parent then never sees the
        // pause and the test fails at the check of backend once the wait runs out.
        if (ok(other.table(TableId::GGProces).open()) && ok(fetchByNumber(other, TableId::GGProces, 3))) {
            other.table(TableId::GGProces).record().set(GGPR::BROJPR, 4);
            other.table(TableId::GGProces).change();
        }
        // _exit() runs no destructors. An ordinary return would carry on with the test in the
        // child and tear down its copy of the fixture, with the connection that the parent still
        // uses.
        _exit(0);
    }
    // The client's server process is in the pause, in the middle of the transaction.
    qint64 backend = 0;
    QElapsedTimer waited;
    // One clock serves both waits: up to 20 seconds for the pause to appear, and up to 30 seconds
    // from this same start for the server process to vanish.
    waited.start();
    while (backend == 0 && waited.elapsed() < 20000) {
        // COALESCE turns the empty result into 0, which keeps the loop going until a session is
        // asleep. A look about every 20 ms is frequent enough to catch a pause of 2 seconds.
        backend = sqlValue(f.context, "SELECT COALESCE(MAX(pid), 0) FROM pg_stat_activity WHERE wait_event = "
                                      "'PgSleep'")
                      .toLongLong();
        QThread::msleep(20);
    }
    // SIGKILL cannot be caught, so the client gets no chance to commit, roll back or close its
    // connection. The kill and the wait come before the check of backend, because a failed QVERIFY
    // returns at once and would leave the process behind.
    kill(client, SIGKILL);
    waitpid(client, nullptr, 0);
    QVERIFY(backend > 0);
    // Its server process ends when it finds the client gone; the transaction goes with it.
    while (waited.elapsed() < 30000 &&
           sqlValue(f.context, QString("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(backend))
                   .toInt() > 0)
        QThread::msleep(50);
    // Asked again because the loop also ends when time runs out. The counts below mean something
    // only once the server process, and its transaction, are really gone.
    QCOMPARE(sqlValue(f.context, QString("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(backend))
                 .toInt(),
             0);

    QCOMPARE(countWhere(f.context, TableId::GGProces, GGPR::idx::BROJPR, 3), 1);
    QCOMPARE(countWhere(f.context, TableId::GGProces, GGPR::idx::BROJPR, 4), 0);
    // No relation of the process may show 4, but a count of 1 at 3 is expected only where the test
    // added a child: incident, risk and step.
    for (const RelationDef& r : childRelations(TableId::GGProces)) {
        QCOMPARE(countWhere(f.context, r.child, r.childField, 4), 0);
        if (r.child == TableId::GGIncident || r.child == TableId::GGRizik || r.child == TableId::GGKorak)
            QCOMPARE(countWhere(f.context, r.child, r.childField, 3), 1);
    }
    // The write lock went with the killed client: the same change goes through here at once.
    QVERIFY(sql(f.context, "DROP TRIGGER test_pause ON GGKORAK"));
    QCOMPARE(fetchByNumber(f.context, TableId::GGProces, 3), Outcome::Done);
    f.table(TableId::GGProces).record().set(GGPR::BROJPR, 4);
    QCOMPARE(f.table(TableId::GGProces).change(), Outcome::Done);
    QCOMPARE(countWhere(f.context, TableId::GGKorak, GGKO::idx::BROJPR, 4), 1);
}

void TestRelations::cascadedChildIsChangedForOtherReaders()
{
    // A window that read a child before the cascade cannot store its stale copy over it.
    StoreFixture f;
    f.openAll();
    QCOMPARE(addEmployee(f.context, 2, "Jurić Petra"), Outcome::Done);
    QCOMPARE(addRecord(f.context, TableId::GGZahtjev, 1, {{GGZAH::idx::UPISAO, 2}}), Outcome::Done);

    ScriptedMessages otherMessages;
    // A second context on the same store plays the other window, with its own buffers and its own
    // list of messages.
    DataContext other(otherMessages, store::chosenLocation());
    QCOMPARE(other.table(TableId::GGZahtjev).open(), Outcome::Done);
    QCOMPARE(fetchByNumber(other, TableId::GGZahtjev, 1), Outcome::Done);

    QCOMPARE(fetchByNumber(f.context, TableId::GGRadnik, 2), Outcome::Done);
    f.table(TableId::GGRadnik).record().set(GGRAD::SRADNIK, 3);
    QCOMPARE(f.table(TableId::GGRadnik).change(), Outcome::Done);

    // The edit leaves UPISAO alone, but the buffer still holds the old 2 there, and storing it
    // would undo the cascade to 3. The refusal shows that a cascade counts as a change of the
    // child record, not only of the parent.
    other.table(TableId::GGZahtjev).record().set(GGZAH::PODNOSITELJ, "Netko");
    QCOMPARE(other.table(TableId::GGZahtjev).change(ChangeSource::Form), Outcome::Refused);
    QCOMPARE(otherMessages.numbers(), QList<int>{8});
    QCOMPARE(countWhere(f.context, TableId::GGZahtjev, GGZAH::idx::UPISAO, 3), 1);
}

void TestRelations::removeChecksTheRecordChange()
{
    StoreFixture f;
    f.openAll();
    QCOMPARE(addRecord(f.context, TableId::GGUgovor, 1), Outcome::Done);
    QCOMPARE(addRecord(f.context, TableId::GGUgovor, 2), Outcome::Done);
    ScriptedMessages otherMessages;
    DataContext other(otherMessages, store::chosenLocation());
    QCOMPARE(other.table(TableId::GGUgovor).open(), Outcome::Done);

    // Changed by another window since it was read: refused, nothing deleted.
    QCOMPARE(fetchByNumber(f.context, TableId::GGUgovor, 1), Outcome::Done);
    // Both contexts must read record 1 before either writes; the change stored by the other one is
    // what makes the first buffer stale.
    QCOMPARE(fetchByNumber(other, TableId::GGUgovor, 1), Outcome::Done);
    other.table(TableId::GGUgovor).record().set(GGUGO::UGOSUBJEKT, "Obrada d.o.o.");
    QCOMPARE(other.table(TableId::GGUgovor).change(), Outcome::Done);
    QCOMPARE(f.table(TableId::GGUgovor).remove(), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{7});
    QCOMPARE(f.table(TableId::GGUgovor).count(), 2);

    // Deleted by another window already: the delete holds.
    f.messages.clear();
    QCOMPARE(fetchByNumber(f.context, TableId::GGUgovor, 2), Outcome::Done);
    QCOMPARE(fetchByNumber(other, TableId::GGUgovor, 2), Outcome::Done);
    QCOMPARE(other.table(TableId::GGUgovor).remove(), Outcome::Done);
    // The record is already gone, which is what this delete wanted, so the outcome is Done without
    // a message. Record 1 remains from the refused delete above, hence a count of 1.
    QCOMPARE(f.table(TableId::GGUgovor).remove(), Outcome::Done);
    QCOMPARE(f.table(TableId::GGUgovor).count(), 1);
    QVERIFY(f.messages.empty());
}

void TestRelations::openingOpensRelatedTables()
{
    // openAll() is left out on purpose here: with all tables open already, nothing could be seen
    // of what open() brings along.
    StoreFixture f;
    TableManager& ko = f.table(TableId::GGKorak);
    QCOMPARE(ko.open(), Outcome::Done);
    QVERIFY(f.table(TableId::GGProces).isOpen());
    // A process itself refers to an employee, yet opening the steps does not open GGRadnik.
    // Related tables are opened one level up, not along the whole chain.
    QVERIFY(!f.table(TableId::GGRadnik).isOpen());
    ko.close();
    QVERIFY(!f.table(TableId::GGProces).isOpen());

    TableManager& inc = f.table(TableId::GGIncident);
    QCOMPARE(inc.open(), Outcome::Done);
    for (TableId parent : {TableId::GGRadnik, TableId::GGProces, TableId::GGZbirka, TableId::GGRizik})
        QVERIFY(f.table(parent).isOpen());
    QCOMPARE(RelationManager(inc).relatedTables(), relatedTables(TableId::GGIncident));

    // A table opened on its own stays open when a related table closes.
    QCOMPARE(f.table(TableId::GGProces).open(), Outcome::Done);
    // GGProces has been opened twice by now, once through the incidents and once by itself, so
    // this close gives back only one of the two. GGZbirka was open through the incidents alone and
    // closes with them.
    inc.close();
    QVERIFY(f.table(TableId::GGProces).isOpen());
    QVERIFY(!f.table(TableId::GGZbirka).isOpen());
    // This gives back the remaining open, so the table really closes now.
    f.table(TableId::GGProces).close();
    QVERIFY(!f.table(TableId::GGProces).isOpen());
}

KALVION_STORE_TEST_MAIN(TestRelations)
#include "test_relations.moc"

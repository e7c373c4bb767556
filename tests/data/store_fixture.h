// Small helpers shared by the store tests: a fresh working directory with a context, valid
// records, raw SQL on the same file.
#pragma once

#include "data/dictionary/dictionary.h"
#include "data/records/context.h"
#include "support/scripted_messages.h"
#include "support/store_backend.h"
#include "support/temp_workdir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <functional>

namespace kalvion::test {

// Sets every coded field that holds no code of its list to the list's first code.
inline void makeValid(Record& r)
{
    const TableDef& t = r.table();
    for (auto it = t.valueLists.constBegin(); it != t.valueLists.constEnd(); ++it)
        if (!it->contains(r.number(it.key())))
            r.setNumber(it.key(), it->items.first().first);
}

// Primes the table's buffer, makes it valid, lets `fill` set the particulars and inserts it.
inline Outcome add(DataContext& c, TableId table, const std::function<void(Record&)>& fill)
{
    TableManager& t = c.table(table);
    t.prime();
    makeValid(t.record());
    fill(t.record());
    return t.insert();
}

inline Outcome addEmployee(DataContext& c, quint32 number, const QString& name, const QString& user = {})
{
    return add(c, TableId::GGRadnik, [&](Record& r) {
        r.set(GGRAD::SRADNIK, number);
        r.set(GGRAD::PREZIMEIME, name);
        r.set(GGRAD::KORISNIK, user);
    });
}

// One statement of raw SQL on the context's own connection (the collation is registered there),
// as another tool would run it.
inline bool sql(DataContext& c, const QString& statement)
{
    if (!c.connection() && c.connect(QStringLiteral("test")) != Outcome::Done)
        return false;
    if (!c.connection()->execute(statement)) {
        qWarning() << statement << c.connection()->lastError().text;
        return false;
    }
    return true;
}

// The first column of the first row of a query, as text.
inline QVariant sqlValue(DataContext& c, const QString& statement)
{
    if (!c.connection() && c.connect(QStringLiteral("test")) != Outcome::Done)
        return {};
    std::unique_ptr<store::Query> q = c.connection()->prepare(statement);
    if (!q->prepared() || !q->step()) {
        qWarning() << statement << q->error().text;
        return {};
    }
    return QVariant(q->text(0));
}

// Makes `operation` ("INSERT", "UPDATE", "UPDATE OF BROJPR", "DELETE") on `table` fail with the
// constraint error `text`, as a rule of the database itself would.
inline bool blockWrites(DataContext& c, const QString& table, const QString& operation, const QString& text)
{
    if (backendUnderTest() == store::Backend::Sqlite)
        return sql(c, QStringLiteral(
                          "CREATE TRIGGER test_block BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                          .arg(operation, table, text));
    return sql(c, QStringLiteral(
                      "CREATE OR REPLACE FUNCTION test_block() RETURNS trigger LANGUAGE plpgsql AS $$ "
                      "BEGIN RAISE EXCEPTION '%1' USING ERRCODE = 'check_violation'; END $$")
                      .arg(text)) &&
           sql(c, QStringLiteral(
                      "CREATE TRIGGER test_block BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION test_block()")
                      .arg(operation, table));
}

inline bool unblockWrites(DataContext& c, const QString& table)
{
    if (backendUnderTest() == store::Backend::Sqlite)
        return sql(c, QStringLiteral("DROP TRIGGER test_block"));
    return sql(c, QStringLiteral("DROP TRIGGER test_block ON %1").arg(table));
}

inline QByteArray checksum(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A fresh working directory with one open data context on its kalvion.db.
struct StoreFixture
{
    TempWorkdir dir;
    StoreUnderTest store;
    ScriptedMessages messages;
    DataContext context{messages, store.location()};

    TableManager& table(TableId id) { return context.table(id); }
    // Opens every table.
    void openAll()
    {
        for (const TableDef* t : allTables())
            QCOMPARE(context.table(t->id).open(), Outcome::Done);
    }
};

} // namespace kalvion::test

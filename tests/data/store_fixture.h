// Small helpers shared by the store tests: a fresh working directory with a context, valid
// records, raw SQL on the same file.
#pragma once

#include "data/context.h"
#include "data/dictionary.h"
#include "support/scripted_messages.h"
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

// One statement of raw SQL on the context's own connection (the collation is registered there).
inline bool sql(DataContext& c, const QString& statement)
{
    QSqlQuery q(c.database());
    if (!q.exec(statement)) {
        qWarning() << statement << q.lastError().text();
        return false;
    }
    return true;
}

// The first column of the first row of a query.
inline QVariant sqlValue(DataContext& c, const QString& statement)
{
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    if (!q.exec(statement) || !q.next()) {
        qWarning() << statement << q.lastError().text();
        return {};
    }
    return q.value(0);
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
    ScriptedMessages messages;
    DataContext context{messages};

    TableManager& table(TableId id) { return context.table(id); }
    // Opens every table.
    void openAll()
    {
        for (const TableDef* t : allTables())
            QCOMPARE(context.table(t->id).open(), Outcome::Done);
    }
};

} // namespace kalvion::test

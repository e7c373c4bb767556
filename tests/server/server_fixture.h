// A store on the test cluster with a level-5 and two level-1 users who log in as their own roles,
// and an employee without a user name. Names carry the process id: roles belong to the whole
// server, and other test programs run beside this one.
#pragma once

#include "data/records/context.h"
#include "data/rules/administrator_rule.h"
#include "data/rules/server_passwords.h"
#include "data/store/pg_connection.h"
#include "data/store/pg_roles.h"
#include "data/store/server_session.h"
#include "support/scripted_messages.h"
#include "support/store_backend.h"

#include <QCoreApplication>
#include <QTest>
#include <libpq-fe.h>
#include <memory>

namespace kalvion::test {

#define KALVION_SERVER_ONLY()                                                                                \
    do {                                                                                                     \
        if (kalvion::test::backendUnderTest() != kalvion::store::Backend::Postgres)                          \
            QSKIP("the server only");                                                                        \
    } while (false)

struct ServerUsers
{
    QString suffix = QString::number(QCoreApplication::applicationPid());
    QString admin = QStringLiteral("Admin") + suffix;
    QString clerk = QStringLiteral("Ivo") + suffix;
    QString other = QStringLiteral("Eva") + suffix;
    QString adminPassword = QStringLiteral("Adm!n 1");
    QString clerkPassword = QStringLiteral("ivo-lozinka");
    QString otherPassword = QStringLiteral("eva-lozinka");
};

// Stores an employee as the employee form does on the server (the role takes the password).
inline Outcome storeUser(DataContext& c, quint32 number, const QString& user, const QString& password,
                         quint8 level)
{
    TableManager& t = c.table(TableId::GGRadnik);
    if (!ok(t.open()))
        return Outcome::Fatal;
    t.prime();
    Record& r = t.record();
    r.set(GGRAD::SRADNIK, number);
    r.set(GGRAD::PREZIMEIME, QStringLiteral("Zaposlenik %1").arg(number));
    r.set(GGRAD::STATUSRAD, 1);
    r.set(GGRAD::OSPOSOBLJEN, 2);
    r.set(GGRAD::KORISNIK, user);
    r.set(GGRAD::RAZINAOVLASTI, level);
    if (!password.isEmpty() && !server_passwords::prepare(c, r, password))
        return Outcome::Fatal;
    const Outcome o = t.insert();
    t.close();
    return o;
}

// A libpq connection as `role` with `password` to the store of `location`; nullptr when refused.
inline PGconn* connectAs(const store::Location& location, const QString& role, const QString& password)
{
    const QByteArray info = location.connection.toUtf8();
    const QByteArray user = role.toUtf8();
    const QByteArray pass = password.toUtf8();
    const char* keywords[] = {"dbname", "user", "password", nullptr};
    const char* values[] = {info.constData(), user.constData(), pass.constData(), nullptr};
    PGconn* c = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(c) != CONNECTION_OK) {
        PQfinish(c);
        return nullptr;
    }
    return c;
}

// Whether `sql` runs on `c`; inside a transaction that is rolled back, so nothing stays.
inline bool allowed(PGconn* c, const QString& sql, QString* why = nullptr)
{
    PQclear(PQexec(c, "BEGIN"));
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const ExecStatusType s = PQresultStatus(r);
    const bool done = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    if (why)
        *why = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    PQclear(PQexec(c, "ROLLBACK"));
    return done;
}

// The single value of a query on `c`, empty when there is none.
inline QString value(PGconn* c, const QString& sql)
{
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const QString out = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0
                            ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                            : QString();
    PQclear(r);
    return out;
}

// The store with its users, made through the data layer as the schema's owner.
struct ServerStore
{
    ScriptedMessages messages;
    std::unique_ptr<StoreUnderTest> store = std::make_unique<StoreUnderTest>();
    std::unique_ptr<DataContext> owner = std::make_unique<DataContext>(messages, store->location());
    ServerUsers users;

    bool fill()
    {
        return ok(storeUser(*owner, 1, users.admin, users.adminPassword, AdministratorLevel)) &&
               ok(storeUser(*owner, 2, users.clerk, users.clerkPassword, 1)) &&
               ok(storeUser(*owner, 3, users.other, users.otherPassword, 1)) &&
               ok(storeUser(*owner, 4, QString(), QString(), 3));
    }
    PGconn* as(const QString& user, const QString& password) const
    {
        return connectAs(store->location(), store::roleName(user), password);
    }
};

} // namespace kalvion::test

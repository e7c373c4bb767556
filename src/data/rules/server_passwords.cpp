/*
 * Handles employees' passwords when the store is PostgreSQL, where the server's role holds them.
 * prepare() derives a SCRAM verifier from the typed password and leaves it pending in the context,
 * while the employee's record gets only a mark. setRolePassword() hands a verifier to a function
 * in the database.
 */
#include "server_passwords.h"

#include "../records/context.h"
#include "../store/pg_connection.h"
#include "../store/pg_roles.h"
#include "../values/text.h"

namespace kalvion::server_passwords {

namespace {

store::PgConnection* server(const DataContext& context)
{
    if (context.backend() != store::Backend::Postgres)
        return nullptr;
    // The cast relies on the backend test above; the pointer may still be null, which prepare()
    // checks.
    return static_cast<store::PgConnection*>(context.connection());
}

} // namespace

bool applies(const DataContext& context)
{
    return context.backend() == store::Backend::Postgres;
}

bool prepare(DataContext& context, Record& employee, const QString& typed, bool oneTime)
{
    store::PgConnection* c = server(context);
    if (!c)
        return false;
    const QString role = store::roleName(employee.get(GGRAD::KORISNIK));
    const QByteArray verifier = store::scramVerifier(c->handle(), role, text::rtrim(typed));
    // Leaves before the record or the context is touched, so a failure changes neither.
    if (verifier.isEmpty())
        return false;
    employee.set(GGRAD::SIFRA, oneTime ? store::OneTimePasswordMark : store::ServerPasswordMark);
    context.setPendingRolePassword(verifier);
    return true;
}

bool setRolePassword(DataContext& context, const QString& userName, const QByteArray& verifier)
{
    store::Connection* c = context.connection();
    if (!c)
        return false;
    const std::unique_ptr<store::Query> q = c->prepare(QStringLiteral("SELECT KV_SET_PASSWORD(?, ?)"));
    q->bind(0, QVariant(text::rtrim(userName)));
    q->bind(1, QVariant(QString::fromLatin1(verifier)));
    if (!q->prepared() || !q->run()) {
        context.setLastError(q->error());
        return false;
    }
    return true;
}

bool isOneTime(const Record& employee)
{
    // Holds only for the mark written by prepare() with `oneTime` set.
    return employee.get(GGRAD::SIFRA) == store::OneTimePasswordMark;
}

} // namespace kalvion::server_passwords

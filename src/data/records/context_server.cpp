// Opening a data context on the PostgreSQL server: the connection, the checks that the server
// and the database are the program's, and the schema completed in one transaction.
#include "context.h"

#include "../store/pg_connection.h"
#include "../store/pg_roles.h"
#include "../store/pg_schema.h"

#include <QSet>

namespace kalvion {

namespace {

bool readNames(store::Connection& c, const QString& sql, QSet<QString>& names)
{
    std::unique_ptr<store::Query> q = c.prepare(sql);
    while (q->step())
        names.insert(q->text(0));
    if (q->failed()) {
        c.setLastError(q->error());
        return false;
    }
    return true;
}

QString problemText(store::ServerProblem problem, const QString& server, const QString& detail,
                    const QString& notice = {})
{
    QString why;
    switch (problem) {
    case store::ServerProblem::Password:
        why = QStringLiteral("Poslužitelj nije prihvatio prijavu: lozinka je pogrešna ili nije navedena.|"
                             "Lozinka se upisuje u datoteku lozinki PostgreSQL-a (~/.pgpass) ili u "
                             "varijablu PGPASSWORD, nikada u NIVASK.INI.");
        break;
    case store::ServerProblem::TooOld:
        why = QStringLiteral("Na poslužitelju je PostgreSQL %1; Kalvion traži inačicu 15 ili noviju.")
                  .arg(detail);
        break;
    case store::ServerProblem::Foreign:
        why = QStringLiteral("Baza podataka pripada drugom programu: u njoj su tablice koje nisu Kalvionove.|"
                             "Navedite praznu bazu ili bazu Kalviona.");
        break;
    default:
        // The server's common failures in the program's words (store/pg_errors.h).
        why = notice.isEmpty() ? QStringLiteral("Poslužitelj je odbio vezu.") : notice;
        break;
    }
    QString text = QStringLiteral("Baza podataka na poslužitelju %1 ne može se otvoriti.|").arg(server) + why;
    if (problem != store::ServerProblem::TooOld && problem != store::ServerProblem::Foreign &&
        !detail.isEmpty())
        text += QStringLiteral("|Poruka poslužitelja: %1").arg(detail);
    // Said the same at start-up (the program then ends) and for a window opened while the
    // server is away (the window does not open; the program goes on).
    return text + QStringLiteral("|U bazi ništa nije promijenjeno.");
}

} // namespace

Outcome DataContext::openServer(const QString& fileLabel)
{
    const QString server = store::describeServer(m_location.connection);
    store::ServerProblem problem = store::ServerProblem::None;
    store::StoreError error;
    std::unique_ptr<store::PgConnection> c = store::PgConnection::open(m_location.connection, problem, error);
    const auto refuse = [&](store::ServerProblem p, const QString& detail, const QString& notice = {}) {
        m_messages.notice(problemText(p, server, detail, notice));
        return Outcome::Fatal;
    };
    if (!c) {
        m_lastError = error;
        return refuse(problem, error.text, error.notice);
    }
    c->setLockWait(m_lockWait);

    QSet<QString> tables;
    QSet<QString> present;
    if (!readNames(*c, store::serverTablesSql(), tables) ||
        !readNames(*c, store::serverCatalogueSql(), present)) {
        m_lastError = c->lastError();
        return refuse(store::ServerProblem::Other, m_lastError.text, m_lastError.notice);
    }
    // An empty database, or one holding the program's tables (all, or those of an older version).
    bool ours = tables.isEmpty();
    for (const TableDef* t : allTables())
        ours = ours || tables.contains(t->diskName.toUpper());
    if (!ours)
        return refuse(store::ServerProblem::Foreign, {});

    // The store's place on the server names its group roles.
    QString database;
    QString schema;
    {
        std::unique_ptr<store::Query> q = c->prepare(QStringLiteral("SELECT current_database(), current_schema()"));
        if (!q->step()) {
            m_lastError = q->error();
            return refuse(store::ServerProblem::Other, m_lastError.text);
        }
        database = q->text(0);
        schema = q->text(1);
    }
    const store::ServerGroups groups = store::serverGroups(database, schema);
    QSet<QString> roles;
    {
        std::unique_ptr<store::Query> q =
            c->prepare(QStringLiteral("SELECT rolname FROM pg_roles WHERE rolname IN (?, ?)"));
        q->bind(0, QVariant(groups.users));
        q->bind(1, QVariant(groups.administrators));
        while (q->step())
            roles.insert(q->text(0));
        if (q->failed()) {
            m_lastError = q->error();
            return refuse(store::ServerProblem::Other, m_lastError.text);
        }
    }

    bool complete = roles.size() == 2;
    for (const QString& n : store::serverRoleObjectNames())
        complete = complete && present.contains(n);
    for (const QString& n : store::serverCommonNames())
        complete = complete && present.contains(n.toUpper());
    bool current = true;
    for (const TableDef* t : allTables()) {
        for (const QString& n : store::serverObjectNames(*t))
            complete = complete && present.contains(n.toUpper());
        for (const QString& n : store::serverIndexShapes(*t))
            current = current && present.contains(n.toUpper());
    }
    // Indexes an older version made still give the same order, only slower: a user goes on with
    // them, and the next connection of the schema's owner (who alone may change them) replaces them.
    if (complete && !current) {
        std::unique_ptr<store::Query> q =
            c->prepare(QStringLiteral("SELECT pg_has_role(KV_OWNER(), 'USAGE')"));
        if (!q->step()) {
            m_lastError = q->error();
            return refuse(store::ServerProblem::Other, m_lastError.text);
        }
        const bool owner = q->text(0) == QLatin1String("t");
        current = !owner;
    }
    if (!complete || !current) {
        // One transaction, after the other writers: two programs completing one database at once
        // follow one another, and a failure leaves the database as it was.
        if (!c->beginWrite()) {
            m_lastError = c->lastError();
            m_messages.raise(m_lastError.busy() ? 24 : 12, m_lastError.args(fileLabel));
            return m_lastError.busy() ? Outcome::Refused : Outcome::Fatal;
        }
        // Read again under the lock: another program may have just replaced the old indexes.
        present.clear();
        if (!readNames(*c, store::serverCatalogueSql(), present)) {
            m_lastError = c->lastError();
            c->rollback();
            m_messages.raise(12, m_lastError.args(fileLabel));
            return Outcome::Fatal;
        }
        QStringList statements = store::serverCommonSql();
        for (const TableDef* t : allTables())
            statements << store::serverOutdatedIndexSql(*t, present) << store::serverCreateSql(*t);
        statements << store::serverRoleSql(c->handle(), schema, groups);
        for (const QString& sql : statements) {
            if (!c->execute(sql)) {
                m_lastError = c->lastError();
                c->rollback();
                m_messages.raise(m_lastError.busy() ? 24 : 12, m_lastError.args(fileLabel));
                return m_lastError.busy() ? Outcome::Refused : Outcome::Fatal;
            }
        }
        if (!c->commit()) {
            m_lastError = c->lastError();
            c->rollback();
            m_messages.raise(12, m_lastError.args(fileLabel));
            return Outcome::Fatal;
        }
    }
    m_connection = std::move(c);
    m_readOnly = false;
    m_damaged = false;
    m_connected = true;
    return Outcome::Done;
}

} // namespace kalvion

/*
 * Describes the store for a support request: the embedded file from its path and the linked SQLite
 * library alone, the server from its connection string and, when connected, from one query.
 */
#include "facts.h"

#include "pg_connection.h"

#include <QDir>
#include <sqlite3.h>

namespace kalvion::store {

StoreFacts storeFacts(const Location& location, Connection* connection)
{
    StoreFacts facts;
    if (location.backend == Backend::Sqlite) {
        facts.where = QDir::toNativeSeparators(location.file);
        facts.product = QStringLiteral("SQLite");
        facts.version = QString::fromLatin1(sqlite3_libversion());
        return facts;
    }
    facts.where = describeServer(location.connection);
    facts.product = QStringLiteral("PostgreSQL");
    if (!connection)
        return facts;
    std::unique_ptr<Query> q = connection->prepare(
        QStringLiteral("SELECT current_setting('server_version'), current_user"));
    if (q->prepared() && q->step()) {
        facts.version = q->text(0);
        facts.role = q->text(1);
    }
    // The reset drops the result whether or not a row came; without a row, version and role stay
    // empty.
    if (q->prepared())
        q->reset();
    return facts;
}

} // namespace kalvion::store

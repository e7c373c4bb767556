// What a support request needs to know of the store in use: where it is, which program serves
// it and in which version, and as whom this program is connected.
#pragma once

#include "connection.h"
#include "location.h"

#include <QString>

namespace kalvion::store {

struct StoreFacts
{
    QString where;   // the file's full path, or the server's host:port/database
    QString product; // "SQLite" or "PostgreSQL"
    QString version; // the library's or the server's version; empty when it cannot be asked
    QString role;    // the server role the program is connected as; empty on the file
};

// `connection` may be nullptr (not connected): the version and role are then left empty.
StoreFacts storeFacts(const Location& location, Connection* connection);

} // namespace kalvion::store

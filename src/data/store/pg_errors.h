// The server's common failures in the program's own words. The server's state code (SQLSTATE)
// chooses the words; the server's own text is only ever the detail below them.
#pragma once

#include "error.h"

#include <QByteArray>
#include <QString>

namespace kalvion::store {

// What went wrong with the server, as far as the program tells it apart.
enum class ServerFault {
    None,
    Unreachable,     // no connection could be made (refused, no route, timed out)
    ConnectionLost,  // the connection broke; nothing was being written
    WriteLost,       // the connection broke inside a write transaction: it was rolled back
    CommitUnknown,   // the connection broke while the commit was on its way
    ShuttingDown,    // the server is stopping or starting
    Authentication,  // the login was refused
    DatabaseMissing, // no such database on the server
    LockTimeout,     // another writer held the lock past the wait
    NoPermission,    // the role may not do this
    TooManyConnections,
};

// The fault a SQLSTATE names; None for the states that are no failure of the server itself
// (constraints and the like).
ServerFault faultOfState(const QByteArray& state);

// The program's words for `fault` on the server `server` ("host:port/database").
QString faultNotice(ServerFault fault, const QString& server);

// Fills e.notice for `fault`; the server's text stays in e.text as the detail.
void describeFault(StoreError& e, ServerFault fault, const QString& server);

// The SQLSTATE in a libpq message written with verbose errors ("FATAL:  3D000: ..."); empty
// when the message carries none (the server never answered).
QByteArray stateInMessage(const QByteArray& message);

} // namespace kalvion::store

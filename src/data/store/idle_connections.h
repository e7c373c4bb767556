// Connections to the embedded file that a closing data context puts aside, opened and checked,
// for the next context on the same file to take over: a register window then shows its first
// rows without opening the file, registering the collation and reading the schema again.
//
// Only the GUI thread's contexts share them (a Qt connection belongs to its thread), and only
// while another context of that thread has the file open (the frame's, in the program): the
// file is never held open by a kept connection alone, so that closing the last context lets go
// of the file as it always did. At most a few are kept, and one is handed out only while the file is the one it was opened on (same
// size and times; a file replaced, restored, checkpointed or changed by another program since
// gets a fresh connection) and was opened with the same rights (read-only, unchanging).
#pragma once

#include "connection.h"

#include <QString>
#include <memory>
#include <optional>

struct sqlite3;

namespace kalvion::store {

struct IdleConnection
{
    QString file;
    bool readOnly = false;
    bool unchanging = false;
    QString qtName; // the Qt connection's name
    std::unique_ptr<Connection> connection;
    sqlite3* handle = nullptr;
};

// The GUI thread's contexts tell when they open and close a connection on the file; the last
// to close also closes the kept ones.
void connectionOpened(const QString& file);
void connectionClosed(const QString& file);

// Keeps the connection (already counted closed) for a later context; false (and nothing kept) when it may not be kept:
// then the caller closes it.
bool putAside(IdleConnection& idle);
// A kept connection for this file and these rights, or nothing.
std::optional<IdleConnection> takeAside(const QString& file, bool readOnly, bool unchanging);

} // namespace kalvion::store

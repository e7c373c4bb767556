// kalvion-admin copy-to CONNECTION and copy-from CONNECTION: an office's data moved between the
// kalvion.db of the current folder and an empty PostgreSQL database (see store/transfer.h).
#pragma once

#include <QString>
#include <QStringList>

namespace kalvion {
class MessageService;
}

namespace kalvion::admin {

// Every table of `databaseFile` into the empty database `connection` (a libpq connection string,
// the schema's owner's), then a login role per employee who can log in, with a one-time password
// printed once (none with `passwords` false).
bool copyToServer(MessageService& service, const QString& databaseFile, const QString& connection,
                  bool passwords, QStringList& lines, QString& error);

// Every table of the database `connection` into a new `databaseFile`, which must not exist; the
// file appears under its name only once the copy is verified.
bool copyFromServer(MessageService& service, const QString& databaseFile, const QString& connection,
                    QStringList& lines, QString& error);

} // namespace kalvion::admin

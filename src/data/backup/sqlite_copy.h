// The SQLite back-end of the backup: the data file's bytes (or its pages, through SQLite's online
// backup API) in one read transaction on the store's own connection.
#pragma once

#include "backup.h"

namespace kalvion::backup {

// See takeBackup(). `target` is absolute.
BackupResult copySqliteStore(DataContext& context, const QString& target, const QDateTime& moment);

} // namespace kalvion::backup

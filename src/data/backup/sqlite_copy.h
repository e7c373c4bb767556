// The SQLite back-end of the backup: SQLite's online backup API on the store's own connection.
#pragma once

#include "backup.h"

namespace kalvion::backup {

// See takeBackup(). `target` is absolute.
BackupResult copySqliteStore(DataContext& context, const QString& target, const QDateTime& moment);

} // namespace kalvion::backup

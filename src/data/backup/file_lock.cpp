/*
 * Opens a database file through SQLite's default VFS, without a connection, and climbs its lock
 * levels up to exclusive; acquire() and release() share the handle, and a failed lock gives back
 * the levels already gained.
 */
#include "file_lock.h"

#include <QFileInfo>

#include <cstdlib>
#include <sqlite3.h>

namespace kalvion::backup {

ExclusiveFileLock::~ExclusiveFileLock()
{
    release();
}

ExclusiveFileLock::Result ExclusiveFileLock::acquire(const QString& file)
{
    // A file from an earlier call is closed first, because m_path is about to be replaced and the
    // open file still points into it.
    release();
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs) {
        m_error = QStringLiteral("SQLite nema datotečni sloj");
        return Result::Failed;
    }
    m_path = QFileInfo(file).absoluteFilePath().toUtf8();
    m_path.append('\0'); // SQLite reads past the name for URI parameters
    m_file = static_cast<sqlite3_file*>(std::calloc(1, size_t(vfs->szOsFile)));
    int flags = 0;
    const int rc =
        vfs->xOpen(vfs, m_path.constData(), m_file, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE, &flags);
    if (rc != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errstr(rc));
        release();
        return Result::Failed;
    }
    m_open = true;
    // SQLite's file layer expects the levels in this order; m_level follows the last one gained,
    // so release() knows whether there is anything to unlock.
    for (const int level : {SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED, SQLITE_LOCK_EXCLUSIVE}) {
        const int locked = m_file->pMethods->xLock(m_file, level);
        if (locked != SQLITE_OK) {
            // The low byte is the primary code: SQLITE_BUSY_RECOVERY, 261, gives 261 & 0xff = 5,
            // which is SQLITE_BUSY.
            const bool busy = (locked & 0xff) == SQLITE_BUSY;
            m_error = QString::fromUtf8(sqlite3_errstr(locked));
            release();
            return busy ? Result::InUse : Result::Failed;
        }
        m_level = level;
    }
    return Result::Held;
}

void ExclusiveFileLock::release()
{
    if (m_file) {
        if (m_open) {
            if (m_level != 0)
                m_file->pMethods->xUnlock(m_file, SQLITE_LOCK_NONE);
            m_file->pMethods->xClose(m_file);
        }
        std::free(m_file);
    }
    m_file = nullptr;
    m_open = false;
    m_level = 0;
}

} // namespace kalvion::backup

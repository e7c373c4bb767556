/*
 * Flushes a file or a folder to the disk through one shared fsync helper, and can run a check of
 * the file on the calling thread while a second thread does the flush, whose failure overrides the
 * check's verdict.
 */
#include "durable.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace kalvion::backup {

namespace {

bool syncPath(const QString& path, int flags, bool folder, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    int failure = 0;
    if (fd < 0) {
        failure = errno;
    } else {
        if (::fsync(fd) != 0)
            failure = errno;
        ::close(fd);
    }
    // Only folders get this allowance: for a file the same error codes still count as a failed
    // sync.
    if (folder && (failure == EINVAL || failure == ENOTSUP))
        failure = 0;
    if (failure && error)
        *error = QString::fromLocal8Bit(std::strerror(failure));
    return failure == 0;
}

} // namespace

bool syncFile(const QString& file, QString* error)
{
    return syncPath(file, O_RDONLY, false, error);
}

bool syncFolder(const QString& folder, QString* error)
{
    return syncPath(folder, O_RDONLY | O_DIRECTORY, true, error);
}

CopyCheck syncWhileChecking(const QString& file, const std::function<CopyCheck()>& check)
{
    bool synced = false;
    QString error;
    std::thread sync([&] { synced = syncFile(file, &error); });
    CopyCheck r = check();
    // The thread writes synced and error through references, so they may be read only after the
    // join.
    sync.join();
    if (!synced) {
        r.sound = false;
        r.problem = QStringLiteral("Kopija %1 se ne može zapisati na disk: %2.")
                        .arg(QDir::toNativeSeparators(file), error);
    }
    return r;
}

} // namespace kalvion::backup

#include "file_copy.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace kalvion::backup {

namespace {

std::atomic<bool> g_kernelCopyRefused{false};

QString failure(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("na disku nema mjesta");
    return QString::fromLocal8Bit(std::strerror(error));
}

const QString EndedEarly = QStringLiteral("datoteka s podacima je kraća nego što njezine stranice kažu");

// The answers by which the kernel or the file system refuses the copy itself, not the files:
// files on two file systems (older kernels), a kernel without the call, a file system without it
// (some answer EINVAL). The same copy can then go with reads and writes.
bool refused(int error)
{
    return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL;
}

// Copies in the kernel from `done` on. False when the kernel refused before the end (`error`
// empty) or the copy failed (`error` set); `done` is how far it came.
bool copyInKernel(int from, int to, qint64 length, qint64& done, QString& error)
{
    if (g_kernelCopyRefused)
        return false;
    while (done < length) {
        loff_t in = done;
        loff_t out = done;
        const ssize_t n = ::copy_file_range(from, &in, to, &out, size_t(length - done), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (!refused(errno))
                error = failure(errno);
            return false;
        }
        if (n == 0) {
            error = EndedEarly;
            return false;
        }
        done += n;
    }
    return true;
}

bool copyByReading(int from, int to, qint64 length, qint64 done, QString& error)
{
    std::vector<char> buffer(1 << 20);
    while (done < length) {
        const ssize_t n = ::pread(from, buffer.data(),
                                  size_t(std::min<qint64>(length - done, qint64(buffer.size()))), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = failure(errno);
            return false;
        }
        if (n == 0) {
            error = EndedEarly;
            return false;
        }
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::pwrite(to, buffer.data() + written, size_t(n - written), done + written);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                // A write that takes nothing sets no error of its own: the disk is full.
                error = failure(w < 0 ? errno : ENOSPC);
                return false;
            }
            written += w;
        }
        done += n;
    }
    return true;
}

} // namespace

bool copyFileBytes(int from, int to, qint64 length, QString& error)
{
    error.clear();
    qint64 done = 0;
    if (copyInKernel(from, to, length, done, error))
        return true;
    return error.isEmpty() && copyByReading(from, to, length, done, error);
}

void refuseKernelCopy(bool refuse)
{
    g_kernelCopyRefused = refuse;
}

} // namespace kalvion::backup

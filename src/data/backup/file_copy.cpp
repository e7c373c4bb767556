#include "file_copy.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <thread>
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

// Reads `n` bytes at `at`; fewer only at the end of the file, -1 on an error.
ssize_t readFully(int fd, char* into, size_t n, qint64 at)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, into + done, n - done, at + qint64(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            break;
        done += size_t(r);
    }
    return ssize_t(done);
}

} // namespace

bool copyFileBytes(int from, int to, qint64 length, QString& error)
{
    error.clear();
    qint64 done = 0;
    const bool copied = copyInKernel(from, to, length, done, error) ||
                        (error.isEmpty() && copyByReading(from, to, length, done, error));
    // The disk may start on the copy now; the sync before it takes its name waits for the rest.
    if (copied)
        ::sync_file_range(to, 0, length, SYNC_FILE_RANGE_WRITE);
    return copied;
}

bool sameBytes(int a, int b, qint64 length, QString& error)
{
    error.clear();
    constexpr qint64 Block = 1 << 20;
    const qint64 parts = std::clamp<qint64>(length / (8 * Block), 1, 4);
    const qint64 part = (length / parts + Block - 1) / Block * Block;
    std::atomic<int> failure{0};
    std::atomic<bool> differ{false};
    const auto compare = [&](qint64 begin, qint64 end) {
        std::vector<char> x(Block);
        std::vector<char> y(Block);
        for (qint64 at = begin; at < end && !failure && !differ;) {
            const size_t n = size_t(std::min(Block, end - at));
            const ssize_t read = readFully(a, x.data(), n, at);
            const ssize_t other = read == ssize_t(n) ? readFully(b, y.data(), n, at) : read;
            if (read < 0 || other < 0) {
                failure = errno ? errno : EIO;
                return;
            }
            if (read != ssize_t(n) || other != ssize_t(n) || std::memcmp(x.data(), y.data(), n) != 0) {
                differ = true;
                return;
            }
            at += qint64(n);
        }
    };
    std::vector<std::thread> threads;
    for (qint64 begin = part; begin < length; begin += part)
        threads.emplace_back(compare, begin, std::min(length, begin + part));
    compare(0, std::min(length, part));
    for (std::thread& t : threads)
        t.join();
    if (failure)
        error = QString::fromLocal8Bit(std::strerror(failure));
    else if (differ)
        error = QStringLiteral("kopija nema iste bajtove kao podaci");
    return error.isEmpty();
}

void refuseKernelCopy(bool refuse)
{
    g_kernelCopyRefused = refuse;
}

} // namespace kalvion::backup

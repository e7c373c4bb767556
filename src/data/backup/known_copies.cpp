#include "known_copies.h"

#include <QFile>

#include <ctime>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace kalvion::backup {

namespace {

// Enough for every copy a folder keeps many times over; a process that somehow sees more starts
// over rather than grow.
constexpr std::size_t MostKnown = 4096;

std::mutex guard;
std::map<FileIdentity, CopyCheck> known;

qint64 nanoseconds(const timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FileIdentity identityOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, qint64(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// The regular file under the name itself, a link not followed.
std::optional<FileIdentity> regularFileAt(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return identityOf(st);
}

// The clock the system stamps changes of files with. A file changed before this moment that is
// changed again gets a later time; one changed within the current tick of that clock may be
// changed once more under the same time, so what was read of it is not remembered.
qint64 fileClockNow()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return nanoseconds(t);
}

void remember(const FileIdentity& id, const CopyCheck& check)
{
    const std::lock_guard lock(guard);
    if (known.size() >= MostKnown)
        known.clear();
    known[id] = check;
}

} // namespace

CopyCheck checkKnownCopy(const QString& path)
{
    const qint64 now = fileClockNow();
    const std::optional<FileIdentity> before = regularFileAt(path);
    if (!before)
        return {};
    {
        const std::lock_guard lock(guard);
        if (const auto it = known.find(*before); it != known.end())
            return it->second;
    }
    const CopyCheck check = checkCopy(path, CheckDepth::Quick, {}, Links::Refuse);
    // A file replaced or changed while it was read is read again next time.
    if (before->changed < now && regularFileAt(path) == before)
        remember(*before, check);
    return check;
}

std::optional<FileIdentity> identityOf(int fd)
{
    struct stat st
    {
    };
    const qint64 now = fileClockNow();
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const FileIdentity id = identityOf(st);
    if (id.modified >= now)
        return std::nullopt;
    return id;
}

void rememberCheckedCopy(const QString& path, const FileIdentity& written, const CopyCheck& check)
{
    // The rename sets the file's time of change, not that of its bytes: a write after it does,
    // to a later time than the bytes had when they were checked.
    const std::optional<FileIdentity> named = regularFileAt(path);
    if (named && named->device == written.device && named->inode == written.inode &&
        named->size == written.size && named->modified == written.modified)
        remember(*named, check);
}

void forgetCheckedCopies()
{
    const std::lock_guard lock(guard);
    known.clear();
}

} // namespace kalvion::backup

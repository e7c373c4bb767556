// The quick check of the copies in a copies folder, made once per file and process. Every
// backup's rotation looks at every copy in the folder, and a folder holds about twenty copies of
// the whole data; a copy is read again only when the file under its name is another file or has
// changed since: another device or inode, size, time of the last change of its bytes or of the
// file (each to the nanosecond). A change of any kind sets the time of the file's last change, so
// a copy written, touched or set back to its old time is read again; the name is not part of it,
// so a copy renamed is the copy it was (its time then comes from its stamp as before).
#pragma once

#include "copy_check.h"

#include <QString>
#include <compare>
#include <optional>
#include <sys/types.h>

namespace kalvion::backup {

// The quick check of the regular file at `path` (a link is not followed and is no copy), or what
// an earlier check of this very file found.
CopyCheck checkKnownCopy(const QString& path);

// The identity of the file open as `fd`, taken before it is renamed to a copy's name: with it,
// rememberCheckedCopy() keeps the finding of the check the copy was written with. Nothing when
// its bytes were written within the current tick of the clock the system stamps files with (a
// write after this could leave the same times).
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    qint64 changed = 0;  // nanoseconds since the epoch
    auto operator<=>(const FileIdentity&) const = default;
};
std::optional<FileIdentity> identityOf(int fd);
// After the rename: the file now at `path`, when it is still the one of `written`, is known to
// be as `check` found it.
void rememberCheckedCopy(const QString& path, const FileIdentity& written, const CopyCheck& check);

// Forgets every finding, as a new process starts (for benchmarks of the first backup).
void forgetCheckedCopies();

} // namespace kalvion::backup

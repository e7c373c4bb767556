// The bytes of one file into another inside the kernel (copy_file_range): they never pass
// through the program, and a file system that can share or clone blocks does so. Where the
// kernel or the file system refuses that (another file system, an old kernel, a file system
// without it), the same bytes go with plain reads and writes.
#pragma once

#include <QString>

namespace kalvion::backup {

// Copies the first `length` bytes of the open file `from` to the start of the open, empty file
// `to`. False, with `error` in Croatian (a full disk said as such), when not all of them could
// be copied; `to` then holds a part and is to be removed. The copied bytes start on their way to
// the disk.
bool copyFileBytes(int from, int to, qint64 length, QString& error);

// Whether the first `length` bytes of the open files `a` and `b` are the same, read on a few
// threads at once. False with `error` in Croatian when they differ or cannot be read.
bool sameBytes(int a, int b, qint64 length, QString& error);

// For tests: copy as on a file system that refuses the kernel's copy (reads and writes only).
void refuseKernelCopy(bool refuse);

} // namespace kalvion::backup

// Putting a finished copy on the disk. A copy is written without syncs of its own (it is a new
// file under a temporary name, useless until checked), so it reaches the disk here, once, when
// complete: the file before it takes its final name, the folder after, so that the new name
// survives a power cut too.
#pragma once

#include "copy_check.h"

#include <QString>
#include <functional>

namespace kalvion::backup {

// fsync of the file; false with `error` when the disk did not take it.
bool syncFile(const QString& file, QString* error = nullptr);
// fsync of a folder (its names). A file system that cannot sync a folder is not an error.
bool syncFolder(const QString& folder, QString* error = nullptr);

// Syncs `file` and runs `check` on it meanwhile: the check reads what the system already
// holds while the disk writes. A copy the disk did not take is not sound.
CopyCheck syncWhileChecking(const QString& file, const std::function<CopyCheck()>& check);

} // namespace kalvion::backup

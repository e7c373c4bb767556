// Files and folders that hold personal data are created readable and writable by their owner
// only, whatever the umask: a file 0600, a folder 0700. What exists already keeps the
// permissions it has, so an office that shares a folder through a group (0660 files in a
// set-group-ID folder) keeps sharing it. The store, the settings file, backups and exports all
// create their files here.
#pragma once

#include <QFileDevice>
#include <QString>

namespace kalvion {

inline constexpr QFileDevice::Permissions PrivateFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions PrivateFolderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Creates `path` as an empty private file when it does not exist. True when the file exists
// afterwards (created now or before); otherwise `error` tells why.
bool ensurePrivateFile(const QString& path, QString* error = nullptr);

// Creates `path` as a private folder when it does not exist; its missing parents are created
// the same way. True when the folder exists afterwards.
bool ensurePrivateFolder(const QString& path, QString* error = nullptr);

} // namespace kalvion

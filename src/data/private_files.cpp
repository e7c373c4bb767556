#include "private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kalvion {

bool ensurePrivateFile(const QString& path, QString* error)
{
    QFile file(path);
    // Created with the private permissions from the start (the umask can only take bits away),
    // so nobody else can open it between its creation and the permissions being set.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, PrivateFilePermissions)) {
        const QFileInfo info(path);
        if (info.exists() && !info.isDir())
            return true; // an existing file keeps its permissions
        if (error)
            *error = file.errorString();
        return false;
    }
    file.close();
    // A umask that takes the owner's own bits away must not leave the file unusable.
    if (file.permissions() != PrivateFilePermissions && !file.setPermissions(PrivateFilePermissions)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool ensurePrivateFolder(const QString& path, QString* error)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QFileInfo info(absolute);
    if (info.isDir())
        return true;
    if (info.exists()) {
        if (error)
            *error = QStringLiteral("%1 postoji, ali nije mapa").arg(absolute);
        return false;
    }
    const QString parent = info.absolutePath();
    if (parent != absolute && !QFileInfo(parent).isDir() && !ensurePrivateFolder(parent, error))
        return false;
    if (!QDir().mkdir(absolute, PrivateFolderPermissions)) {
        if (QFileInfo(absolute).isDir())
            return true; // made by someone else meanwhile: left as it is
        if (error)
            *error = QStringLiteral("mapa %1 se ne može napraviti").arg(absolute);
        return false;
    }
    if (!QFile::setPermissions(absolute, PrivateFolderPermissions) &&
        QFile::permissions(absolute) != PrivateFolderPermissions) {
        if (error)
            *error = QStringLiteral("mapi %1 se ne mogu postaviti prava").arg(absolute);
        return false;
    }
    return true;
}

} // namespace kalvion

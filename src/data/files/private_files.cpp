#include "private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "../backup/durable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace kalvion {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

PrivateFileWriter::PrivateFileWriter(const QString& finalPath, Existing existing, const QString& suffix)
    : m_final(QFileInfo(finalPath).absoluteFilePath()), m_temp(m_final + suffix), m_existing(existing)
{
}

PrivateFileWriter::~PrivateFileWriter()
{
    discard();
}

bool PrivateFileWriter::fail(const QString& why)
{
    m_error = why;
    discard();
    return false;
}

bool PrivateFileWriter::open()
{
    discard();
    m_done = false;
    m_error.clear();
    const QByteArray temp = encoded(m_temp);
    struct stat st
    {
    };
    if (::lstat(temp.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return fail(QStringLiteral("%1 je mapa").arg(QDir::toNativeSeparators(m_temp)));
        // Left by a run that was stopped: never whole, never anybody's file of another name.
        if (::unlink(temp.constData()) != 0)
            return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_temp), systemError(errno)));
        m_leftover = true;
    }
    m_fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_temp), systemError(errno)));
    // A umask that takes the owner's own bits away must not leave the file unusable.
    ::fchmod(m_fd, 0600);
    m_file = new QFile;
    if (!m_file->open(m_fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return fail(m_file->errorString());
    return true;
}

QIODevice* PrivateFileWriter::device()
{
    return m_file;
}

QString PrivateFileWriter::writeFailure() const
{
    // A short write (the disk filled within it) sets no system error of its own.
    const QString unknown = QStringLiteral("na disku nema mjesta ili se na njega ne može pisati");
    if (!m_file || m_file->error() == QFileDevice::ResourceError)
        return unknown;
    if (m_file->error() != QFileDevice::NoError && m_file->errorString() != QLatin1String("Unknown error"))
        return m_file->errorString();
    return m_error.isEmpty() ? unknown : m_error;
}

void PrivateFileWriter::closeDevice()
{
    if (m_file)
        m_file->close();
}

bool PrivateFileWriter::commit()
{
    if (m_fd < 0)
        return fail(m_error.isEmpty() ? QStringLiteral("datoteka nije otvorena") : m_error);
    if (m_file->isOpen()) {
        const bool flushed = m_file->flush() && m_file->error() == QFileDevice::NoError;
        const QString why = m_file->errorString();
        m_file->close();
        if (!flushed)
            return fail(why);
    }
    if (::fsync(m_fd) != 0)
        return fail(systemError(errno));
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        m_fd = -2; // closed, still to be removed
        return fail(systemError(errno));
    }
    const QByteArray temp = encoded(m_temp);
    const QByteArray final = encoded(m_final);
    int renamed = 0;
    if (m_existing == Existing::Replace) {
        renamed = ::rename(temp.constData(), final.constData());
    } else {
        renamed = ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, final.constData(), RENAME_NOREPLACE);
        if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: a second name fails when one exists.
            renamed = ::link(temp.constData(), final.constData());
            if (renamed == 0)
                ::unlink(temp.constData());
        }
    }
    if (renamed != 0) {
        const int why = errno;
        m_fd = -2;
        return fail(why == EEXIST ? QStringLiteral("%1 već postoji").arg(QDir::toNativeSeparators(m_final))
                                  : systemError(why));
    }
    m_done = true;
    QString why;
    if (!backup::syncFolder(QFileInfo(m_final).absolutePath(), &why)) {
        m_error = why;
        return false; // the file is complete under its name; only its name may not survive a power cut
    }
    return true;
}

void PrivateFileWriter::discard()
{
    delete m_file;
    m_file = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_fd != -1 && !m_done)
        ::unlink(encoded(m_temp).constData());
    m_fd = -1;
}

} // namespace kalvion

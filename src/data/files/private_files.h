// src/data/files: files and folders beside the data that hold personal data (owner-only).
//
// Files and folders that hold personal data are created readable and writable by their owner
// only, whatever the umask: a file 0600, a folder 0700. What exists already keeps the
// permissions it has, so an office that shares a folder through a group (0660 files in a
// set-group-ID folder) keeps sharing it. The store, the settings file, backups and exports all
// create their files here.
#pragma once

#include <QFile>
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

namespace kalvion {

// The one way a file of personal data is written beside the data (exports, PDFs, backup copies,
// a restored or transferred data file): into a new temporary file `<name>.nepotpuna` in the
// target's folder, created exclusively (never through a link, never over an existing file),
// 0600 from its creation; synced and renamed to its name only when complete. Until then, and
// whenever anything fails (a full disk), the name holds what it held before, and the temporary
// file is removed. What a killed run left under the temporary name is removed by the next one
// (leftoverRemoved()).
class PrivateFileWriter
{
public:
    enum class Existing {
        Replace, // the complete file takes the name even when a file has it (a new export)
        Keep,    // a file already under the name is never replaced (a copy, the data file)
    };
    // `suffix` names the temporary file after the final one.
    explicit PrivateFileWriter(const QString& finalPath, Existing existing = Existing::Replace,
                               const QString& suffix = QStringLiteral(".nepotpuna"));
    ~PrivateFileWriter(); // removes the temporary file unless committed
    PrivateFileWriter(const PrivateFileWriter&) = delete;
    PrivateFileWriter& operator=(const PrivateFileWriter&) = delete;

    // Creates the temporary file. False, with error(), when it cannot be created.
    bool open();
    // Writes to the temporary file; null before open().
    QIODevice* device();
    // For a file another library writes by name (SQLite): the device is closed, the file stays.
    void closeDevice();
    QString temporaryFile() const { return m_temp; }
    // The temporary file's descriptor, for bytes the system writes itself (a copy in the
    // kernel); -1 when it is not open.
    int descriptor() const { return m_fd >= 0 ? m_fd : -1; }
    QString finalPath() const { return m_final; }
    bool leftoverRemoved() const { return m_leftover; }

    // Flushes, syncs and renames the temporary file to the final name, then syncs the folder.
    // False, with error(), when any step failed: the temporary file is then removed.
    bool commit();
    // True once the file has its final name (commit() may still fail to sync the folder).
    bool committed() const { return m_done; }
    // Removes the temporary file.
    void discard();
    QString error() const { return m_error; }
    // Why a write to device() failed: the system's word, or a full disk for a short write.
    QString writeFailure() const;

private:
    bool fail(const QString& why);
    QString m_final;
    QString m_temp;
    Existing m_existing;
    QFile* m_file = nullptr;
    int m_fd = -1;
    bool m_leftover = false;
    bool m_done = false;
    QString m_error;
};

} // namespace kalvion

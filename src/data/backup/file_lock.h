// Whether any program has the data file open, tested by taking SQLite's own exclusive lock on
// it through SQLite's file layer (the locks every connection of the store uses, in this process
// and in others). A store connection keeps a shared lock on the file for as long as it is open
// (the write-ahead log asks for that), so the exclusive lock is had only when no connection is
// open. While held, no program can open the file.
#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3_file;

namespace kalvion::backup {

class ExclusiveFileLock
{
public:
    ExclusiveFileLock() = default;
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    enum class Result { Held, InUse, Failed };
    // Tries once, without waiting.
    Result acquire(const QString& file);
    void release();
    QString error() const { return m_error; }

private:
    QByteArray m_path; // SQLite keeps a pointer to it while the file is open
    sqlite3_file* m_file = nullptr;
    bool m_open = false;
    int m_level = 0;
    QString m_error;
};

} // namespace kalvion::backup

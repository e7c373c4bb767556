#include "sqlite_copy.h"

#include "../dictionary/dictionary.h"
#include "../files/private_files.h"
#include "../records/context.h"
#include "copy_check.h"
#include "durable.h"
#include "file_copy.h"
#include "known_copies.h"
#include "sqlite_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kalvion::backup {

namespace {

std::optional<qint64> numberOf(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* s = nullptr;
    std::optional<qint64> n;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
}

// The figures of the source connection's data (inside the snapshot of the copy).
std::optional<CopyFigures> figuresOf(sqlite3* db)
{
    CopyFigures figures;
    const std::optional<qint64> version = numberOf(db, "PRAGMA user_version");
    const std::optional<qint64> pages = numberOf(db, "PRAGMA page_count");
    if (!version || !pages)
        return std::nullopt;
    figures.schemaVersion = *version;
    figures.pages = *pages;
    for (const TableDef* t : allTables()) {
        const std::optional<qint64> n =
            numberOf(db, QStringLiteral("SELECT count(*) FROM %1").arg(t->diskName).toUtf8());
        if (!n)
            return std::nullopt;
        figures.rows.append({t->diskName, *n});
    }
    return figures;
}

void removeCopy(const QString& file)
{
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(file + suffix);
}

// A descriptor for reading the bytes of the data file, kept open while the program runs, one
// for each file: SQLite's locks on the file are the process's, and closing any descriptor of it
// would drop them all (POSIX record locks), locks that other copies of the program rely on
// while this one has the file open.
int dataFileHandle(const QByteArray& path, QString& error)
{
    static std::mutex guard;
    static std::vector<int> handles;
    const std::lock_guard lock(guard);
    struct stat named
    {
    };
    if (::stat(path.constData(), &named) == 0)
        for (const int fd : handles) {
            struct stat held
            {
            };
            if (::fstat(fd, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                return fd;
        }
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    handles.push_back(fd);
    return fd;
}

// Whether the data file holds every page of the snapshot the source connection reads now: a
// file in rollback-journal mode always does (nobody writes it while the snapshot is read); in
// write-ahead-log mode a checkpoint moves the log's frames into the file as far as no reader
// still needs older pages, never past this snapshot, and the file is the snapshot only when it
// moved every frame of the log. The checkpoint runs on a connection of its own: the source's
// cannot checkpoint inside its transaction.
bool fileHoldsSnapshot(sqlite3* source, const char* path)
{
    sqlite3_stmt* s = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(source, "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        wal = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal") == 0;
    sqlite3_finalize(s);
    if (!wal)
        return true;
    sqlite3* db = nullptr;
    int log = -1;
    int moved = -1;
    // The connection opens the log with its first read; before it, a checkpoint has nothing to do.
    const bool checkpointed =
        sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &moved) == SQLITE_OK;
    sqlite3_close_v2(db);
    return checkpointed && log >= 0 && moved == log;
}

// The moment of the data that is being copied: the source connection's read transaction (unless
// the caller's own transaction is copied), and, where the data file's bytes are copied, the check
// of those bytes on connections of its own, which may go on while the copy is stamped and synced.
// The transaction ends only when that check has: until then nothing can be written back into the
// data file (copyPages), so the bytes checked are the bytes copied.
class HeldMoment
{
public:
    explicit HeldMoment(sqlite3* source) : m_source(source) {}
    ~HeldMoment() { end(); }
    HeldMoment(const HeldMoment&) = delete;
    HeldMoment& operator=(const HeldMoment&) = delete;

    bool begin(QString& error)
    {
        if (sqlite3_get_autocommit(m_source) == 0)
            return true;
        if (sqlite3_exec(m_source, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(m_source));
            return false;
        }
        m_own = true;
        return true;
    }
    bool own() const { return m_own; }
    sqlite3* source() const { return m_source; }

    // Checks the data file's pages (named `path`) meanwhile.
    void checkFile(const QByteArray& path)
    {
        m_checking =
            std::thread([this, file = QString::fromUtf8(path)] { m_finding = heldFileProblem(file); });
    }
    bool fileChecked() const { return m_checking.joinable() || m_checked; }

    // Waits for the check of the file and ends the transaction; what the check found.
    std::optional<QString> end()
    {
        if (m_checking.joinable()) {
            m_checking.join();
            m_checked = true;
        }
        if (m_own)
            sqlite3_exec(m_source, "COMMIT", nullptr, nullptr, nullptr);
        m_own = false;
        return m_finding;
    }

private:
    sqlite3* m_source;
    bool m_own = false;
    bool m_checked = false;
    std::thread m_checking;
    std::optional<QString> m_finding;
};

// Whether the new file `part`, written as `partHandle`, holds the first `length` bytes of `from`:
// read back under its name, as the same file.
bool copyHoldsBytes(const QString& part, int partHandle, int from, qint64 length, QString& error)
{
    const int back = ::open(QFile::encodeName(part).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat written
    {
    };
    struct stat read
    {
    };
    bool same = back >= 0 && ::fstat(partHandle, &written) == 0 && ::fstat(back, &read) == 0 &&
                written.st_dev == read.st_dev && written.st_ino == read.st_ino;
    if (!same)
        error = back < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                         : QStringLiteral("kopija se ne može pročitati pod svojim imenom");
    else
        same = sameBytes(from, back, length, error);
    if (back >= 0)
        ::close(back);
    return same;
}

// Copies every page of the held moment into the new file `part` (open as `partHandle`), so the
// copy is one snapshot of the source, and takes the source's figures and the copy's stamp in that
// same moment. Where the data file holds the whole snapshot its bytes are copied (the figures
// are read meanwhile), compared with the file, and the file's pages checked (until `held` ends);
// otherwise, and inside the caller's transaction (which may hold changes of its own), the pages
// are copied and the moment ends at once. The one step that writes the copy's pages.
bool copyPages(HeldMoment& held, const QString& part, int partHandle, SqliteFile& dest,
               const QDateTime& moment, CopyFigures& figures, CopyStamp& stamp, QString& error)
{
    if (!held.begin(error))
        return false;
    sqlite3* source = held.source();
    const QByteArray path = sqlite3_db_filename(source, "main");
    // The first read begins the snapshot.
    const std::optional<qint64> pages = numberOf(source, "PRAGMA page_count");
    const std::optional<qint64> pageSize = numberOf(source, "PRAGMA page_size");
    const int from =
        held.own() && pages && pageSize && !path.isEmpty() && fileHoldsSnapshot(source, path.constData())
            ? dataFileHandle(path, error)
            : -1;
    struct stat file
    {
    };
    const bool bytes = from >= 0 && ::fstat(from, &file) == 0 && file.st_size >= *pages * *pageSize;
    const qint64 length = bytes ? *pages * *pageSize : 0;
    bool done = false;
    bool copied = false;
    QString copyError;
    std::thread copying;
    if (bytes) {
        // The check is the longer of the two: it starts first.
        held.checkFile(path);
        copying = std::thread([&] { copied = copyFileBytes(from, partHandle, length, copyError); });
    }
    if (const std::optional<CopyFigures> taken = pages ? figuresOf(source) : std::nullopt) {
        figures = *taken;
        stamp = stampOf(source, moment);
        done = true;
    } else {
        error = QString::fromUtf8(sqlite3_errmsg(source));
    }
    if (bytes) {
        copying.join();
        done = done && copied;
        if (!copied)
            error = copyError;
        else if (done && !copyHoldsBytes(part, partHandle, from, length, error))
            done = false;
    } else {
        if (done) {
            done = dest.openForWriting(part) && dest.copyFrom(source);
            if (!done)
                error = dest.error();
        }
        held.end();
    }
    if (done && bytes) {
        done = dest.openForWriting(part) && dest.writeUnguarded() && dest.leaveSourceLog();
        if (!done)
            error = dest.error();
    }
    return done;
}

// The stamp goes into the copy after its pages: the copy is first checked to hold as many pages
// as the data did, then the figures take the pages with the stamp.
bool stampCopy(SqliteFile& dest, const CopyStamp& stamp, CopyFigures& figures, QString& error)
{
    const std::optional<qint64> copied = dest.number("PRAGMA page_count");
    if (!copied || *copied != figures.pages) {
        error = QStringLiteral("kopija nema isti broj stranica kao podaci");
        return false;
    }
    if (!writeStamp(dest.handle(), stamp, error))
        return false;
    const std::optional<qint64> stamped = dest.number("PRAGMA page_count");
    if (!stamped) {
        error = dest.error();
        return false;
    }
    figures.pages = *stamped;
    return true;
}

// `finding`: what the check of its pages found, in SQLite's words.
QString damagedData(const QString& file, const QString& finding = {})
{
    return QStringLiteral("Datoteka %1 je oštećena%2; kopija se ne radi. Vratite zadnju ispravnu kopiju.")
        .arg(QDir::toNativeSeparators(file),
             finding.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(finding));
}

} // namespace

BackupResult copySqliteStore(DataContext& context, const QString& target, const QDateTime& moment)
{
    BackupResult r;
    r.file = target;
    const QString shown = QDir::toNativeSeparators(target);
    if (context.connect(QFileInfo(context.databaseFile()).fileName()) != Outcome::Done || !context.handle()) {
        r.problem = QStringLiteral("Podaci %1 se ne mogu otvoriti.")
                        .arg(QDir::toNativeSeparators(context.databaseFile()));
        return r;
    }
    if (context.isDamaged()) {
        // A copy of a damaged file must never push a good copy out of the rotation.
        r.problem = damagedData(context.databaseFile());
        return r;
    }
    if (QFileInfo::exists(target)) {
        r.problem = QStringLiteral("Datoteka %1 već postoji; kopija je ne zamjenjuje.").arg(shown);
        return r;
    }
    // Written beside the target and renamed when verified: a copy under its final name is whole.
    PrivateFileWriter writer(target, PrivateFileWriter::Existing::Keep);
    const QString part = writer.temporaryFile();
    const bool opened = writer.open();
    for (const QString& journal :
         {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(part + journal);
    if (writer.leftoverRemoved())
        r.notes.append(unfinishedNote({QFileInfo(part).fileName()}));
    QString error;
    if (!opened) {
        r.problem = QStringLiteral("Kopija %1 se ne može zapisati: %2.").arg(shown, writer.error());
        return r;
    }
    writer.closeDevice();
    CopyFigures figures;
    CopyStamp stamp;
    HeldMoment held(context.handle());
    {
        SqliteFile dest;
        if (!copyPages(held, part, writer.descriptor(), dest, moment, figures, stamp, error) ||
            !stampCopy(dest, stamp, figures, error)) {
            if (error.isEmpty())
                error = dest.error();
            dest.close();
            held.end();
            removeCopy(part);
            r.problem = QStringLiteral("Kopija %1 nije napravljena: %2.").arg(shown, error);
            return r;
        }
    }
    // The pages are the source's, checked when it was opened: the quick check of its pages (the
    // data file's copied bytes, or the copy's own pages) finds what has gone wrong since, the
    // figures that the copy is the moment copied (docs/schema.md, "Backups"). The copy goes to the
    // disk meanwhile.
    const FreshPages pages = held.fileChecked() ? FreshPages::ProvenChecked : FreshPages::Check;
    const CopyCheck check = syncWhileChecking(part, [&] { return checkFreshCopy(part, figures, pages); });
    if (const std::optional<QString> finding = held.end()) {
        removeCopy(part);
        r.problem = damagedData(context.databaseFile(), *finding);
        return r;
    }
    if (!check.sound) {
        removeCopy(part);
        r.problem = QStringLiteral("Kopija nije prošla provjeru i uklonjena je: %1").arg(check.problem);
        return r;
    }
    // The rotation that follows need not read the copy again.
    const std::optional<FileIdentity> written = identityOf(writer.descriptor());
    if (!writer.commit()) {
        removeCopy(part);
        if (!writer.committed()) {
            r.problem = QStringLiteral("Kopija %1 se ne može spremiti pod svojim imenom: %2.")
                            .arg(shown, writer.error());
            return r;
        }
        // Whole and checked, but its name may not survive a power cut: not a copy to rotate by.
        r.rows = figures.rows;
        r.problem = QStringLiteral("Kopija %1 je spremljena, ali mapa se ne može zapisati na disk: %2.")
                        .arg(shown, writer.error());
        return r;
    }
    if (written)
        rememberCheckedCopy(target, *written, check);
    r.rows = figures.rows;
    r.ok = true;
    return r;
}

} // namespace kalvion::backup

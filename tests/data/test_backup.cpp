// Backups: a consistent, verified, private copy while others write; the rotation over a year;
// restore refuses damaged and foreign files and a file that is open, and keeps the current one.
#include "data/activity/activity_acts.h"
#include "data/backup/backup.h"
#include "data/backup/file_copy.h"
#include "data/backup/restore.h"
#include "data/store/collation.h"
#include "store_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <sqlite3.h>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kalvion;
using namespace kalvion::backup;
using namespace kalvion::test;

namespace {

Outcome addConsent(DataContext& c, quint32 number,
                   const QString& name = QStringLiteral("Privola za slanje obavijesti"))
{
    return add(c, TableId::GGPrivola, [&](Record& r) {
        r.set(GGPRI::BROJPRI, number);
        r.set(GGPRI::NAZIV, name);
        r.set(GGPRI::PREZIMEIME, QStringLiteral("Đurđa Šimić-Čačić"));
    });
}

qint64 rowsOf(const RowCounts& rows, const QString& table)
{
    for (const auto& [name, n] : rows)
        if (name == table)
            return n;
    return -1;
}

QFileDevice::Permissions mode(const QString& path)
{
    // What the group and others may do.
    return QFile::permissions(path) &
           (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// Consents in a file, read with a plain connection.
qint64 consentsIn(const QString& file)
{
    const QString name = QStringLiteral("count-%1").arg(quintptr(&file));
    qint64 n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT count(*) FROM GGPRIVOL")) && q.next())
                n = q.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return n;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Builds a case-insensitive index of the consents again under a collation of the opposite
// order, as a tool without ours might: the pages are sound, the index disagrees with its table.
bool reorderIndex(const QString& file)
{
    sqlite3* db = nullptr;
    const auto backwards = [](void*, int n1, const void* a, int n2, const void* b) {
        const int c = std::memcmp(a, b, size_t(std::min(n1, n2)));
        return c != 0 ? -c : n2 - n1;
    };
    bool ok =
        sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK &&
        sqlite3_create_collation(db, store::CollationName, SQLITE_UTF8, nullptr, backwards) == SQLITE_OK;
    QByteArray name, sql;
    sqlite3_stmt* s = nullptr;
    if (ok &&
        sqlite3_prepare_v2(db,
                           "SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND "
                           "tbl_name = 'GGPRIVOL' AND sql LIKE '%COLLATE%'",
                           -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    }
    sqlite3_finalize(s);
    ok = ok && !sql.isEmpty() &&
         sqlite3_exec(db, ("DROP INDEX " + name).constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        qWarning("%s", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

// The last record of the activity log in a file (its number and chain value), read with a plain
// connection.
QPair<qint64, QString> logHeadOf(const QString& file)
{
    QPair<qint64, QString> head{-1, {}};
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT BROJLOG, KV_CHAIN FROM GGLOG ORDER BY BROJLOG DESC LIMIT 1", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        head = {sqlite3_column_int64(s, 0),
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)))};
    sqlite3_finalize(s);
    sqlite3_close(db);
    return head;
}

// A copy holds the log's head it names in its stamp.
void verifyStampedHead(const QString& copy)
{
    const std::optional<CopyStamp> stamp = checkCopy(copy, CheckDepth::Quick).stamp;
    QVERIFY(stamp);
    QVERIFY(stamp->logNumber);
    const QPair<qint64, QString> head = logHeadOf(copy);
    QCOMPARE(*stamp->logNumber, head.first);
    QCOMPARE(stamp->logChain, head.second);
}

// While it lives, the backup copies as on a file system that refuses the kernel's copy.
struct KernelCopyRefused
{
    explicit KernelCopyRefused(bool refused) { refuseKernelCopy(refused); }
    ~KernelCopyRefused() { refuseKernelCopy(false); }
};

QDateTime at(int y, int m, int d, int h = 9)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ::umask(022); }

    void copyIsVerifiedAndPrivate()
    {
        StoreFixture f;
        f.openAll();
        for (quint32 i = 1; i <= 30; ++i)
            QCOMPARE(addConsent(f.context, i), Outcome::Done);
        const QDateTime now = at(2024, 5, 25, 14);
        const BackupResult r = takeFolderBackup(f.context, now);
        QVERIFY2(r.ok, qPrintable(r.problem));
        QCOMPARE(r.file, QDir(f.dir.path()).filePath(QStringLiteral("kopije/kalvion-2024-05-25-140000.db")));
        QCOMPARE(rowsOf(r.rows, QStringLiteral("GGPRIVOL")), 30);
        QCOMPARE(consentsIn(r.file), 30);
        // Private whatever the umask; no journal or unfinished file left beside it.
        QCOMPARE(mode(r.file), QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(r.file) & (QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadUser | QFileDevice::WriteUser);
        QCOMPARE(mode(copiesFolder(f.context.databaseFile())), QFileDevice::Permissions());
        QCOMPARE(QDir(copiesFolder(f.context.databaseFile())).entryList(QDir::Files),
                 QStringList{r.file.section('/', -1)});
        const CopyCheck check = checkCopy(r.file, CheckDepth::Full);
        QVERIFY(check.sound);
        // Stamped with its moment; the stamp is not counted among the data's figures.
        QVERIFY(check.stamp);
        QCOMPARE(check.stamp->time, now.toUTC());
        QVERIFY(stampText(now).endsWith(QStringLiteral(":00:00.000Z")));
        // A file on its own: rollback journal (header bytes 18 and 19), not the data's log.
        QFile written(r.file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.read(20).mid(18), QByteArray("\x01\x01", 2));
        QVERIFY(!dailyBackupDue(f.context.databaseFile(), now.date()));
        QVERIFY(dailyBackupDue(f.context.databaseFile(), now.date().addDays(1)));

        // A second copy in the same second gets a name of its own; an existing target is kept.
        const BackupResult second = takeFolderBackup(f.context, now);
        QVERIFY2(second.ok, qPrintable(second.problem));
        QVERIFY(second.file.endsWith(QStringLiteral("kalvion-2024-05-25-140000-2.db")));
        const BackupResult over = takeBackup(f.context, r.file);
        QVERIFY(!over.ok);
        QVERIFY(over.problem.contains(QStringLiteral("već postoji")));
    }

    // Another connection commits all the time (records and the activity log), and holds an
    // uncommitted change: the copy is one moment of the data, its row counts and its stamp's log
    // head match that moment, and nothing uncommitted is in it. Whichever way the bytes go.
    void copyWhileAnotherConnectionWrites_data()
    {
        QTest::addColumn<bool>("kernelRefused");
        QTest::newRow("copied in the kernel") << false;
        QTest::newRow("kernel refuses: reads and writes") << true;
    }
    void copyWhileAnotherConnectionWrites()
    {
        QFETCH(bool, kernelRefused);
        const KernelCopyRefused refused(kernelRefused);
        StoreFixture f;
        f.openAll();
        for (quint32 i = 1; i <= 2000; ++i)
            QCOMPARE(addConsent(f.context, i), Outcome::Done);

        std::atomic<bool> stop{false};
        std::atomic<int> written{0};
        const QString file = f.context.databaseFile();
        std::thread writer([&] {
            ScriptedMessages quiet;
            DataContext other(quiet, store::Location::embedded(file));
            if (other.table(TableId::GGPrivola).open() != Outcome::Done)
                return;
            for (quint32 n = 100000; !stop; ++n)
                if (addConsent(other, n) == Outcome::Done &&
                    (n % 10 != 0 || activity::recordBackup(other, QStringLiteral("/drugdje/kopija.db"), n)))
                    ++written;
        });
        while (written < 50)
            QThread::msleep(1);
        QList<BackupResult> copies;
        for (int i = 0; i < 5; ++i)
            copies.append(takeBackup(f.context, f.dir.file(QStringLiteral("kopija-%1.db").arg(i))));
        stop = true;
        writer.join();
        for (const BackupResult& r : copies) {
            QVERIFY2(r.ok, qPrintable(r.problem));
            QCOMPARE(consentsIn(r.file), rowsOf(r.rows, QStringLiteral("GGPRIVOL")));
            QVERIFY(rowsOf(r.rows, QStringLiteral("GGPRIVOL")) >= 2050);
            verifyStampedHead(r.file);
            QVERIFY(checkCopy(r.file, CheckDepth::Full).sound);
        }
        QVERIFY(written > 50);

        // An open write transaction of another connection is not in the copy.
        ScriptedMessages quiet;
        DataContext other(quiet, store::Location::embedded(file));
        QCOMPARE(other.table(TableId::GGPrivola).open(), Outcome::Done);
        const qint64 before = consentsIn(file);
        {
            Transaction t(other);
            QVERIFY(t.begun());
            QCOMPARE(addConsent(other, 900000), Outcome::Done);
            const BackupResult r = takeBackup(f.context, f.dir.file(QStringLiteral("mid.db")));
            QVERIFY2(r.ok, qPrintable(r.problem));
            QCOMPARE(consentsIn(r.file), before);
            QVERIFY(t.commit());
        }
    }

    // Commits still in the write-ahead log when the copy starts are in it, also when a reader of
    // an older moment keeps them out of the data file (the pages are then copied instead), and
    // whatever the file system lets the kernel do. The copy is a file on its own either way.
    void copyHoldsCommitsOfTheLog_data()
    {
        QTest::addColumn<bool>("kernelRefused");
        QTest::addColumn<bool>("olderReader");
        QTest::newRow("copied in the kernel") << false << false;
        QTest::newRow("kernel refuses: reads and writes") << true << false;
        QTest::newRow("an older reader holds the log") << false << true;
    }
    void copyHoldsCommitsOfTheLog()
    {
        QFETCH(bool, kernelRefused);
        QFETCH(bool, olderReader);
        const KernelCopyRefused refused(kernelRefused);
        StoreFixture f;
        f.openAll();
        // Room in the data file for what the log will hold, so the file does not grow by it: the
        // file's bytes alone would be a copy of the older moment.
        for (quint32 i = 1; i <= 500; ++i)
            QCOMPARE(addConsent(f.context, i), Outcome::Done);
        QVERIFY(sql(f.context, QStringLiteral("DELETE FROM GGPRIVOL WHERE BROJPRI > 100")));
        QVERIFY(activity::recordBackup(f.context, QStringLiteral("/drugdje/prva.db"), 100));
        sqlite3* data = f.context.handle();
        QCOMPARE(sqlite3_wal_checkpoint_v2(data, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_wal_autocheckpoint(data, 0);
        const QString file = f.context.databaseFile();
        sqlite3* reader = nullptr;
        if (olderReader) {
            QCOMPARE(
                sqlite3_open_v2(QFile::encodeName(file).constData(), &reader, SQLITE_OPEN_READONLY, nullptr),
                SQLITE_OK);
            QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM GGLOG", nullptr, nullptr, nullptr),
                     SQLITE_OK);
        }
        for (quint32 i = 101; i <= 250; ++i)
            QCOMPARE(addConsent(f.context, i), Outcome::Done);
        QVERIFY(activity::recordBackup(f.context, QStringLiteral("/drugdje/druga.db"), 250));
        QVERIFY(QFileInfo(file + QStringLiteral("-wal")).size() > 0);
        const QPair<qint64, QString> head = logHeadOf(file);

        const BackupResult r = takeBackup(f.context, f.dir.file(QStringLiteral("kopija.db")));
        sqlite3_close(reader);
        QVERIFY2(r.ok, qPrintable(r.problem));
        QCOMPARE(rowsOf(r.rows, QStringLiteral("GGPRIVOL")), 250);
        QCOMPARE(consentsIn(r.file), 250);
        QCOMPARE(logHeadOf(r.file), head);
        verifyStampedHead(r.file);
        QVERIFY(checkCopy(r.file, CheckDepth::Full).sound);
        QFile written(r.file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.read(20).mid(18), QByteArray("\x01\x01", 2));
        QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("kopija.db*")}, QDir::Files),
                 QStringList{QStringLiteral("kopija.db")});
    }

    // Backups one after another leave no file open: each is checked on connections of its own,
    // which must close with it. (SQLite may keep a few descriptors of the data file aside for its
    // next connections while it holds locks on the file: a handful, never one per backup.)
    void backupsLeaveNoFileOpen()
    {
        StoreFixture f;
        f.openAll();
        for (quint32 i = 1; i <= 50; ++i)
            QCOMPARE(addConsent(f.context, i), Outcome::Done);
        const auto openFiles = [] {
            return QDir(QStringLiteral("/proc/self/fd"))
                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                .size();
        };
        QVERIFY2(takeBackup(f.context, f.dir.file(QStringLiteral("prva.db"))).ok, "first backup");
        const qsizetype before = openFiles();
        for (int i = 0; i < 20; ++i) {
            const BackupResult r = takeBackup(f.context, f.dir.file(QStringLiteral("kopija-%1.db").arg(i)));
            QVERIFY2(r.ok, qPrintable(r.problem));
        }
        QVERIFY2(openFiles() - before < 10,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(openFiles())));
    }

    // Copying the data file's bytes leaves the locks SQLite holds on it in place: another copy of
    // the program still sees the file in use (it would otherwise remove the log from under it).
    void copyKeepsTheLocksOfTheData()
    {
        StoreFixture f;
        f.openAll();
        QCOMPARE(addConsent(f.context, 1), Outcome::Done);
        const BackupResult r = takeBackup(f.context, f.dir.file(QStringLiteral("kopija.db")));
        QVERIFY2(r.ok, qPrintable(r.problem));
        // Another process asks whether any lock stands where SQLite's readers hold theirs.
        const QByteArray file = QFile::encodeName(f.context.databaseFile());
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const int fd = ::open(file.constData(), O_RDWR);
            struct flock probe
            {
            };
            probe.l_type = F_WRLCK;
            probe.l_whence = SEEK_SET;
            probe.l_start = 0x40000000 + 2; // SQLite's shared lock bytes
            probe.l_len = 510;
            const bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
            ::_exit(held ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // A page of the data spoiled on the disk after the program opened it: the backup that copies
    // the file's bytes finds it in the pages it copied, names the data file and leaves no copy.
    void copyOfDataSpoiledSinceOpening_data()
    {
        QTest::addColumn<bool>("kernelRefused");
        QTest::addColumn<QByteArray>("table");
        QTest::newRow("a consent page, copied in the kernel") << false << QByteArray("GGPRIVOL");
        QTest::newRow("a consent page, reads and writes") << true << QByteArray("GGPRIVOL");
        QTest::newRow("an index page") << false << QByteArray("GGPRIVOL_KNAZIVBROJPRI");
        QTest::newRow("a log page") << false << QByteArray("GGLOG");
    }
    void copyOfDataSpoiledSinceOpening()
    {
        QFETCH(bool, kernelRefused);
        QFETCH(QByteArray, table);
        const KernelCopyRefused refused(kernelRefused);
        StoreFixture f;
        f.openAll();
        for (quint32 i = 1; i <= 600; ++i)
            QCOMPARE(addConsent(f.context, i, QStringLiteral("Privola %1 za obavijesti").arg(i)),
                     Outcome::Done);
        sqlite3* data = f.context.handle();
        QCOMPARE(sqlite3_wal_checkpoint_v2(data, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr),
                 SQLITE_OK);
        const QString file = f.context.databaseFile();
        const QByteArray find =
            "SELECT pageno FROM dbstat WHERE name = '" + table + "' AND pagetype = 'leaf' LIMIT 1 OFFSET 1";
        sqlite3* reader = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(file).constData(), &reader, SQLITE_OPEN_READONLY, nullptr),
                 SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        QCOMPARE(sqlite3_prepare_v2(reader, find.constData(), -1, &s, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(s), SQLITE_ROW);
        const qint64 page = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(reader);
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::ReadWrite));
        QVERIFY(bytes.seek((page - 1) * 4096 + 8));
        QVERIFY(bytes.write(QByteArray("Upisano mimo programa. ").repeated(100)) > 0);
        bytes.close();

        const BackupResult r = takeBackup(f.context, f.dir.file(QStringLiteral("kopija.db")));
        QVERIFY(!r.ok);
        QVERIFY2(r.problem.startsWith(
                     QStringLiteral("Datoteka %1 je oštećena (").arg(QDir::toNativeSeparators(file))),
                 qPrintable(r.problem));
        QVERIFY2(r.problem.endsWith(QStringLiteral("); kopija se ne radi. Vratite zadnju ispravnu kopiju.")),
                 qPrintable(r.problem));
        QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("kopija*")}, QDir::Files), QStringList());
    }

    // The data file's own name reaches SQLite as a link (URI) for the check of its bytes: no
    // character of a folder's name may make it another file, or no file.
    void copyOfDataInAFolderOfAnyName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("letters and a space") << QStringLiteral("Podaci Đurđa Žic");
        QTest::newRow("a question mark and a hash") << QStringLiteral("upit?immutable=0#dio");
        QTest::newRow("percent signs") << QStringLiteral("100% %41%2F");
    }
    void copyOfDataInAFolderOfAnyName()
    {
        QFETCH(QString, folder);
        TempWorkdir dir;
        QVERIFY(QDir(dir.path()).mkdir(folder));
        const QString file = QDir(dir.file(folder)).filePath(QStringLiteral("kalvion.db"));
        ScriptedMessages quiet;
        DataContext context(quiet, store::Location::embedded(file));
        QCOMPARE(context.table(TableId::GGPrivola).open(), Outcome::Done);
        for (quint32 i = 1; i <= 30; ++i)
            QCOMPARE(addConsent(context, i), Outcome::Done);
        const BackupResult r = takeBackup(context, dir.file(QStringLiteral("kopija.db")));
        QVERIFY2(r.ok, qPrintable(r.problem));
        QCOMPARE(consentsIn(r.file), 30);
    }

    // The comparison of a copy's bytes with the data's: every byte counts, the last one too,
    // whatever the length.
    void sameBytesEverywhere_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("differAt"); // -1: the same
        const qint64 MiB = 1 << 20;
        QTest::newRow("small, the same") << qint64(4096) << qint64(-1);
        QTest::newRow("small, the last byte") << qint64(4096) << qint64(4095);
        QTest::newRow("in parts, the same") << 37 * MiB + 4096 << qint64(-1);
        QTest::newRow("in parts, the first byte") << 37 * MiB + 4096 << qint64(0);
        QTest::newRow("in parts, a part's first byte") << 37 * MiB + 4096 << 10 * MiB;
        QTest::newRow("in parts, the last byte") << 37 * MiB + 4096 << 37 * MiB + 4095;
    }
    void sameBytesEverywhere()
    {
        QFETCH(qint64, length);
        QFETCH(qint64, differAt);
        QTemporaryDir dir;
        QByteArray content(length, '\0');
        for (qint64 i = 0; i < length; ++i)
            content[i] = char((i * 131 + i / 4096) & 0xff);
        writeFile(dir.filePath(QStringLiteral("a")), content);
        if (differAt >= 0)
            content[differAt] = char(content[differAt] ^ 0x20);
        writeFile(dir.filePath(QStringLiteral("b")), content);
        const int a = ::open(QFile::encodeName(dir.filePath(QStringLiteral("a"))).constData(), O_RDONLY);
        const int b = ::open(QFile::encodeName(dir.filePath(QStringLiteral("b"))).constData(), O_RDONLY);
        QString error;
        const bool same = sameBytes(a, b, length, error);
        ::close(a);
        ::close(b);
        QCOMPARE(same, differAt < 0);
        QCOMPARE(error.isEmpty(), differAt < 0);
    }

    // A copy is checked against the moment it was taken from: any figure that differs fails it.
    void copyFigures_data()
    {
        QTest::addColumn<int>("figure"); // which figure is off by one; -1: none
        QTest::addColumn<QString>("problem");
        QTest::newRow("all the same") << -1 << QString();
        QTest::newRow("schema version") << 0 << QStringLiteral("nema istu inačicu sheme kao podaci");
        QTest::newRow("pages") << 1 << QStringLiteral("nema isti broj stranica kao podaci");
        QTest::newRow("rows of one table") << 2 << QStringLiteral("nema isti broj zapisa kao podaci");
    }
    void copyFigures()
    {
        QFETCH(int, figure);
        QFETCH(QString, problem);
        StoreFixture f;
        f.openAll();
        for (quint32 i = 1; i <= 20; ++i)
            QCOMPARE(addConsent(f.context, i), Outcome::Done);
        const BackupResult r = takeBackup(f.context, f.dir.file(QStringLiteral("kopija.db")));
        QVERIFY2(r.ok, qPrintable(r.problem));
        CopyFigures expected = checkCopy(r.file, CheckDepth::Quick).figures;
        QCOMPARE(expected.rows, r.rows);
        QVERIFY(expected.pages > 1);
        if (figure == 0)
            ++expected.schemaVersion;
        else if (figure == 1)
            ++expected.pages;
        else if (figure == 2)
            ++expected.rows.last().second;
        const CopyCheck check = checkCopy(r.file, CheckDepth::Quick, expected);
        QCOMPARE(check.sound, figure < 0);
        QVERIFY2(check.problem.contains(problem), qPrintable(check.problem));
    }

    void restore_data()
    {
        QTest::addColumn<QByteArray>("damage"); // how the copy is spoiled; empty: a good copy
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QString>("problem");
        QTest::newRow("good copy") << QByteArray() << true << QString();
        QTest::newRow("text typed over the start")
            << QByteArray("start") << false << QStringLiteral("nije ispravna");
        QTest::newRow("page in the middle overwritten")
            << QByteArray("middle") << false << QStringLiteral("nije ispravna");
        // The pages are sound, but an index no longer agrees with its table: only the full
        // check finds it.
        QTest::newRow("index out of step with its table")
            << QByteArray("index") << false << QStringLiteral("nije ispravna");
        QTest::newRow("plain text file") << QByteArray("text") << false << QStringLiteral("nije ispravna");
        QTest::newRow("another program's database")
            << QByteArray("foreign") << false << QStringLiteral("nije kopija");
        QTest::newRow("missing file") << QByteArray("missing") << false << QStringLiteral("ne postoji");
    }
    void restore()
    {
        QFETCH(QByteArray, damage);
        QFETCH(bool, restored);
        QFETCH(QString, problem);
        StoreFixture f;
        f.openAll();
        for (quint32 i = 1; i <= 400; ++i)
            QCOMPARE(
                addConsent(f.context, i, QStringLiteral("Privola %1 – obavijesti, čćđšž").arg(i).repeated(3)),
                Outcome::Done);
        const QString copy = f.dir.file(QStringLiteral("kopija.db"));
        QVERIFY(takeBackup(f.context, copy).ok);
        for (quint32 i = 401; i <= 450; ++i)
            QCOMPARE(addConsent(f.context, i), Outcome::Done);

        QFile file(copy);
        if (damage == "start" || damage == "middle") {
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek(damage == "start" ? 0 : file.size() / 2);
            file.write(QByteArray("Ovo je upisao netko u uređivaču teksta. ").repeated(200));
            file.close();
        } else if (damage == "index") {
            QVERIFY(reorderIndex(copy));
            QVERIFY(checkCopy(copy, CheckDepth::Quick).sound);
        } else if (damage == "text") {
            writeFile(copy, "Ovo nije baza.\n");
        } else if (damage == "foreign") {
            QFile::remove(copy);
            {
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
                db.setDatabaseName(copy);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE contacts (name TEXT)")));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else if (damage == "missing") {
            QFile::remove(copy);
        }

        const QString data = f.context.databaseFile();
        // While the program has the file open, nothing is restored.
        const RestoreResult whileOpen = restoreCopy(data, copy, at(2024, 6, 1));
        QVERIFY(!whileOpen.ok);
        if (restored)
            QVERIFY2(whileOpen.problem.contains(QStringLiteral("upravo koristi")),
                     qPrintable(whileOpen.problem));

        for (const TableDef* t : allTables())
            f.context.table(t->id).close();
        f.context.~DataContext();
        new (&f.context) DataContext(f.messages, store::chosenLocation());
        const QByteArray before = checksum(data);

        const RestoreResult r = restoreCopy(data, copy, at(2024, 6, 1));
        QCOMPARE(r.ok, restored);
        if (!restored) {
            QVERIFY2(r.problem.contains(problem), qPrintable(r.problem));
            QCOMPARE(checksum(data), before);
            QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("kalvion-prije*")}, QDir::Files),
                     QStringList());
            return;
        }
        QCOMPARE(consentsIn(data), 400);
        QCOMPARE(r.keptAside, f.dir.file(QStringLiteral("kalvion-prije-vracanja-2024-06-01-090000.db")));
        QCOMPARE(consentsIn(r.keptAside), 450);
        QCOMPARE(mode(data), QFileDevice::Permissions());
        QVERIFY(!QFileInfo::exists(data + QStringLiteral(".vracanje")));
        // The restored file is the program's again: it opens and takes changes.
        QCOMPARE(f.context.table(TableId::GGPrivola).open(), Outcome::Done);
        QCOMPARE(addConsent(f.context, 401), Outcome::Done);
    }

    // A copy that never finished (the program stopped, the disk filled) is refused the same way.
    void restoreRefusesItsOwnFile()
    {
        StoreFixture f;
        f.openAll();
        const QString data = f.context.databaseFile();
        f.context.table(TableId::GGPrivola).close();
        const RestoreResult r = restoreCopy(data, data);
        QVERIFY(!r.ok);
    }

    void rotation_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("everyDays"); // a copy every n-th day
        QTest::addColumn<QStringList>("kept");
        QStringList daily;
        for (int d = 11; d <= 20; ++d)
            daily << QStringLiteral("2024-12-%1").arg(d);
        for (int m = 11; m >= 1; --m)
            daily << QDate(2024, m, 1).addMonths(1).addDays(-1).toString(Qt::ISODate);
        QTest::newRow("a copy every day of 2024") << QDate(2024, 1, 1) << QDate(2024, 12, 20) << 1 << daily;
        QStringList sparse;
        for (int d = 0; d < 10; ++d)
            sparse << QDate(2025, 3, 31).addDays(-3 * 9 + 3 * d).toString(Qt::ISODate);
        // The last copy of each earlier month.
        sparse << QStringLiteral("2025-02-26") << QStringLiteral("2025-01-30") << QStringLiteral("2024-12-31")
               << QStringLiteral("2024-11-28") << QStringLiteral("2024-10-29") << QStringLiteral("2024-09-29")
               << QStringLiteral("2024-08-30") << QStringLiteral("2024-07-31") << QStringLiteral("2024-06-28")
               << QStringLiteral("2024-05-29") << QStringLiteral("2024-04-29");
        QTest::newRow("every third day, over a year end")
            << QDate(2024, 1, 3) << QDate(2025, 3, 31) << 3 << sparse;
    }
    void rotation()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, everyDays);
        QFETCH(QStringList, kept);
        // Rotated after each day's copy, as the program does; two copies some days.
        QList<CopyFile> folder;
        for (QDate d = first; d <= last; d = d.addDays(everyDays)) {
            folder.append({copyName(QDateTime(d, QTime(8, 0))), QDateTime(d, QTime(8, 0))});
            if (d.day() % 7 == 0)
                folder.append({copyName(QDateTime(d, QTime(16, 30))), QDateTime(d, QTime(16, 30))});
            for (const CopyFile& gone : copiesToRemove(folder))
                folder.removeIf([&](const CopyFile& c) { return c.name == gone.name; });
            QVERIFY(folder.size() <= KeptDays + KeptMonths);
        }
        QStringList days;
        for (const CopyFile& c : folder)
            days << c.time.date().toString(Qt::ISODate);
        std::sort(days.begin(), days.end());
        std::sort(kept.begin(), kept.end());
        QCOMPARE(days, kept);
        // The newest copy of a day with two is the one kept.
        for (const CopyFile& c : folder)
            if (c.time.date().day() % 7 == 0)
                QCOMPARE(c.time.time(), QTime(16, 30));
    }

    void copyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDateTime>("time");
        QTest::newRow("copy") << "kalvion-2024-05-25-143012.db"
                              << QDateTime(QDate(2024, 5, 25), QTime(14, 30, 12));
        QTest::newRow("second in a second")
            << "kalvion-2024-05-25-143012-2.db" << QDateTime(QDate(2024, 5, 25), QTime(14, 30, 12));
        QTest::newRow("user's own file") << "kalvion-moja.db" << QDateTime();
        QTest::newRow("unfinished") << "kalvion-2024-05-25-143012.db.nepotpuna" << QDateTime();
        QTest::newRow("kept aside") << "kalvion-prije-vracanja-2024-05-25-143012.db" << QDateTime();
    }
    void copyNames()
    {
        QFETCH(QString, name);
        QFETCH(QDateTime, time);
        QCOMPARE(copyTime(name), time);
    }

    // A copy found sound by one rotation and changed before the next is read again there: its
    // bytes overwritten in place (the time of its bytes moved on), or another file put under its
    // name with the same size and time of its bytes (only the inode tells them apart). Either way
    // the next rotation finds no copy in it and leaves it alone.
    void rotationReadsChangedCopiesAgain_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("bytes changed, then their time") << false;
        QTest::newRow("another file under the name") << true;
    }
    void rotationReadsChangedCopiesAgain()
    {
        QFETCH(bool, replaced);
        StoreFixture f;
        f.openAll();
        for (quint32 i = 1; i <= 30; ++i)
            QCOMPARE(addConsent(f.context, i), Outcome::Done);
        const BackupResult first = takeFolderBackup(f.context, at(2024, 5, 23));
        QVERIFY2(first.ok, qPrintable(first.problem));
        const BackupResult second = takeFolderBackup(f.context, at(2024, 5, 24));
        QVERIFY2(second.ok, qPrintable(second.problem));
        QCOMPARE(second.notes, QStringList());
        QCOMPARE(copiesIn(copiesFolder(f.context.databaseFile())).copies.size(), 2);

        const QByteArray path = QFile::encodeName(first.file);
        struct stat was
        {
        };
        QVERIFY(::stat(path.constData(), &was) == 0);
        const QString damaged = replaced ? first.file + QStringLiteral(".novo") : first.file;
        if (replaced)
            QVERIFY(QFile::copy(first.file, damaged));
        {
            // Every page after the first overwritten, the size kept.
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(4096));
            QCOMPARE(file.write(QByteArray(file.size() - 4096, 'x')), file.size() - 4096);
        }
        // The time of the bytes: the old one for the file that replaces the copy, a later one
        // for the copy changed in place.
        timespec times[2] = {was.st_atim, was.st_mtim};
        if (!replaced)
            times[1].tv_sec += 1;
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(damaged).constData(), times, 0) == 0);
        if (replaced)
            QVERIFY(::rename(QFile::encodeName(damaged).constData(), path.constData()) == 0);
        struct stat now
        {
        };
        QVERIFY(::stat(path.constData(), &now) == 0);
        QCOMPARE(qint64(now.st_size), qint64(was.st_size));
        QCOMPARE(now.st_ino != was.st_ino, replaced);

        const BackupResult third = takeFolderBackup(f.context, at(2024, 5, 25));
        QVERIFY2(third.ok, qPrintable(third.problem));
        const QString name = QFileInfo(first.file).fileName();
        QCOMPARE(third.notes.join(QLatin1Char('\n')).count(name), 1);
        QCOMPARE(third.removed, QStringList());
        QVERIFY(QFileInfo::exists(first.file));
        QCOMPARE(copiesIn(copiesFolder(f.context.databaseFile())).copies.size(), 2);
    }

    // The rotation removes only sound copies: the user's own files in the folder stay, and so do
    // files under a copy's name that are no copies (they are named as skipped).
    void rotateLeavesOtherFiles()
    {
        TempWorkdir dir;
        QDir().mkdir(QStringLiteral("kopije"));
        for (int d = 1; d <= 40; ++d)
            writeFile(dir.file(QStringLiteral("kopije/") + copyName(at(2024, 1, 1).addDays(d))), "x");
        writeFile(dir.file(QStringLiteral("kopije/moja-kopija.db")), "x");
        const Rotation r = rotate(dir.file(QStringLiteral("kopije")));
        QCOMPARE(r.removed, QStringList());
        QCOMPARE(r.skipped.size(), 40);
        QCOMPARE(QDir(dir.file(QStringLiteral("kopije"))).entryList(QDir::Files).size(), 41);
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"

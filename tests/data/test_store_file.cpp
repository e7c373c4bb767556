// The database file itself: who may read it (private files and folders, shared groups), a file
// that can only be read, a damaged file (checked at open, or on a worker thread while the file is
// read, as the program does), a lock another program holds at open, and the file let go of when
// the program's last context closes.
#include "store_fixture.h"
#include "support/damaged_store.h"

#include "data/dictionary/dictionary.h"
#include "data/files/private_files.h"
#include "data/records/context.h"
#include "data/store/guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace kalvion;
using namespace kalvion::test;

namespace {

int modeOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

bool setMode(const QString& path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

// Runs `work` as a user whom file permissions stop. Root is not stopped by them, so as root
// the work runs on a thread of its own that gives up root for itself alone (the system calls
// themselves change only the calling thread; the C library's wrappers would change them all).
bool asOrdinaryUser(const std::function<void()>& work)
{
    if (::geteuid() != 0) {
        work();
        return true;
    }
    bool dropped = false;
    std::thread t([&] {
        const long nobody = 65534;
        dropped = ::syscall(SYS_setgroups, 0, nullptr) == 0 &&
                  ::syscall(SYS_setresgid, nobody, nobody, nobody) == 0 &&
                  ::syscall(SYS_setresuid, nobody, nobody, nobody) == 0;
        if (dropped)
            work();
    });
    t.join();
    return dropped;
}

// A store with two collections, closed again.
void makeStore(const QString& file)
{
    ScriptedMessages messages;
    DataContext c(messages, store::Location::embedded(file));
    QCOMPARE(c.table(TableId::GGZbirka).open(), Outcome::Done);
    QCOMPARE(c.table(TableId::GGRadnik).open(), Outcome::Done);
    for (quint32 n : {1u, 2u})
        QCOMPARE(add(c, TableId::GGZbirka, [&](Record& r) { r.set(GGZB::BROJZB, n); }), Outcome::Done);
    QCOMPARE(addEmployee(c, 1, "Horvat Ana", "ana"), Outcome::Done);
    QVERIFY(messages.empty());
}

// The check at open on a worker thread (the program's way) for a scope, and the file unchecked
// again, as in a program started anew.
class CheckBeside
{
public:
    CheckBeside(bool on, const QString& file) : m_previous(store::checkInBackground())
    {
        store::setCheckInBackground(on);
        store::remember(file, store::FileState::Unchecked);
    }
    ~CheckBeside() { store::setCheckInBackground(m_previous); }
    CheckBeside(const CheckBeside&) = delete;
    CheckBeside& operator=(const CheckBeside&) = delete;

private:
    bool m_previous;
};

bool rawExec(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestStoreFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ::umask(022); }

    void privateFile_data();
    void privateFile();
    void privateFolder();
    void newStoreIsPrivate();
    void sharedStoreKeepsItsGroup();

    void readOnlyStore_data();
    void readOnlyStore();
    void damagedPage_data();
    void damagedPage();
    void findingForAMessage_data();
    void findingForAMessage();
    void storeRightAfterOpen();
    void lockAtOpen();
    void windowsShareTheFramesFile();
};

void TestStoreFile::privateFile_data()
{
    QTest::addColumn<int>("umask");
    QTest::newRow("umask 022") << 022;
    QTest::newRow("umask 002") << 002;
    QTest::newRow("umask 077") << 077;
    QTest::newRow("umask 0277, owner's write taken") << 0277;
}

void TestStoreFile::privateFile()
{
    QFETCH(int, umask);
    TempWorkdir dir;
    const mode_t previous = ::umask(mode_t(umask));
    const QString fresh = dir.file("NIVASK.INI");
    QString error;
    const bool created = ensurePrivateFile(fresh, &error);
    ::umask(previous);
    QVERIFY2(created, qPrintable(error));
    QCOMPARE(modeOf(fresh), 0600);

    // An existing file keeps its permissions and its contents.
    const QString shared = dir.file("kopija.db");
    {
        QFile f(shared);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("sadržaj");
    }
    QVERIFY(setMode(shared, 0660));
    QVERIFY(ensurePrivateFile(shared));
    QCOMPARE(modeOf(shared), 0660);
    QCOMPARE(QFileInfo(shared).size(), qint64(QByteArray("sadržaj").size()));

    // A folder in the way is not a file.
    QVERIFY(QDir(dir.path()).mkdir("mapa"));
    QVERIFY(!ensurePrivateFile(dir.file("mapa"), &error));
    QVERIFY(!error.isEmpty());
}

void TestStoreFile::privateFolder()
{
    TempWorkdir dir;
    const QString nested = dir.file("Kalvion/podaci");
    QString error;
    QVERIFY2(ensurePrivateFolder(nested, &error), qPrintable(error));
    QCOMPARE(modeOf(dir.file("Kalvion")), 0700);
    QCOMPARE(modeOf(nested), 0700);
    // An existing folder, for example one shared through a group, stays as it is.
    QVERIFY(setMode(nested, 02770));
    QVERIFY(ensurePrivateFolder(nested));
    QCOMPARE(modeOf(nested), 02770);
    // A file in the way is not a folder.
    QVERIFY(ensurePrivateFile(dir.file("datoteka")));
    QVERIFY(!ensurePrivateFolder(dir.file("datoteka"), &error));
    QVERIFY(!ensurePrivateFolder(dir.file("datoteka/ispod")));
}

void TestStoreFile::newStoreIsPrivate()
{
    StoreFixture f;
    QCOMPARE(f.table(TableId::GGZbirka).open(), Outcome::Done);
    QCOMPARE(add(f.context, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 1); }), Outcome::Done);
    // The log and its shared memory exist while the file is in use; none is readable by others.
    for (const char* name : {"kalvion.db", "kalvion.db-wal", "kalvion.db-shm"}) {
        QVERIFY2(QFileInfo::exists(f.dir.file(name)), name);
        QCOMPARE(modeOf(f.dir.file(name)), 0600);
    }
}

void TestStoreFile::sharedStoreKeepsItsGroup()
{
    TempWorkdir dir;
    const QString file = dir.file("kalvion.db");
    makeStore(file);
    QVERIFY(setMode(file, 0660));
    ScriptedMessages messages;
    DataContext c(messages, store::Location::embedded(file));
    QCOMPARE(c.table(TableId::GGZbirka).open(), Outcome::Done);
    QCOMPARE(add(c, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 3); }), Outcome::Done);
    QCOMPARE(modeOf(file), 0660);
    QCOMPARE(modeOf(dir.file("kalvion.db-wal")), 0660);
    QCOMPARE(modeOf(dir.file("kalvion.db-shm")), 0660);
}

void TestStoreFile::readOnlyStore_data()
{
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("rollbackJournal");
    QTest::addColumn<bool>("ownerWriting"); // the folder's owner has the file open meanwhile
    QTest::addColumn<bool>("checkBeside");  // the check at open runs on a worker thread
    for (const bool beside : {false, true}) {
        const char* how = beside ? ", checked beside" : "";
        QTest::addRow("read-only folder%s", how) << false << false << false << beside;
        QTest::addRow("read-only folder, rollback journal%s", how) << false << true << false << beside;
        QTest::addRow("read-only folder, owner writing%s", how) << false << false << true << beside;
        QTest::addRow("read-only file in a writable folder%s", how) << true << false << false << beside;
    }
}

// A kalvion.db the user can only read (a read-only share, a CD, a colleague's folder) is read;
// every change is refused with Poruka32, and nothing in the folder changes.
void TestStoreFile::readOnlyStore()
{
    QFETCH(bool, folderWritable);
    QFETCH(bool, rollbackJournal);
    QFETCH(bool, ownerWriting);
    QFETCH(bool, checkBeside);
    TempWorkdir dir;
    const QString file = dir.file("kalvion.db");
    makeStore(file);
    if (rollbackJournal)
        QVERIFY(rawExec(file, "PRAGMA journal_mode=DELETE"));
    QVERIFY(setMode(file, 0644));

    ScriptedMessages ownerMessages;
    DataContext owner(ownerMessages, store::Location::embedded(file));
    if (ownerWriting) {
        QCOMPARE(owner.table(TableId::GGZbirka).open(), Outcome::Done);
        QVERIFY(sql(owner, "PRAGMA wal_autocheckpoint=0"));
        QCOMPARE(add(owner, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 3); }), Outcome::Done);
        QVERIFY(QFileInfo(file + "-wal").size() > 0);
    }
    QVERIFY(setMode(dir.path(), folderWritable ? 0777 : 0555));
    if (folderWritable)
        QVERIFY(setMode(file, 0444));
    const QStringList before = filesIn(dir.path());
    const QByteArray sum = checksum(file);

    struct Seen
    {
        Outcome open = Outcome::Fatal;
        bool readOnly = false;
        qint64 count = -1;
        QList<Outcome> changes;
        QList<int> numbers;
        QStringList texts;
    } seen;
    // The reader's check (the owner's file was checked when it was made), here or beside.
    CheckBeside check(checkBeside, file);
    const bool ran = asOrdinaryUser([&] {
        ScriptedMessages messages;
        DataContext c(messages, store::Location::embedded(file));
        TableManager& zb = c.table(TableId::GGZbirka);
        seen.open = zb.open();
        seen.readOnly = c.isReadOnly();
        seen.count = zb.count();
        seen.changes << add(c, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 9); });
        zb.prime();
        zb.record().set(GGZB::BROJZB, 1);
        if (zb.fetch(GGZB::KBROJZB) == Outcome::Done) {
            zb.record().set(GGZB::NAZIV, "promjena");
            seen.changes << zb.change(ChangeSource::Form);
            seen.changes << zb.remove();
        }
        for (const ShownMessage& m : messages.shown()) {
            seen.numbers << m.number;
            seen.texts << m.text;
        }
        // The check's own connection leaves nothing in the folder either.
        QCOMPARE(store::awaitCheck(file, -1), store::FileState::Sound);
    });
    QVERIFY(setMode(dir.path(), 0755));
    if (!ran)
        QSKIP("no ordinary user to run as");

    QCOMPARE(seen.open, Outcome::Done);
    QVERIFY(seen.readOnly);
    QCOMPARE(seen.count, ownerWriting ? 3 : 2);
    QCOMPARE(seen.changes, (QList<Outcome>{Outcome::Refused, Outcome::Refused, Outcome::Refused}));
    QCOMPARE(seen.numbers, (QList<int>{32, 32, 32}));
    QCOMPARE(seen.texts.first(), QString("Nije moguć pristup datoteci GGZbirka. Možete je samo čitati."));
    QCOMPARE(filesIn(dir.path()), before);
    QCOMPARE(checksum(file), sum);
    QVERIFY(ownerMessages.empty());
}

void TestStoreFile::damagedPage_data()
{
    QTest::addColumn<bool>("checkBeside");
    QTest::newRow("checked at open") << false;
    QTest::newRow("checked beside") << true;
}

// A damaged page is noticed by the check at open: the file is named with what to do, once, read
// as far as it can be, and never written, also not by a store made before a check on a worker
// thread has ended, nor by the windows that open the file later.
void TestStoreFile::damagedPage()
{
    QFETCH(bool, checkBeside);
    TempWorkdir dir;
    const QString made = dir.file("izvornik.db");
    makeStore(made);
    const QString file = dir.file("kalvion.db");
    QVERIFY(writeDamagedCopy(made, file, "GGZBIRKA"));
    const QByteArray sum = checksum(file);

    CheckBeside check(checkBeside, file);
    ScriptedMessages messages;
    {
        DataContext c(messages, store::Location::embedded(file));
        QCOMPARE(c.table(TableId::GGRadnik).open(), Outcome::Done);
        // The first store is refused: at once, or after it waited for the check.
        QCOMPARE(addEmployee(c, 2, "Kovač Ivo"), Outcome::Refused);
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.shown().first().title, QString("Kontrola rada"));
        const QString text = messages.shown().first().text;
        QVERIFY2(text.startsWith(QString("Datoteka %1 je oštećena.|Nalaz provjere: ").arg(file)),
                 qPrintable(text));
        QVERIFY2(text.contains("vratite zadnju ispravnu kopiju"), qPrintable(text));
        QCOMPARE(messages.last().number, 32);
        QVERIFY(c.isDamaged());
        QVERIFY(c.isReadOnly());

        // The intact table is read; its changes are refused.
        TableManager& rad = c.table(TableId::GGRadnik);
        QCOMPARE(rad.count(), 1);
        QCOMPARE(addEmployee(c, 2, "Kovač Ivo"), Outcome::Refused);
        QCOMPARE(messages.last().number, 32);
        // The damaged one reports its reads.
        TableManager& zb = c.table(TableId::GGZbirka);
        QCOMPARE(zb.open(), Outcome::Done);
        messages.clear();
        QCOMPARE(zb.readPage(GGZB::KBROJZB, 0, 10).size(), 0);
        QVERIFY(!messages.empty());
        QCOMPARE(messages.last().number, 1);
        // The end of the check, should it be heard only now, tells nothing again.
        QCoreApplication::processEvents();
        QVERIFY(!messages.numbers().contains(0));
    }
    // A later window of the same program is not told again, and does not write either.
    messages.clear();
    {
        DataContext later(messages, store::Location::embedded(file));
        QCOMPARE(later.table(TableId::GGRadnik).open(), Outcome::Done);
        QVERIFY(later.isReadOnly());
        QVERIFY(messages.empty());
        QCOMPARE(addEmployee(later, 2, "Kovač Ivo"), Outcome::Refused);
        QCOMPARE(messages.numbers(), QList<int>{32});
    }
    QCOMPARE(checksum(file), sum);
}

void TestStoreFile::findingForAMessage_data()
{
    QTest::addColumn<QString>("finding");
    QTest::addColumn<QString>("shown");
    const auto cell = [](int i) {
        return QStringLiteral("On tree page 7 cell %1: Offset 8301 out of range 83..4092").arg(i);
    };
    // SQLite's heading, then a line for each cell from the last one down.
    const auto cells = [&](int n) {
        QStringList lines{QStringLiteral("*** in database main ***")};
        for (int i = n - 1; i >= 0; --i)
            lines.append(cell(i));
        return lines.join(QLatin1Char('\n'));
    };
    const auto firstThree = [&](int n) {
        return QStringList{cell(n - 1), cell(n - 2), cell(n - 3)}.join("; ");
    };
    QTest::newRow("one line") << QStringLiteral("database disk image is malformed")
                              << QStringLiteral("database disk image is malformed");
    QTest::newRow("heading and two lines")
        << QStringLiteral("*** in database main ***\nPage 5: never used\nPage 6: never used\n")
        << QStringLiteral("Page 5: never used; Page 6: never used");
    QTest::newRow("three lines") << cells(3) << firstThree(3);
    QTest::newRow("four lines") << cells(4) << firstThree(4) + QStringLiteral("; … (ukupno 4 nalaza)");
    QTest::newRow("twenty-one lines")
        << cells(21) << firstThree(21) + QStringLiteral("; … (ukupno 21 nalaz)");
    QTest::newRow("a hundred lines") << cells(100)
                                     << firstThree(100) + QStringLiteral("; … (ukupno 100 nalaza)");
}

// SQLite may find a line for each cell of a damaged page; a message shows the first three and
// how many there are, whatever their number.
void TestStoreFile::findingForAMessage()
{
    QFETCH(QString, finding);
    QFETCH(QString, shown);
    QCOMPARE(store::shortFinding(finding), shown);
}

// With the check on a worker thread, a store made right after the open waits for it and is
// stored once it has passed, with nothing to tell.
void TestStoreFile::storeRightAfterOpen()
{
    TempWorkdir dir;
    const QString file = dir.file("kalvion.db");
    makeStore(file);
    CheckBeside check(true, file);
    ScriptedMessages messages;
    DataContext c(messages, store::Location::embedded(file));
    QCOMPARE(c.table(TableId::GGZbirka).open(), Outcome::Done);
    QCOMPARE(add(c, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 3); }), Outcome::Done);
    QCOMPARE(store::knownState(file), store::FileState::Sound);
    QVERIFY(!c.isReadOnly());
    QCOMPARE(c.table(TableId::GGZbirka).count(), 3);
    QVERIFY(messages.empty());
}

// Another program holding a rollback-journal file's lock past the wait refuses the open; once
// it lets go, the file opens.
void TestStoreFile::lockAtOpen()
{
    TempWorkdir dir;
    const QString file = dir.file("kalvion.db");
    makeStore(file);
    QVERIFY(rawExec(file, "PRAGMA journal_mode=DELETE"));
    sqlite3* holder = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &holder), SQLITE_OK);
    QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    ScriptedMessages messages;
    DataContext c(messages, store::Location::embedded(file));
    c.setLockWait(200);
    QCOMPARE(c.table(TableId::GGZbirka).open(), Outcome::Refused);
    QCOMPARE(messages.numbers(), QList<int>{24});
    QCOMPARE(messages.last().category, MessageCategory::Notice);
    QVERIFY2(messages.last().text.contains("database is locked"), qPrintable(messages.last().text));
    QVERIFY(!c.isConnected());

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    messages.clear();
    QCOMPARE(c.table(TableId::GGZbirka).open(), Outcome::Done);
    QCOMPARE(c.table(TableId::GGZbirka).count(), 2);
    QVERIFY(messages.empty());
}

QTEST_GUILESS_MAIN(TestStoreFile)
// Windows opened and closed while the frame's context is open take over one another's connection;
// they read what another program wrote meanwhile, and the file is let go of with the last context.
void TestStoreFile::windowsShareTheFramesFile()
{
    TempWorkdir dir;
    const QString file = dir.file("kalvion.db");
    makeStore(file);
    ScriptedMessages messages;
    {
        DataContext frame(messages, store::Location::embedded(file));
        QCOMPARE(frame.table(TableId::GGZbirka).open(), Outcome::Done);
        for (int window = 0; window < 3; ++window) {
            DataContext c(messages, store::Location::embedded(file));
            QCOMPARE(c.table(TableId::GGZbirka).open(), Outcome::Done);
            QCOMPARE(c.table(TableId::GGZbirka).count(), qint64(2 + window));
            QCOMPARE(add(c, TableId::GGZbirka, [&](Record& r) { r.set(GGZB::BROJZB, 10 + window); }),
                     Outcome::Done);
        }
        // Another connection writes and folds the log into the file.
        QVERIFY(sql(frame, "INSERT INTO GGZBIRKA (BROJZB) VALUES (99)"));
        QVERIFY(sql(frame, "PRAGMA wal_checkpoint(TRUNCATE)"));
        DataContext c(messages, store::Location::embedded(file));
        QCOMPARE(c.table(TableId::GGZbirka).open(), Outcome::Done);
        QCOMPARE(c.table(TableId::GGZbirka).count(), qint64(6));
        QVERIFY(QFileInfo::exists(file + "-wal"));
    }
    QVERIFY(messages.empty());
    // No connection is left behind: the log is folded in and removed, and the file can be switched
    // to another journal mode, which needs it to be free.
    QVERIFY(!QFileInfo::exists(file + "-wal"));
    QVERIFY(rawExec(file, "PRAGMA journal_mode=DELETE"));
}

#include "test_store_file.moc"

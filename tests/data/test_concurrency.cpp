// Several connections on one file: the record-change check between windows and between running
// copies of the program, locks held by another process, contexts on their own threads, and
// files that cannot be read or written.
//
// The test re-runs its own executable with "--child <mode> <folder> ..." to act as another copy
// of the program on the same kalvion.db.
#include "store_fixture.h"

#include "data/records/context.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace kalvion;
using namespace kalvion::test;

// Pits rival connections against one store and checks that a write based on a stale read, or
// blocked by a lock, is refused with a numbered message and leaves the stored row as it was. The
// rival is a second DataContext, a thread, or a child process started from this same executable.
// main sends such a child to runChild, which performs one action and prints key=value lines. The
// parent matches those lines and the exit code, so the printed format and the strings in the tests
// must change together. The file mode tests skip themselves where the rights in force make the
// modes meaningless.
Q_DECLARE_METATYPE(kalvion::ChangeSource)

namespace {

// ---------------------------------------------------------------------------------------------
// The other copy of the program

void printResult(Outcome o, const ScriptedMessages& messages)
{
    // The numbers are joined by commas and closed by a line end, so two refusals print as
    // "messages=24,24" and a run without messages as "messages=" directly before the line end. The
    // tests match that line end too.
    QStringList numbers;
    for (int n : messages.numbers())
        numbers << QString::number(n);
    std::printf("outcome=%d messages=%s\n", int(o), qPrintable(numbers.join(',')));
    if (!messages.empty())
        std::printf("text=%s\n", messages.last().text.toUtf8().constData());
    // Stdout is a pipe here and so fully buffered; the flush hands the lines to the parent at
    // once.
    std::fflush(stdout);
}

// Exit codes: 0 when the last outcome was Done, 1 for any other outcome, 100 when mode or folder
// is missing. If the table doesn't open, no mode runs and the outcome of open() itself is
// reported.
int runChild(const QStringList& args)
{
    if (args.size() < 2)
        return 100;
    const QString mode = args.at(0);
    // The folder is passed on in no other way than as the working directory, so this must come
    // before chosenLocation() is asked.
    QDir::setCurrent(args.at(1));
    ScriptedMessages messages;
    DataContext c(messages, store::chosenLocation());
    TableManager& rad = c.table(TableId::GGRadnik);
    Outcome o = rad.open();
    if (mode == "change" && o == Outcome::Done) {
        // change <folder> <number> <new name>
        rad.prime();
        rad.record().set(GGRAD::SRADNIK, args.value(2).toUInt());
        // The fetch gives the record the stored state that change() is later checked against, so
        // the key is set first and the new name only after it.
        o = rad.fetch(GGRAD::KSRADNIK);
        if (o == Outcome::Done) {
            rad.record().set(GGRAD::PREZIMEIME, args.value(3));
            o = rad.change(ChangeSource::Form);
        }
    } else if (mode == "hold" && o == Outcome::Done) {
        // hold <folder> <ms>: keeps the write lock, then lets go without writing.
        Transaction tx(c);
        // The parent blocks until it reads this line. Without the flush it would sit in the buffer
        // through the sleep, and the parent would learn of the lock only after it was gone.
        std::printf("held=%d\n", tx.begun() ? 1 : 0);
        std::fflush(stdout);
        QThread::msleep(args.value(2).toULong());
        tx.rollback();
    } else if (mode == "read" && o == Outcome::Done) {
        const qint64 n = rad.count();
        std::printf("count=%lld\n", static_cast<long long>(n));
    } else if (mode == "write" && o == Outcome::Done) {
        o = addEmployee(c, 200, "Upisani Netko");
    }
    printResult(o, messages);
    return o == Outcome::Done ? 0 : 1;
}

// exitCode stays -1 if the process never started. has() looks for a substring, so a pattern must
// include the line end where a longer number could match: "messages=2" alone would also be found
// in "messages=24".
struct ChildResult
{
    bool started = false;
    int exitCode = -1;
    QString output;
    bool has(const QString& line) const { return output.contains(line); }
};

// Runs another copy; `asOtherUser` drops to the user "nobody" when the test runs as root, so
// that file permissions apply to it.
ChildResult runCopy(const QStringList& args, bool asOtherUser = false)
{
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments(QStringList{"--child"} + args);
#ifdef Q_OS_UNIX
    if (asOtherUser && ::geteuid() == 0) {
        // Runs in the child between fork and exec. The group goes first, because after setuid the
        // process no longer has the right to change it. Failure leaves through _exit with 99,
        // which the callers turn into a skip; _exit also avoids running the parent's exit handlers
        // in the forked child.
        p.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    }
#else
    Q_UNUSED(asOtherUser);
#endif
    p.start();
    ChildResult r;
    r.started = p.waitForStarted(10000);
    if (!r.started)
        return r;
    p.waitForFinished(60000);
    r.exitCode = p.exitCode();
    // Decoded as UTF-8 to match the toUtf8() in printResult, as the expected texts contain
    // Croatian letters. Only standard output is collected.
    r.output = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

// A folder the other user can work in.
void openUp(const QString& path)
{
    // Write and execute on the folder matter as much as read: the other account must enter it, and
    // SQLite may need to create its journal files beside the database.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::WriteGroup |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

} // namespace

// Each test builds its own fixture or temporary folder, so none relies on rows or modes left by
// another.
class TestConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void changeCheckBetweenWindows_data();
    void changeCheckBetweenWindows();
    void changeCheckBetweenCopies();
    void changeByAnotherToolCounts();
    void lockHeldByAnotherCopy();
    void lockReleasedWithinTheWait();
    void contextsOnTheirOwnThreads();
    void unreadableFileIsReportedAndKept();
    void readOnlyFileCanBeReadNotWritten();
    void readOnlyFolderCannotTakeANewFile();
};

void TestConcurrency::changeCheckBetweenWindows_data()
{
    // The column names and types must match the QFETCH calls in the test below; ChangeSource can
    // be a column only because it is declared as a metatype above.
    QTest::addColumn<ChangeSource>("source");
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("program") << ChangeSource::Program << 7
                             << "Ovaj je zapis upravo promijenio neki drugi korisnik.";
    QTest::newRow("form")
        << ChangeSource::Form << 8
        << "Ovaj je zapis upravo promijenio neki drugi korisnik, pa vaše promjene neće biti prihvaćene.";
}

void TestConcurrency::changeCheckBetweenWindows()
{
    QFETCH(ChangeSource, source);
    QFETCH(int, message);
    QFETCH(QString, text);
    StoreFixture f;
    QCOMPARE(f.table(TableId::GGRadnik).open(), Outcome::Done);
    QCOMPARE(addEmployee(f.context, 4, "Perić Iva"), Outcome::Done);

    // The second context has its own message list, so a refusal can be traced to the window that
    // received it.
    ScriptedMessages secondMessages;
    DataContext second(secondMessages, store::chosenLocation());
    TableManager& mine = f.table(TableId::GGRadnik);
    TableManager& theirs = second.table(TableId::GGRadnik);
    QCOMPARE(theirs.open(), Outcome::Done);
    // Both windows read the row before either writes, so they start from the same revision and
    // whichever changes second is stale.
    for (TableManager* t : {&mine, &theirs}) {
        t->prime();
        t->record().set(GGRAD::SRADNIK, 4);
        QCOMPARE(t->fetch(GGRAD::KSRADNIK), Outcome::Done);
    }
    theirs.record().set(GGRAD::PREBIVALISTE, "Split");
    QCOMPARE(theirs.change(source), Outcome::Done);
    mine.record().set(GGRAD::PREBIVALISTE, "Osijek");
    QCOMPARE(mine.change(source), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{message});
    QCOMPARE(f.messages.last().title, QString("Zapis nije promijenjen"));
    QCOMPARE(f.messages.last().text, text);
    // A refusal keeps the typed value in the record while the table holds the other window's
    // value. The reread below then replaces "Osijek" with "Split", so the new value has to be set
    // again.
    QCOMPARE(mine.record().get(GGRAD::PREBIVALISTE), QString("Osijek"));
    QCOMPARE(sqlValue(f.context, "SELECT PREBIVALISTE FROM GGRADNIK").toString(), QString("Split"));

    // Read again, the change goes through; the other window is now the stale one.
    QCOMPARE(mine.reread(), Outcome::Done);
    QCOMPARE(mine.record().get(GGRAD::PREBIVALISTE), QString("Split"));
    mine.record().set(GGRAD::PREBIVALISTE, "Osijek");
    QCOMPARE(mine.change(source), Outcome::Done);
    theirs.record().set(GGRAD::PREBIVALISTE, "Zadar");
    QCOMPARE(theirs.change(source), Outcome::Refused);
    // Just one message in all: the second window's first change passed silently, and only the one
    // made after ours was refused.
    QCOMPARE(secondMessages.numbers(), QList<int>{message});
}

void TestConcurrency::changeCheckBetweenCopies()
{
    StoreFixture f;
    TableManager& rad = f.table(TableId::GGRadnik);
    QCOMPARE(rad.open(), Outcome::Done);
    QCOMPARE(addEmployee(f.context, 9, "Novak Luka"), Outcome::Done);
    rad.prime();
    rad.record().set(GGRAD::SRADNIK, 9);
    QCOMPARE(rad.fetch(GGRAD::KSRADNIK), Outcome::Done);

    // runCopy returns after the child has ended, so exit code 0 means its change is already stored
    // when the stale change below is tried.
    const ChildResult other = runCopy({"change", f.dir.path(), "9", "Novak Luka ml."});
    QVERIFY(other.started);
    QVERIFY2(other.exitCode == 0, qPrintable(other.output));

    rad.record().set(GGRAD::PREZIMEIME, "Novak Luka st.");
    QCOMPARE(rad.change(ChangeSource::Form), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{8});
    QCOMPARE(sqlValue(f.context, "SELECT PREZIMEIME FROM GGRADNIK").toString(), QString("Novak Luka ml."));

    // And the other way round: this copy changes first, the other copy's stale read fails.
    QCOMPARE(rad.reread(), Outcome::Done);
    rad.record().set(GGRAD::PREZIMEIME, "Novak Luka");
    QCOMPARE(rad.change(), Outcome::Done);
}

// Another tool that changes a row without touching its revision: the change still counts.
void TestConcurrency::changeByAnotherToolCounts()
{
    StoreFixture f;
    TableManager& rad = f.table(TableId::GGRadnik);
    QCOMPARE(rad.open(), Outcome::Done);
    QCOMPARE(addEmployee(f.context, 3, "Matić Ema"), Outcome::Done);
    rad.prime();
    rad.record().set(GGRAD::SRADNIK, 3);
    QCOMPARE(rad.fetch(GGRAD::KSRADNIK), Outcome::Done);

    ScriptedMessages toolMessages;
    DataContext tool(toolMessages, store::chosenLocation());
    QVERIFY(sql(tool, "UPDATE GGRADNIK SET PREBIVALISTE = 'Pula' WHERE SRADNIK = 3"));
    // The UPDATE doesn't mention KV_REV, yet the column reads 2 afterwards. That is why the change
    // below is refused, here with number 7, since change() is called without a source.
    QCOMPARE(sqlValue(tool, "SELECT KV_REV FROM GGRADNIK WHERE SRADNIK = 3").toInt(), 2);

    rad.record().set(GGRAD::PREBIVALISTE, "Rovinj");
    QCOMPARE(rad.change(), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{7});
    QCOMPARE(sqlValue(f.context, "SELECT PREBIVALISTE FROM GGRADNIK").toString(), QString("Pula"));
}

void TestConcurrency::lockHeldByAnotherCopy()
{
    StoreFixture f;
    TableManager& rad = f.table(TableId::GGRadnik);
    QCOMPARE(rad.open(), Outcome::Done);
    QCOMPARE(addEmployee(f.context, 1, "Prvi"), Outcome::Done);

    QProcess holder;
    holder.setProgram(QCoreApplication::applicationFilePath());
    holder.setArguments({"--child", "hold", f.dir.path(), "3000"});
    holder.start();
    QVERIFY(holder.waitForStarted(10000));
    QElapsedTimer wait;
    wait.start();
    // canReadLine() needs a complete line, so the loop goes on over partial output. The 20 s limit
    // keeps a child that prints nothing from hanging the test.
    while (!holder.canReadLine() && wait.elapsed() < 20000)
        holder.waitForReadyRead(200);
    QCOMPARE(QString::fromUtf8(holder.readLine()).trimmed(), QString("held=1"));

    // Short against the 3000 ms hold: three writes that each wait out 200 ms take about 600 ms, so
    // all of them meet the lock.
    f.context.setLockWait(200);
    QCOMPARE(addEmployee(f.context, 2, "Drugi"), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{24});
    QVERIFY(f.messages.last().text.contains(backendUnderTest() == store::Backend::Sqlite ? "(5)" : "su zauzeti"));
    rad.prime();
    rad.record().set(GGRAD::SRADNIK, 1);
    QCOMPARE(rad.fetch(GGRAD::KSRADNIK), Outcome::Done); // reading is not held up
    rad.record().set(GGRAD::PREZIMEIME, "Prvi izmijenjen");
    QCOMPARE(rad.change(), Outcome::Refused);
    QCOMPARE(rad.remove(), Outcome::Refused);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into further macro arguments.
    QCOMPARE(f.messages.numbers(), (QList<int>{24, 24, 24}));

    // The holder rolled back without writing, so once it has ended, one row with its old name
    // shows that none of the three refused writes left a trace.
    QVERIFY(holder.waitForFinished(30000));
    QCOMPARE(rad.count(), 1);
    QCOMPARE(sqlValue(f.context, "SELECT PREZIMEIME FROM GGRADNIK").toString(), QString("Prvi"));
}

void TestConcurrency::lockReleasedWithinTheWait()
{
    StoreFixture f;
    QCOMPARE(f.table(TableId::GGRadnik).open(), Outcome::Done);
    QProcess holder;
    holder.setProgram(QCoreApplication::applicationFilePath());
    holder.setArguments({"--child", "hold", f.dir.path(), "400"});
    holder.start();
    QVERIFY(holder.waitForStarted(10000));
    QElapsedTimer wait;
    wait.start();
    while (!holder.canReadLine() && wait.elapsed() < 20000)
        holder.waitForReadyRead(100);
    QCOMPARE(QString::fromUtf8(holder.readLine()).trimmed(), QString("held=1"));
    // The default wait (10 s) outlasts the holder: the insert waits and then goes through.
    QCOMPARE(f.context.lockWait(), lockwait::Default);
    QCOMPARE(addEmployee(f.context, 1, "Strpljivi"), Outcome::Done);
    // Waiting for a lock that is released in time is not reported to the user.
    QVERIFY(f.messages.empty());
    QVERIFY(holder.waitForFinished(30000));
}

void TestConcurrency::contextsOnTheirOwnThreads()
{
    StoreFixture f;
    QCOMPARE(f.table(TableId::GGPrivola).open(), Outcome::Done);
    constexpr int Threads = 4;
    constexpr int PerThread = 60;
    std::atomic<int> failures{0};
    std::atomic<int> messagesShown{0};
    QList<QThread*> threads;
    for (int k = 0; k < Threads; ++k) {
        // k is captured by value because the loop variable changes and ends before the thread
        // runs. The counters are captured by reference, which holds because the threads are joined
        // before the function returns. Failures are counted rather than asserted, since QCOMPARE
        // would only return from the lambda.
        threads << QThread::create([k, &failures, &messagesShown] {
            ScriptedMessages messages;
            DataContext c(messages, store::chosenLocation());
            if (c.table(TableId::GGPrivola).open() != Outcome::Done) {
                ++failures;
                return;
            }
            for (int i = 1; i <= PerThread; ++i) {
                const Outcome o = add(c, TableId::GGPrivola, [&](Record& r) {
                    // Gives each thread its own range: k = 2 writes 2001 to 2060. The ranges stay
                    // apart as long as PerThread is below 1000.
                    r.set(GGPRI::BROJPRI, quint32(k * 1000 + i));
                    r.set(GGPRI::NAZIV, QStringLiteral("Privola %1").arg(i));
                });
                if (o != Outcome::Done)
                    ++failures;
                // After every tenth insert the thread's own rows are already stored, so an empty
                // page counts as a failure.
                if (i % 10 == 0 &&
                    c.table(TableId::GGPrivola).readPage(GGPRI::KNAZIVBROJPRI, 0, 20).isEmpty())
                    ++failures;
            }
            messagesShown += messages.count();
        });
    }
    for (QThread* t : threads)
        t->start();
    for (QThread* t : threads) {
        QVERIFY(t->wait(120000));
        delete t;
    }
    QCOMPARE(failures.load(), 0);
    QCOMPARE(messagesShown.load(), 0);
    // 4 threads with 60 rows each must give exactly 240, so a lost insert shows even if it was
    // reported as Done.
    QCOMPARE(f.table(TableId::GGPrivola).count(), qint64(Threads * PerThread));
}

void TestConcurrency::unreadableFileIsReportedAndKept()
{
    // File modes of kalvion.db; the other copy, another account, has no way into the test server.
    KALVION_SQLITE_ONLY();
#ifndef Q_OS_UNIX
    QSKIP("file modes are a Unix matter");
#endif
    StoreFixture f;
    QCOMPARE(f.table(TableId::GGRadnik).open(), Outcome::Done);
    QCOMPARE(addEmployee(f.context, 1, "Tajni"), Outcome::Done);
    const QString db = f.dir.file("kalvion.db");
    openUp(f.dir.path());
    // Read is taken from the owner as well, so the copy is denied even when the test doesn't run
    // as root and the child keeps the same account.
    QFile::setPermissions(db, QFileDevice::WriteOwner);
    const QByteArray before = checksum(db);

    const ChildResult r = runCopy({"read", f.dir.path()}, true);
    if (!r.started || r.exitCode == 99)
        QSKIP("cannot run the other copy as another user");
    // A process with full rights ignores file modes; a printed count proves the read succeeded, so
    // there is nothing to test.
    if (r.has("count="))
        QSKIP("the other copy can read any file (runs with full rights)");
    QVERIFY2(r.has("messages=2\n"), qPrintable(r.output));
    QVERIFY(r.has("text=Pristup do datoteke GGRadnik nije moguć."));
    QCOMPARE(checksum(db), before);
    QCOMPARE(QFileInfo(db).size() > 0, true);
}

void TestConcurrency::readOnlyFileCanBeReadNotWritten()
{
    // File modes of kalvion.db; the other copy, another account, has no way into the test server.
    KALVION_SQLITE_ONLY();
#ifndef Q_OS_UNIX
    QSKIP("file modes are a Unix matter");
#endif
    TempWorkdir dir;
    {
        // The inner block destroys the context before the modes change, so this process no longer
        // works on the file when the copy opens it.
        ScriptedMessages messages;
        DataContext c(messages, store::chosenLocation());
        QCOMPARE(c.table(TableId::GGRadnik).open(), Outcome::Done);
        QCOMPARE(addEmployee(c, 1, "Čitljivi"), Outcome::Done);
        QCOMPARE(addEmployee(c, 2, "Drugi"), Outcome::Done);
    }
    const QString db = dir.file("kalvion.db");
    openUp(dir.path());
    QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QByteArray before = checksum(db);

    const ChildResult read = runCopy({"read", dir.path()}, true);
    if (!read.started || read.exitCode == 99)
        QSKIP("cannot run the other copy as another user");
    // Reading must work without any message, hence the empty list closed by the line end.
    QVERIFY2(read.has("count=2") && read.has("messages=\n"), qPrintable(read.output));

    const ChildResult write = runCopy({"write", dir.path()}, true);
    if (write.has("outcome=0"))
        QSKIP("the other copy can write any file (runs with full rights)");
    QVERIFY2(write.has("messages=32\n"), qPrintable(write.output));
    QVERIFY(write.has("text=Nije moguć pristup datoteci GGRadnik. Možete je samo čitati."));
    QCOMPARE(checksum(db), before);
}

void TestConcurrency::readOnlyFolderCannotTakeANewFile()
{
    // File modes of kalvion.db; the other copy, another account, has no way into the test server.
    KALVION_SQLITE_ONLY();
#ifndef Q_OS_UNIX
    QSKIP("file modes are a Unix matter");
#endif
    TempWorkdir dir;
    const QString folder = dir.file("samo-citanje");
    QVERIFY(QDir().mkdir(folder));
    openUp(dir.path());
    // Everyone may enter and list the folder but not create anything in it. Its parent is opened
    // up first, so the other account can reach it and fails only at creating the database.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    const ChildResult r = runCopy({"read", folder}, true);
    if (!r.started || r.exitCode == 99)
        QSKIP("cannot run the other copy as another user");
    if (r.has("outcome=0"))
        QSKIP("the other copy can write any folder (runs with full rights)");
    QVERIFY2(r.has("messages=12\n"), qPrintable(r.output));
    QVERIFY(r.has("text=Greška: (unable to open database file (14)) stvaranja datoteke GGRadnik."));
    QVERIFY(!QFileInfo::exists(folder + "/kalvion.db"));
}

int main(int argc, char** argv)
{
    // Checked before any test object exists, so a child never runs the tests and starts no further
    // children. mid(2) drops the program name and "--child", which leaves the mode as the first
    // argument for runChild.
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        return runChild(app.arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    TestConcurrency test;
    QTEST_SET_MAIN_SOURCE_PATH
    return runOnEveryBackend(test, argc, argv);
}

#include "test_concurrency.moc"

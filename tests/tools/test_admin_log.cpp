// The activity log through kalvion-admin: every act on the data leaves its record, and
// verify-log notices a cut from the log's end, or an older file put in the data's place, whenever
// an anchor (the file beside the data, a backup copy) exists; a restore made by the tool is
// recorded and told apart from a cut.
#include "data/activity/activity_anchors.h"
#include "data/activity/activity_log.h"
#include "data/dictionary/dictionary.h"
#include "data/records/context.h"

#include "support/run_program.h"
#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace kalvion;

namespace {

using Result = test::ProgramResult;

// Builds a data file whose log has known record numbers, changes it through kalvion-admin or
// behind its back with plain SQL and file copies, and checks what the log and verify-log say. Each
// helper opens a context of its own and drops it on return, so the tool, the helpers and the SQL
// take turns on the same kalvion.db. The expected numbers rest on the order of the steps: each
// inserted collection adds one log record, and so do a backup and a restore. An extra act put
// between two steps would shift the numbers in the expected messages.
Result run(const QStringList& arguments, const QString& folder, const QByteArray& input = {})
{
    return test::runProgram(QStringLiteral(KALVION_ADMIN), arguments, folder, input);
}

// Stores the collections from..to and thereby adds as many log records, which is what the tests
// want from it. The table is not closed explicitly; the context ends with the call.
bool addCollections(quint32 from, quint32 to)
{
    test::ScriptedMessages messages;
    // Names the embedded file outright instead of asking for the chosen store, because tamper()
    // and the file copies below work on that very file.
    DataContext context(messages, store::Location::embedded(store::workingFolderFile()));
    TableManager& t = context.table(TableId::GGZbirka);
    if (!ok(t.open()))
        return false;
    for (quint32 n = from; n <= to; ++n) {
        t.prime();
        t.record().set(GGZB::BROJZB, n);
        t.record().set(GGZB::NAZIV, QStringLiteral("Zbirka %1").arg(n));
        t.record().set(GGZB::STATUSZB, 1);
        t.record().set(GGZB::PTEMELJVRSTA, 1);
        if (!ok(t.insert()))
            return false;
    }
    return true;
}

// Another tool's statements on the data file.
bool tamper(const QString& file, const QString& statement)
{
    bool done = false;
    {
        // The inner block matters: Qt wants no QSqlDatabase or QSqlQuery of a connection left when
        // removeDatabase() is called, and db must therefore be out of scope by then. Removing the
        // connection lets the next call use the same name again.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tamper"));
        db.setDatabaseName(file);
        done = db.open() && QSqlQuery(db).exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tamper"));
    return done;
}

// The columns of one GGLOG record that the tests look at. With the default zeros it also stands
// for no record found, so a check of the expected kind then fails.
struct LogRecord
{
    quint16 kind = 0;
    quint32 employee = 0;
    // The meaning depends on the kind: a password reset keeps the employee's number here, a
    // restore the number of the log's last record before it.
    qint32 number = 0;
    QString text;
};

// Reads the record with the highest BROJLOG, the newest one, in a fresh context, so that it sees
// what the tool has just written. If the connection fails or the log is empty, the default record
// comes back.
LogRecord lastRecord()
{
    test::ScriptedMessages messages;
    DataContext context(messages, store::Location::embedded(store::workingFolderFile()));
    LogRecord r;
    if (context.connect(QStringLiteral("GGLog")) != Outcome::Done)
        return r;
    const auto q = context.connection()->prepare(
        QStringLiteral("SELECT VK, SRADNIK, BROJDOK, OPIS FROM GGLOG ORDER BY BROJLOG DESC LIMIT 1"));
    if (q->step())
        r = {quint16(q->int64(0)), quint32(q->int64(1)), qint32(q->int64(2)), q->text(3)};
    return r;
}

// Has the anchor file beside the data brought up to date from the log's present end. True does not
// mean that the anchor moved: the last test gets true while the anchor stays at its older record.
bool keepAnchor()
{
    test::ScriptedMessages messages;
    DataContext context(messages, store::Location::embedded(store::workingFolderFile()));
    return activity::keepAnchorFile(context);
}

// The operating system's name for the account running the test, from the Unix command id. If the
// command cannot run, the result is empty and the check that uses it looks for an empty pair of
// quotes.
QString accountName()
{
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    id.waitForFinished();
    return QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
}

} // namespace

class TestAdminLog : public QObject
{
    Q_OBJECT

private slots:
    void actsLeaveTheirRecords();
    void cuts_data();
    void cuts();
    void anchorFileIsNeverMovedBackOverACut();
};

// Takes one data file through a password reset, an export, a backup and a restore, and reads the
// newest log record after each. The log stands at 4 when the copy is made, at 5 with the backup's
// own record, at 7 after two more collections, and again at 5 after the restore.
void TestAdminLog::actsLeaveTheirRecords()
{
    test::TempWorkdir dir;
    {
        test::ScriptedMessages messages;
        DataContext context(messages, store::Location::embedded(store::workingFolderFile()));
        TableManager& t = context.table(TableId::GGRadnik);
        QVERIFY(ok(t.open()));
        t.prime();
        t.record().set(GGRAD::SRADNIK, 4);
        t.record().set(GGRAD::PREZIMEIME, QStringLiteral("Horvat Ana"));
        t.record().set(GGRAD::KORISNIK, QStringLiteral("ana"));
        t.record().set(GGRAD::RAZINAOVLASTI, 5);
        t.record().set(GGRAD::STATUSRAD, 1);
        QVERIFY(ok(t.insert()));
    }

    // The password goes in through standard input, ended by a newline, and so stays out of the
    // argument list.
    Result r = run({QStringLiteral("reset-password"), QStringLiteral("ana"), QStringLiteral("--stdin")},
                   dir.path(), "Nova lozinka 7\n");
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    LogRecord log = lastRecord();
    QCOMPARE(log.kind, quint16(activity::Kind::PasswordReset));
    QCOMPARE(log.number, 4);
    QVERIFY2(log.text.contains(QStringLiteral("korisnik sustava \"%1\"").arg(accountName())),
             qPrintable(log.text));
    QVERIFY(log.text.contains(QStringLiteral("korisniku \"ana\" (zaposlenik 4)")));
    // The log tells who reset whose password, but the password itself must not get into it.
    QVERIFY(!log.text.contains(QStringLiteral("Nova lozinka")));

    r = run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("json"),
             QStringLiteral("--register"), QStringLiteral("GGZbirka"), QStringLiteral("izvoz")},
            dir.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    log = lastRecord();
    QCOMPARE(log.kind, quint16(activity::Kind::Export));
    // Compared whole, not by a part: the record names the format, the full path of the folder and
    // the register by its title instead of its table name.
    QCOMPARE(log.text, QStringLiteral("Izvoz (JSON) u %1: Zbirke osobnih podataka")
                           .arg(QDir::toNativeSeparators(dir.file(QStringLiteral("izvoz")))));

    r = run({QStringLiteral("backup"), QStringLiteral("kopija.db")}, dir.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    log = lastRecord();
    QCOMPARE(log.kind, quint16(activity::Kind::Backup));
    QVERIFY(log.text.contains(QStringLiteral("kopija.db")));
    // The copy holds the head it saw, the anchor beside the data the head after the copy's record.
    const std::optional<activity::Anchor> copy = activity::copyAnchor(dir.file(QStringLiteral("kopija.db")));
    QVERIFY(copy);
    QCOMPARE(copy->head.number, 4);
    QCOMPARE(copy->head.chain.size(), 64);
    // The difference is taken as an absolute value with a minute's margin, so a slow run passes.
    // Both times are in UTC, so the local time zone does not matter.
    QVERIFY(qAbs(copy->time.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    const std::optional<activity::Anchor> file =
        activity::readAnchorFile(dir.file(QStringLiteral("kalvion.db")));
    QVERIFY(file);
    QCOMPARE(file->head.number, 5);
    // The mask keeps just the rights of the group and of others; an empty result means that
    // neither may read or write the anchor file.
    QCOMPARE(QFile::permissions(activity::anchorFileOf(dir.file(QStringLiteral("kalvion.db")))) &
                 (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                  QFileDevice::WriteOther),
             QFileDevice::Permissions());

    // Moves the log from 5 to 7, so that the restore has records 5 to 7 to leave behind and to
    // report.
    QVERIFY(addCollections(1, 2));
    r = run({QStringLiteral("restore"), QStringLiteral("kopija.db")}, dir.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(
        r.out.contains(QStringLiteral("Dnevnik aktivnosti je vraćen sa zapisa 7 na zapis 4: zapisi 5–7 nisu "
                                      "u vraćenim podacima.")),
        qPrintable(r.out));
    log = lastRecord();
    QCOMPARE(log.kind, quint16(activity::Kind::Restore));
    QCOMPARE(log.number, 7);
    QVERIFY2(log.text.startsWith(QStringLiteral("Vraćeni podaci iz kopije %1 od ")
                                     .arg(QDir::toNativeSeparators(dir.file(QStringLiteral("kopija.db"))))),
             qPrintable(log.text));
    QVERIFY(log.text.contains(QStringLiteral("zapisa; dnevnik vraćen sa zapisa 7 (lanac ")));
    QVERIFY(log.text.contains(QStringLiteral("na zapis 4")));
    // The copy's own record of its moment stays in the copy.
    QVERIFY(!tamper(dir.file(QStringLiteral("kalvion.db")), QStringLiteral("SELECT 1 FROM GGKOPIJA")));

    r = run({QStringLiteral("verify-log")}, dir.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    // Records 1 to 4 come from the copy and 5 is the restore's own. The chain must run unbroken
    // across that join.
    QVERIFY2(r.out.contains(QStringLiteral("Provjereno zapisa: 5, od broja 1 do broja 5.")),
             qPrintable(r.out));
}

// A cut made with another tool, with the anchors present or absent.
void TestAdminLog::cuts_data()
{
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("anchors"); // "", "file", "copy"
    // 0 where verify-log accepts the log or has no anchor to hold it against, 1 where it reports a
    // cut.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    // Both texts stop just before the part that changes from run to run, the anchor's time or the
    // rest of the copy's name; the message is searched for them.
    const QString file = QStringLiteral("prema sidru dnevnika kalvion.db.sidro od ");
    const QString copy = QStringLiteral("u kopiji kalvion-");
    for (const QString& anchors : {QStringLiteral("file"), QStringLiteral("copy")}) {
        const QString where = anchors == QLatin1String("file") ? file : copy;
        const QByteArray a = anchors.toLatin1();
        // The file anchor holds record 5; the copy too (the copy's own record is 6).
        QTest::newRow(a + ": newest two")
            << "newest" << anchors << 1
            << (anchors == QLatin1String("file") ? "Nedostaju zapisi 4–5 koji su postojali " + where
                                                 : "Nedostaje zapis 5 koji je postojao " + where);
        // With the copy as anchor the log had a record 6 as well, but the message ends at 5, the
        // last record that the copy has seen.
        QTest::newRow(a + ": all") << "all" << anchors << 1
                                   << "Nedostaju zapisi 1–5 koji su postojali " + where;
        // The older copy was made when the log stood at 2, before the backup's own record 3. Put
        // in place of the data it brings back 1 and 2, so 3 to 5 are missing.
        QTest::newRow(a + ": older copy put in place")
            << "older" << anchors << 1 << "Nedostaju zapisi 3–5 koji su postojali " + where;
        // The three collections added to the older copy take the numbers 3, 4 and 5 again. The
        // count looks complete, and just the comparison of record 5 with the anchor shows that it
        // is a different one.
        QTest::newRow(a + ": older copy put in place and written on")
            << "older and on" << anchors << 1 << "Zapis 5 nije onaj koji je postojao " + where;
    }
    // The same older copy, but brought back by the tool: the log goes to 2 and the restore writes
    // record 3, which explains the gap. The exit code is therefore 0, though the anchor knows of
    // record 5.
    QTest::newRow("copy: restored with the tool")
        << "restore"
        << "copy" << 0 << "dnevnik je poslije vraćen na stariju kopiju, što bilježi zapis 3.";
    QTest::newRow("file: restored with the tool") << "restore"
                                                  << "file" << 0 << "zapis 3 je u dnevniku";
    // Without an anchor the chain alone cannot see a cut from the end; verify-log says so.
    for (const QString& cut : {QStringLiteral("newest"), QStringLiteral("all"), QStringLiteral("older")})
        QTest::newRow(qPrintable("no anchor: " + cut)) << cut << QString() << 0 << "Nema sidra dnevnika";
}

void TestAdminLog::cuts()
{
    QFETCH(QString, cut);
    QFETCH(QString, anchors);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    test::TempWorkdir dir;
    const QString data = dir.file(QStringLiteral("kalvion.db"));
    // Log records 1, 2; the older copy (record 3); records 4, 5.
    QVERIFY(addCollections(1, 2));
    // The copy stara.db stays in the folder in every row and still does not count as an anchor:
    // the rows without one expect the message that there is none.
    QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("stara.db")}, dir.path()).exitCode, 0);
    QVERIFY(addCollections(3, 4));
    // The backup above leaves an anchor file beside the data. It is removed so that each row
    // starts with none and gets just the anchor it names.
    QFile::remove(activity::anchorFileOf(data));
    if (anchors == QLatin1String("file")) {
        QVERIFY(keepAnchor());
    } else if (anchors == QLatin1String("copy")) {
        QCOMPARE(run({QStringLiteral("backup")}, dir.path()).exitCode, 0);
        // This backup writes the anchor file too; without the removal the row would not show that
        // the copy alone is enough.
        QFile::remove(activity::anchorFileOf(data));
    }

    if (cut == QLatin1String("newest")) {
        // Deletes the two highest numbers. With the file anchor the log ends at 5 and loses 4 and
        // 5; with the copy the backup added record 6, so 5 and 6 go and only the loss of 5 can be
        // shown from the copy.
        QVERIFY(tamper(
            data, QStringLiteral("DELETE FROM GGLOG WHERE BROJLOG > (SELECT MAX(BROJLOG) - 2 FROM GGLOG)")));
    } else if (cut == QLatin1String("all")) {
        QVERIFY(tamper(data, QStringLiteral("DELETE FROM GGLOG")));
    } else if (cut.startsWith(QLatin1String("older"))) {
        // The file itself has to go because QFile::copy does not overwrite. The -wal and -shm
        // files go with it, since they belong to the replaced database and must not be joined to
        // the older one.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(data + suffix);
        QVERIFY(QFile::copy(dir.file(QStringLiteral("stara.db")), data));
        if (cut == QLatin1String("older and on"))
            QVERIFY(addCollections(10, 12));
    } else {
        const Result restored = run({QStringLiteral("restore"), QStringLiteral("stara.db")}, dir.path());
        QVERIFY2(restored.exitCode == 0, qPrintable(restored.err));
    }

    const Result r = run({QStringLiteral("verify-log")}, dir.path());
    // Findings may be printed on either stream, so the expected text is looked for in both
    // together.
    const QString shown = r.out + r.err;
    QVERIFY2(r.exitCode == exitCode, qPrintable(shown));
    QVERIFY2(shown.contains(said), qPrintable(shown));
    // A report of a cut must open the error output, and the sentence saying that the log is whole
    // must not appear beside it.
    if (exitCode == 1) {
        QVERIFY(r.err.startsWith(QStringLiteral("Dnevnik aktivnosti nije cjelovit")));
        QVERIFY(!shown.contains(QStringLiteral("Dnevnik aktivnosti je cjelovit")));
    }
}

void TestAdminLog::anchorFileIsNeverMovedBackOverACut()
{
    test::TempWorkdir dir;
    const QString data = dir.file(QStringLiteral("kalvion.db"));
    // The anchor is taken at record 4. The cut leaves 1 and 2, and the next insert becomes record
    // 3, so the log ends below the anchor. That collection has number 5 because just the log was
    // cut: collections 3 and 4 are still stored.
    QVERIFY(addCollections(1, 4));
    QVERIFY(keepAnchor());
    QVERIFY(tamper(data, QStringLiteral("DELETE FROM GGLOG WHERE BROJLOG > 2")));
    // The program ends (or a tool writes) after the cut: the anchor keeps what it saw.
    QVERIFY(addCollections(5, 5));
    QVERIFY(keepAnchor());
    // Had the anchor followed the log to 3, the verify-log below would find nothing missing and
    // the cut would be covered up.
    QCOMPARE(activity::readAnchorFile(data)->head.number, 4);
    const Result r = run({QStringLiteral("verify-log")}, dir.path());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Nedostaje zapis 4 koji je postojao prema sidru")),
             qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestAdminLog)
#include "test_admin_log.moc"

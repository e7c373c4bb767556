// kalvion-admin backup, restore and export: a copy from the command line, a restore refused
// while another process has the data open and done once it is closed, exports in both formats.
#include "data/dictionary/dictionary.h"
#include "data/records/context.h"

#include "support/run_program.h"
#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace kalvion;

namespace {

using Result = test::ProgramResult;

// Drives kalvion-admin as a separate process in a fresh temporary folder and judges it by its exit
// code, its printed text and the files and records it leaves. The test process seeds collections
// through a DataContext of its own, and run() then starts the tool in the same folder, so both
// work on the same data. The order counts: the copy is taken before the records that a restore has
// to remove, and this process lets go of its context before the restore that must succeed. Exit
// code 0 means done, 1 a refused command, 2 a wrong command line.
Result run(const QStringList& arguments, const QString& folder)
{
    // KALVION_ADMIN has to expand to a string literal, because QStringLiteral accepts nothing
    // else.
    return test::runProgram(QStringLiteral(KALVION_ADMIN), arguments, folder);
}

// Inserts the collections numbered from..to, both ends included, and stops at the first insert
// that fails; those stored before it stay. With from greater than to it inserts nothing and
// returns true.
bool addCollections(DataContext& context, quint32 from, quint32 to)
{
    TableManager& t = context.table(TableId::GGZbirka);
    if (!ok(t.open()))
        return false;
    for (quint32 n = from; n <= to; ++n) {
        t.prime();
        t.record().set(GGZB::BROJZB, n);
        t.record().set(GGZB::NAZIV, QStringLiteral("Evidencija plaća – %1").arg(n));
        t.record().set(GGZB::STATUSZB, 1);
        t.record().set(GGZB::PTEMELJVRSTA, 1);
        if (!ok(t.insert()))
            return false;
    }
    t.close();
    return true;
}

} // namespace

class TestAdminBackup : public QObject
{
    Q_OBJECT

private slots:
    void backupAndRestore()
    {
        test::TempWorkdir dir;
        {
            // The block ends the context before the tool starts, so this process has no data open
            // during the backup.
            test::ScriptedMessages messages;
            DataContext context(messages, store::chosenLocation());
            QVERIFY(addCollections(context, 1, 5));
        }
        const Result backup = run({QStringLiteral("backup"), QStringLiteral("kopija.db")}, dir.path());
        QCOMPARE(backup.exitCode, 0);
        QVERIFY2(backup.out.contains(QStringLiteral("Kopija je spremljena")),
                 qPrintable(backup.out + backup.err));
        // Without a file name the copy goes to the subfolder kopije under a name the tool picks,
        // so the test counts the files there. The first copy was given a name and is not among
        // them.
        const Result folder = run({QStringLiteral("backup")}, dir.path());
        QCOMPARE(folder.exitCode, 0);
        QCOMPARE(QDir(dir.file(QStringLiteral("kopije"))).entryList(QDir::Files).size(), 1);

        test::ScriptedMessages messages;
        // Held by pointer so that it can be dropped in mid-test and made anew after the restore.
        // The messages object is declared first and so outlives both contexts that refer to it.
        auto context = std::make_unique<DataContext>(messages, store::chosenLocation());
        QVERIFY(addCollections(*context, 6, 9));
        // This process keeps the data open, as the program does: another process may not restore.
        QVERIFY(ok(context->table(TableId::GGZbirka).open()));
        const Result refused = run({QStringLiteral("restore"), QStringLiteral("kopija.db")}, dir.path());
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("upravo koristi")), qPrintable(refused.err));
        context->table(TableId::GGZbirka).close();
        context.reset();

        // A text editor's damage to the copy is found before anything is touched.
        QFile::copy(dir.file(QStringLiteral("kopija.db")), dir.file(QStringLiteral("ostecena.db")));
        {
            // ReadWrite does not truncate: the text replaces the first 19 bytes in UTF-8 and the
            // rest of the copy stays. That covers the 16-byte string with which an SQLite file
            // begins. The block closes the file, so the bytes are on disk before the tool reads
            // it.
            QFile f(dir.file(QStringLiteral("ostecena.db")));
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write("SQLite je oštećen");
        }
        const Result damaged = run({QStringLiteral("restore"), QStringLiteral("ostecena.db")}, dir.path());
        QCOMPARE(damaged.exitCode, 1);
        QVERIFY2(damaged.err.contains(QStringLiteral("nije ispravna")), qPrintable(damaged.err));

        const Result restored = run({QStringLiteral("restore"), QStringLiteral("kopija.db")}, dir.path());
        QCOMPARE(restored.exitCode, 0);
        QVERIFY2(restored.out.contains(QStringLiteral("sačuvana kao")),
                 qPrintable(restored.out + restored.err));
        context = std::make_unique<DataContext>(messages, store::chosenLocation());
        TableManager& t = context->table(TableId::GGZbirka);
        QVERIFY(ok(t.open()));
        // Setting the key field and then fetching by the key looks a record up. Numbers 6 and 5
        // lie on either side of the copy's moment: 6 was added after it and must be gone, 5 is the
        // last one the copy holds.
        t.record().set(GGZB::BROJZB, 6);
        QCOMPARE(t.fetch(GGZB::KBROJZB), Outcome::NotFound);
        t.record().set(GGZB::BROJZB, 5);
        QCOMPARE(t.fetch(GGZB::KBROJZB), Outcome::Done);
    }

    void exportBothFormats()
    {
        test::TempWorkdir dir;
        {
            test::ScriptedMessages messages;
            DataContext context(messages, store::chosenLocation());
            QVERIFY(addCollections(context, 1, 3));
        }
        const Result csv = run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("csv"),
                                QStringLiteral("izvoz")},
                               dir.path());
        QCOMPARE(csv.exitCode, 0);
        QVERIFY(QFile::exists(dir.file(QStringLiteral("izvoz/GGZbirka.csv"))));
        // Without --register other registers are exported too, even this one, to which the test
        // adds no record.
        QVERIFY(QFile::exists(dir.file(QStringLiteral("izvoz/EvidencijaObrade.csv"))));
        const Result json =
            run({QStringLiteral("export"), QStringLiteral("--register"), QStringLiteral("ggzbirka"),
                 QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("j")},
                dir.path());
        QCOMPARE(json.exitCode, 0);
        // The register was named in lower case, yet the file carries the table's own spelling.
        // Comparing the whole list also shows that no second register was written.
        QCOMPARE(QDir(dir.file(QStringLiteral("j"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("GGZbirka.json")});
    }

    void badUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("restore without a file") << QStringList{QStringLiteral("restore")};
        QTest::newRow("backup of two files")
            << QStringList{QStringLiteral("backup"), QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("export without format")
            << QStringList{QStringLiteral("export"), QStringLiteral("izvoz")};
        QTest::newRow("export in xml") << QStringList{QStringLiteral("export"), QStringLiteral("--format"),
                                                      QStringLiteral("xml"), QStringLiteral("izvoz")};
        QTest::newRow("export without folder")
            << QStringList{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("csv")};
    }
    void badUsage()
    {
        QFETCH(QStringList, arguments);
        test::TempWorkdir dir;
        const Result r = run(arguments, dir.path());
        QCOMPARE(r.exitCode, 2);
        // A refused command line must not even create a data file or the export folder, so both
        // files and folders are listed.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
};

// The guiless main makes a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestAdminBackup)
#include "test_admin_backup.moc"

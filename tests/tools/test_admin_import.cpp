// kalvion-admin import: a consents' spreadsheet saved by LibreOffice Calc (Windows-1250, commas,
// a cell with a line break) goes in with one command; a file with a bad cell stores nothing and
// names the cell; --dry-run checks without storing; the options are checked.
#include "data/dictionary/dictionary.h"
#include "data/records/context.h"
#include "data/store/location.h"

#include "support/run_program.h"
#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace kalvion;

namespace {

using Result = test::ProgramResult;

// Runs kalvion-admin import on one spreadsheet three times in the same folder: as a dry run, for
// real, and again after a date in it is spoiled. After each run consents() counts the stored
// records through a context of its own, which gives 0, 3 and 3. The runs build on each other: the
// third finds number 1500 taken only because the second stored it. The usage rows are independent
// of this and need just the exit code.
Result run(const QStringList& arguments, const QString& folder)
{
    return test::runProgram(QStringLiteral(KALVION_ADMIN), arguments, folder);
}

// Counts the stored consents with a context that lives only for this call, so the number comes
// from the store and not from an object kept since before the import. A table that does not open
// gives -1, which no expected count equals, so the failure cannot pass for an empty register.
qint64 consents()
{
    test::ScriptedMessages messages;
    DataContext context(messages, store::chosenLocation());
    TableManager& t = context.table(TableId::GGPrivola);
    if (!ok(t.open()))
        return -1;
    const qint64 n = t.count();
    t.close();
    return n;
}

} // namespace

class TestAdminImport : public QObject
{
    Q_OBJECT

private slots:
    void calcSpreadsheet()
    {
        test::TempWorkdir dir;
        {
            // The seeding context ends with this block, before the first import starts.
            test::ScriptedMessages messages;
            DataContext context(messages, store::chosenLocation());
            TableManager& t = context.table(TableId::GGZbirka);
            QVERIFY(ok(t.open()));
            t.prime();
            t.record().set(GGZB::BROJZB, 12u);
            t.record().set(GGZB::NAZIV, QStringLiteral("Učenici"));
            t.record().set(GGZB::STATUSZB, 1);
            t.record().set(GGZB::PTEMELJVRSTA, 1);
            QVERIFY(ok(t.insert()));
            t.close();
        }
        const QString calc = QFINDTESTDATA("data/privole_calc.csv");
        // QFINDTESTDATA gives an empty string when the file is not found; checking it here names
        // that cause instead of a failed copy.
        QVERIFY(!calc.isEmpty());
        QVERIFY(QFile::copy(calc, dir.file(QStringLiteral("privole.csv"))));
        // The part common to the three imports. Each run appends the file name, and the first puts
        // --dry-run before it.
        const QStringList args{QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("csv"),
                               QStringLiteral("--register"), QStringLiteral("GGPrivola")};

        const Result dry = run(args + QStringList{QStringLiteral("--dry-run"), QStringLiteral("privole.csv")},
                               dir.path());
        QVERIFY2(dry.exitCode == 0, qPrintable(dry.out + dry.err));
        QVERIFY2(dry.out.contains(QStringLiteral("ništa nije spremljeno")), qPrintable(dry.out));
        // The message alone would not prove that the dry run wrote nothing, so the register is
        // counted as well.
        QCOMPARE(consents(), 0);

        const Result stored = run(args + QStringList{QStringLiteral("privole.csv")}, dir.path());
        QVERIFY2(stored.exitCode == 0, qPrintable(stored.out + stored.err));
        QVERIFY2(stored.out.contains(QStringLiteral("Uvezeno: 3 zapisa")), qPrintable(stored.out));
        QCOMPARE(consents(), 3);
        test::ScriptedMessages messages;
        DataContext context(messages, store::chosenLocation());
        TableManager& t = context.table(TableId::GGPrivola);
        QVERIFY(ok(t.open()));
        // Number 1500 is given in the spreadsheet itself. Its name has letters that come out wrong
        // if Windows-1250 is read as another encoding, and its purpose has the line break inside a
        // cell, which must arrive as a single newline and not split the row.
        t.record().set(GGPRI::BROJPRI, 1500u);
        QCOMPARE(t.fetch(GGPRI::KBROJPRI), Outcome::Done);
        QCOMPARE(t.record().get(GGPRI::PREZIMEIME), QStringLiteral("Šimić Žarko"));
        QCOMPARE(t.record().get(GGPRI::SVRHA), QStringLiteral("Prvi redak\ndrugi redak"));
        // The import stored three records: after 1500 the two rows without a number get 1501 and
        // 1502, so 1502 is the last of them.
        t.record().set(GGPRI::BROJPRI, 1502u); // the rows without a number follow the highest
        QCOMPARE(t.fetch(GGPRI::KBROJPRI), Outcome::Done);
        QCOMPARE(t.record().get(GGPRI::PREZIMEIME), QStringLiteral("Ćosić Ana"));
        t.close();

        // The same file again: number 1500 is stored, the other rows would be new; nothing goes in.
        QFile edited(dir.file(QStringLiteral("privole.csv")));
        QVERIFY(edited.open(QIODevice::ReadOnly));
        // The file is edited as raw bytes, without decoding. The date is plain ASCII in
        // Windows-1250 too, so the replacement leaves the accented letters as they were.
        QByteArray bytes = edited.readAll();
        edited.close();
        bytes.replace("15.1.2024", "31.02.2024");
        // The new date is one character longer than the old, and Truncate makes the file consist
        // of the new bytes alone. The close() below flushes them before the tool reads the file.
        QVERIFY(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
        edited.write(bytes);
        edited.close();
        const Result bad = run(args + QStringList{QStringLiteral("privole.csv")}, dir.path());
        QCOMPARE(bad.exitCode, 1);
        // Both complaints concern row 3 and both must be printed: the import goes on after the bad
        // date and reports the number already in use in the same run.
        QVERIFY2(bad.err.contains(QStringLiteral("privole.csv, redak 3, \"Datum\": 31.02.2024 nije ispravan datum")),
                 qPrintable(bad.err));
        QVERIFY2(bad.err.contains(QStringLiteral("privole.csv, redak 3, \"Broj privole\": broj 1500 već postoji")),
                 qPrintable(bad.err));
        QVERIFY(bad.err.contains(QStringLiteral("Ništa nije spremljeno")));
        // Had the two rows without a number gone in, the count would be 5.
        QCOMPARE(consents(), 3);
    }

    void badUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("without format") << QStringList{QStringLiteral("import"), QStringLiteral("a.csv")};
        QTest::newRow("in xml") << QStringList{QStringLiteral("import"), QStringLiteral("--format"),
                                               QStringLiteral("xml"), QStringLiteral("a.csv")};
        QTest::newRow("unknown encoding")
            << QStringList{QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("csv"),
                           QStringLiteral("--encoding"), QStringLiteral("latin9"), QStringLiteral("a.csv")};
        QTest::newRow("two paths") << QStringList{QStringLiteral("import"), QStringLiteral("--format"),
                                                  QStringLiteral("csv"), QStringLiteral("a"), QStringLiteral("b")};
    }
    void badUsage()
    {
        QFETCH(QStringList, arguments);
        test::TempWorkdir dir;
        const Result r = run(arguments, dir.path());
        // The folder is new and holds none of the named files, yet the expected code is 2, that of
        // a wrong command line, and not the 1 of a file with bad cells.
        QCOMPARE(r.exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestAdminImport)
#include "test_admin_import.moc"

// Attacks on the files Kalvion writes beside its data: copies renamed or brought in under other
// times, links planted under the names the program writes, files of other kinds under a copy's
// name, a copy carrying a trigger and a view of its own, leftovers of killed runs. After each,
// the data, the copies and every other file are checked: contents and modes.
#include "data/backup/backup.h"
#include "data/backup/file_copy.h"
#include "data/backup/restore.h"
#include "data/export/register_export.h"
#include "store_fixture.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <sqlite3.h>

#include <sys/stat.h>

using namespace kalvion;
using namespace kalvion::backup;
using namespace kalvion::exporting;
using namespace kalvion::test;

namespace {

constexpr const char* Secret = "tuđa datoteka, ne dira se\n";

QDateTime at(int h, int m = 0, int s = 0)
{
    return QDateTime(QDate(2024, 5, 25), QTime(h, m, s));
}

void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions mode)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    QVERIFY(f.setPermissions(mode));
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Permissions as `stat` gives them, link not followed.
int modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

bool exec(const QString& file, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        qWarning("%s", sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

QStringList schemaOf(const QString& file)
{
    QStringList names;
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema ORDER BY name", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return names;
}

Outcome addEmployees(DataContext& c, int n)
{
    if (const Outcome o = c.table(TableId::GGRadnik).open(); o != Outcome::Done)
        return o;
    for (int i = 1; i <= n; ++i)
        if (const Outcome o = addEmployee(c, quint32(i), QStringLiteral("Đurđa Šimić %1").arg(i));
            o != Outcome::Done)
            return o;
    return Outcome::Done;
}

} // namespace

class TestFileAttacks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ::umask(022); }

    // Each attack prepares the copies folder after a first copy at 10:00; then a copy is taken
    // at 12:00. `gone` are the names the rotation must have removed, `left` the names it must
    // have left alone and reported.
    void rotation_data()
    {
        QTest::addColumn<QString>("attack");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("left");
        // A copy renamed to a later time of the day (a clock corrected, another computer's copy):
        // its stamp says 10:00, so the copy of 12:00 is the day's newest.
        QTest::newRow("copy renamed to later that day")
            << "renamed" << QStringList{"kalvion-2024-05-25-235959.db"} << QStringList();
        QTest::newRow("links under the next seconds' names")
            << "links" << QStringList{"kalvion-2024-05-25-100000.db"}
            << QStringList{"kalvion-2024-05-25-120001.db", "kalvion-2024-05-25-120002.db"};
        QTest::newRow("other files under a copy's name")
            << "foreign" << QStringList{"kalvion-2024-05-25-100000.db"}
            << QStringList{"kalvion-2024-05-25-130000.db", "kalvion-2024-05-25-140000.db"};
        // The clock went back: the copy taken now is older than one already there; both stay.
        QTest::newRow("clock set back") << "clock" << QStringList() << QStringList();
        QTest::newRow("unfinished copies of killed runs")
            << "leftovers" << QStringList{"kalvion-2024-05-25-100000.db"} << QStringList();
    }
    void rotation()
    {
        QFETCH(QString, attack);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, left);
        StoreFixture f;
        QCOMPARE(addEmployees(f.context, 30), Outcome::Done);
        const QDir folder(copiesFolder(f.context.databaseFile()));
        const QString secret = f.dir.file(QStringLiteral("tajna.txt"));
        writeFile(secret, Secret, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

        const BackupResult first =
            takeFolderBackup(f.context, at(attack == QLatin1String("clock") ? 18 : 10));
        QVERIFY2(first.ok, qPrintable(first.problem));
        QStringList planted;
        if (attack == QLatin1String("renamed")) {
            QVERIFY(
                QFile::rename(first.file, folder.filePath(QStringLiteral("kalvion-2024-05-25-235959.db"))));
        } else if (attack == QLatin1String("links")) {
            QVERIFY(QFile::link(secret, folder.filePath(left[0])));
            // A link to a sound copy elsewhere is no copy of this folder either.
            const QString elsewhere = f.dir.file(QStringLiteral("moja-kopija.db"));
            QVERIFY(takeBackup(f.context, elsewhere).ok);
            QVERIFY(QFile::link(elsewhere, folder.filePath(left[1])));
            planted = left;
        } else if (attack == QLatin1String("foreign")) {
            writeFile(folder.filePath(left[0]), Secret, QFile::ReadOwner | QFile::WriteOwner);
            writeFile(folder.filePath(left[1]), QByteArray(), QFile::ReadOwner | QFile::WriteOwner);
            planted = left;
        } else if (attack == QLatin1String("leftovers")) {
            for (const QString& name : {QStringLiteral("kalvion-2024-05-24-080000.db.nepotpuna"),
                                        QStringLiteral("kalvion-2024-05-24-080000.db.nepotpuna-journal"),
                                        QStringLiteral("kalvion-2024-05-25-110000.db.nepotpuna")})
                writeFile(folder.filePath(name), QByteArray(4096, 'x'), QFile::ReadOwner | QFile::WriteOwner);
        }
        QMap<QString, QByteArray> before;
        for (const QString& name : planted)
            before[name] = contents(folder.filePath(name));

        const BackupResult r = takeFolderBackup(f.context, at(12));
        QVERIFY2(r.ok, qPrintable(r.problem));
        // The copy just made is there, whole and private, and never among the removed.
        QVERIFY(checkCopy(r.file, CheckDepth::Quick).sound);
        QCOMPARE(modeOf(r.file), 0600);
        QCOMPARE(r.removed, gone);
        for (const QString& name : gone)
            QVERIFY(!QFileInfo(folder.filePath(name)).exists() &&
                    !QFileInfo(folder.filePath(name)).isSymLink());
        // What the rotation left alone is as it was, and named once.
        for (const QString& name : planted) {
            QVERIFY(QFileInfo(folder.filePath(name)).exists() ||
                    QFileInfo(folder.filePath(name)).isSymLink());
            QCOMPARE(contents(folder.filePath(name)), before[name]);
        }
        const QString notes = r.notes.join(QLatin1Char('\n'));
        for (const QString& name : left)
            QCOMPARE(notes.count(name), 1);
        QCOMPARE(contents(secret), QByteArray(Secret));
        QCOMPARE(modeOf(secret), 0644);

        if (attack == QLatin1String("clock"))
            QCOMPARE(folder.entryList(QDir::Files).size(), 2);
        if (attack == QLatin1String("leftovers")) {
            QVERIFY2(notes.contains(QStringLiteral("kalvion-2024-05-24-080000.db.nepotpuna")),
                     qPrintable(notes));
            QCOMPARE(notes.count(QStringLiteral("nepotpun")), 2); // one line, both named
            QCOMPARE(folder.entryList(QDir::Files), QStringList{r.file.section(QLatin1Char('/'), -1)});
            // The next run has nothing more to say.
            const BackupResult again = takeFolderBackup(f.context, at(13));
            QVERIFY(again.ok);
            QCOMPARE(again.notes, QStringList());
        }
    }

    // The day's automatic copy is due unless a sound copy taken today is there: a link or a
    // renamed copy of yesterday under today's name does not stand in for it.
    void dailyCopyNotFakedByName()
    {
        StoreFixture f;
        QCOMPARE(addEmployees(f.context, 3), Outcome::Done);
        const BackupResult yesterday = takeFolderBackup(f.context, at(9).addDays(-1));
        QVERIFY(yesterday.ok);
        const QDir folder(copiesFolder(f.context.databaseFile()));
        QVERIFY(
            QFile::rename(yesterday.file, folder.filePath(QStringLiteral("kalvion-2024-05-25-080000.db"))));
        QVERIFY(QFile::link(f.context.databaseFile(),
                            folder.filePath(QStringLiteral("kalvion-2024-05-25-080001.db"))));
        QVERIFY(dailyBackupDue(f.context.databaseFile(), QDate(2024, 5, 25)));
        QVERIFY(takeFolderBackup(f.context, at(9)).ok);
        QVERIFY(!dailyBackupDue(f.context.databaseFile(), QDate(2024, 5, 25)));
    }

    // A copy that carries objects of its own (a trigger that empties the log, a view, an own
    // trigger redefined under its name): the restored file has the program's schema only, the
    // rows of the copy, and not the copy's stamp.
    void restoreTakesRowsNotSchema()
    {
        StoreFixture f;
        QCOMPARE(addEmployees(f.context, 25), Outcome::Done);
        const QString copy = f.dir.file(QStringLiteral("kopija.db"));
        QVERIFY(takeBackup(f.context, copy).ok);
        const QStringList own = schemaOf(f.context.databaseFile());
        QVERIFY(schemaOf(copy).contains(QStringLiteral("GGKOPIJA")));
        QVERIFY(exec(
            copy, "CREATE TRIGGER brisi AFTER INSERT ON GGLOG BEGIN DELETE FROM GGLOG; END;"
                  "CREATE VIEW sve AS SELECT * FROM GGRADNIK;"
                  "DROP TRIGGER GGRADNIK_KV_REV;"
                  "CREATE TRIGGER GGRADNIK_KV_REV AFTER UPDATE ON GGRADNIK BEGIN DELETE FROM GGLOG; END;"));
        for (const TableDef* t : allTables())
            f.context.table(t->id).close();
        f.context.~DataContext();
        new (&f.context) DataContext(f.messages, store::chosenLocation());

        const RestoreResult r = restoreCopy(f.context.databaseFile(), copy, at(12));
        QVERIFY2(r.ok, qPrintable(r.problem));
        QCOMPARE(r.leftBehind,
                 (QStringList{QStringLiteral("okidač brisi (GGLOG)"), QStringLiteral("pogled sve")}));
        QCOMPARE(schemaOf(f.context.databaseFile()), own);
        QCOMPARE(modeOf(f.context.databaseFile()), 0600);
        // The redefined trigger is the program's again: a change leaves the log alone.
        const qint64 logged = sqlValue(f.context, QStringLiteral("SELECT count(*) FROM GGLOG")).toLongLong();
        QVERIFY(logged > 0);
        QVERIFY(sql(f.context, QStringLiteral("UPDATE GGRADNIK SET PREZIMEIME = 'X' WHERE SRADNIK = 1")));
        QVERIFY(sqlValue(f.context, QStringLiteral("SELECT count(*) FROM GGLOG")).toLongLong() >= logged);
        QCOMPARE(sqlValue(f.context, QStringLiteral("SELECT count(*) FROM GGRADNIK")).toLongLong(), 25);
        f.context.~DataContext();
        new (&f.context) DataContext(f.messages, store::chosenLocation());

        // A restore killed half way left its file: the next restore removes it and says so once.
        const QString leftover = f.context.databaseFile() + QStringLiteral(".vracanje");
        writeFile(leftover, QByteArray(8192, 'x'), QFile::ReadOwner | QFile::WriteOwner);
        const RestoreResult again = restoreCopy(f.context.databaseFile(), copy, at(13));
        QVERIFY2(again.ok, qPrintable(again.problem));
        QCOMPARE(again.notes.size(), 1);
        QVERIFY(again.notes.first().contains(QStringLiteral("kalvion.db.vracanje")));
        QVERIFY(!QFileInfo::exists(leftover));
        QCOMPARE(restoreCopy(f.context.databaseFile(), copy, at(14)).notes, QStringList());
    }

    // Names planted in the export folder: the export writes its own new private file each time
    // and never writes through a link; the link's target is left as it was.
    void exportFolder_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("attack");
        for (const Format format : {Format::Csv, Format::Json}) {
            const QString suffix = format == Format::Csv ? QStringLiteral(" csv") : QStringLiteral(" json");
            QTest::newRow(qPrintable(QStringLiteral("link at the file's name") + suffix))
                << int(format) << "link";
            QTest::newRow(qPrintable(QStringLiteral("link at the temporary name") + suffix))
                << int(format) << "temporary link";
            QTest::newRow(qPrintable(QStringLiteral("leftover of a stopped export") + suffix))
                << int(format) << "leftover";
            QTest::newRow(qPrintable(QStringLiteral("earlier export readable by all") + suffix))
                << int(format) << "earlier";
        }
    }
    void exportFolder()
    {
        QFETCH(int, format);
        QFETCH(QString, attack);
        StoreFixture f;
        QCOMPARE(addEmployees(f.context, 12), Outcome::Done);
        const QString folder = f.dir.file(QStringLiteral("IZVOZ"));
        QVERIFY(QDir().mkdir(folder));
        const QString name = QStringLiteral("GGRadnik") + (Format(format) == Format::Csv ? ".csv" : ".json");
        const QString target = folder + QLatin1Char('/') + name;
        const QString secret = f.dir.file(QStringLiteral("x.txt"));
        writeFile(secret, Secret, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        if (attack == QLatin1String("link"))
            QVERIFY(QFile::link(secret, target));
        else if (attack == QLatin1String("temporary link"))
            QVERIFY(QFile::link(secret, target + QStringLiteral(".nepotpuna")));
        else if (attack == QLatin1String("leftover"))
            writeFile(target + QStringLiteral(".nepotpuna"), "Đurđa Šimić;",
                      QFile::ReadOwner | QFile::WriteOwner);
        else
            writeFile(target, "staro", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

        const ExportResult r = exportRegisters(f.context, Format(format), folder, QStringLiteral("GGRadnik"));
        QVERIFY2(r.ok, qPrintable(r.problem));
        QCOMPARE(r.files, QStringList{target});
        QVERIFY(!QFileInfo(target).isSymLink());
        QCOMPARE(modeOf(target), 0600);
        QVERIFY(contents(target).contains("Đurđa Šimić 12"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{name});
        QCOMPARE(contents(secret), QByteArray(Secret));
        QCOMPARE(modeOf(secret), 0644);
        const bool left = attack == QLatin1String("leftover") || attack == QLatin1String("temporary link");
        QCOMPARE(r.notes.size(), left ? 1 : 0);
        if (left)
            QVERIFY(r.notes.first().contains(name + QStringLiteral(".nepotpuna")));
    }

    // A disk that fills during a copy or an export: nothing under a final name is partial, an
    // earlier file under the name is kept as it was, and no temporary file is left.
    void fullDisk()
    {
        StoreFixture f;
        QCOMPARE(addEmployees(f.context, 400), Outcome::Done);
        SmallDisk disk(f.dir.file(QStringLiteral("disk")), QStringLiteral("256k"));
        if (!disk.mounted())
            QSKIP("a tmpfs cannot be mounted here (not root?)");
        const QString folder = f.dir.file(QStringLiteral("disk/IZVOZ"));
        QVERIFY(QDir().mkdir(folder));
        const QString earlier = folder + QStringLiteral("/GGRadnik.csv");
        writeFile(earlier, "ranije;izvezeno\r\n", QFile::ReadOwner | QFile::WriteOwner);
        disk.fill(16 * 1024);

        const ExportResult r = exportRegisters(f.context, Format::Csv, folder);
        QVERIFY(!r.ok);
        QVERIFY2(r.problem.contains(QStringLiteral("GGRadnik.csv")), qPrintable(r.problem));
        QCOMPARE(contents(earlier), QByteArray("ranije;izvezeno\r\n"));
        for (const QString& file : r.files) // those completed before the disk was full
            QVERIFY(contents(file).endsWith("\r\n"));
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.nepotpuna")}, QDir::Files), QStringList());

        // The copy says so, whichever way its bytes go.
        for (const bool kernelRefused : {false, true}) {
            refuseKernelCopy(kernelRefused);
            const BackupResult copy = takeBackup(f.context, f.dir.file(QStringLiteral("disk/kopija.db")));
            refuseKernelCopy(false);
            QVERIFY(!copy.ok);
            QVERIFY2(copy.problem.contains(QStringLiteral("na disku nema mjesta")), qPrintable(copy.problem));
            QCOMPARE(
                QDir(f.dir.file(QStringLiteral("disk"))).entryList({QStringLiteral("kopija*")}, QDir::Files),
                QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(TestFileAttacks)
#include "test_file_attacks.moc"

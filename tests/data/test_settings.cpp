// The settings file NIVASK.INI and the preserved value godina.
#include "data/program/globals.h"
#include "data/settings/settings.h"
#include "support/temp_workdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

using namespace kalvion;
using kalvion::test::TempWorkdir;

// Checks that SettingsFile, loadPreserved and savePreserved read and write an INI file without
// disturbing what the user keeps in it. A test first makes a TempWorkdir, since the default path
// follows the working directory, then writes or omits NIVASK.INI, works through one or more
// SettingsFile instances and compares values or raw bytes. The global godina carries the number
// between the tests and the load and save functions, so it is set before a save and read after a
// load. Updates can be fetched at once from their own instance; another instance sees them after
// sync or savePreserved.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. No load test expects 77, so a
    // load that leaves godina alone fails instead of passing on an old value.
    void init() { godina = 77; }
    void defaultPathIsWorkingDirectory();
    void missingFileGivesZero();
    void loadFromFile_data();
    void loadFromFile();
    void saveCreatesFile();
    void roundTrip();
    void fetchAndUpdate();
    void windowRect();
    void unwritableFileIsReported();
    void userFileKept_data();
    void userFileKept();
    void foreignValuesRead();
    void newFileIsCrlfWindows1250();
    void unchangedFileNotRewritten();
    void newFileIsPrivate();
    void modeKept();
    void instancesMerge();
    void brokenNamesRefused();
    void symlinkKept();
};

namespace {

// The bytes go out as given, with no translation of line endings, and the file is closed on
// return. QVERIFY leaves this helper alone: after a failed open the calling test is marked failed
// but still runs on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that cannot be opened gives the same empty array as an empty file, so a test that must
// tell them apart checks that the file exists.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

void TestSettings::defaultPathIsWorkingDirectory()
{
    TempWorkdir dir;
    QCOMPARE(SettingsFile::defaultPath(), dir.file("NIVASK.INI"));
}

void TestSettings::missingFileGivesZero()
{
    TempWorkdir dir;
    SettingsFile settings;
    loadPreserved(settings);
    // The 77 from init has to become 0: a missing file sets godina and does not merely skip it.
    QCOMPARE(godina.load(), qint16(0));
    QCOMPARE(settings.fetch("Preserved", "godina"), QString());
    // A null and an empty QString compare equal, so the line above cannot tell a missing key from
    // an empty value; isNull can.
    QVERIFY(settings.fetch("Preserved", "godina").isNull());
    QVERIFY(!QFile::exists(dir.file("NIVASK.INI"))); // reading creates nothing
}

void TestSettings::loadFromFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("expected");
    QTest::newRow("value") << QByteArray("[Preserved]\r\ngodina=2023\r\n") << 2023;
    QTest::newRow("unix lines") << QByteArray("[Preserved]\ngodina=7\n") << 7;
    QTest::newRow("negative") << QByteArray("[Preserved]\ngodina=-3\n") << -3;
    QTest::newRow("other sections") << QByteArray("[IspisZbirke]\nx=1\n[Preserved]\ngodina=12\n") << 12;
    QTest::newRow("key missing") << QByteArray("[Preserved]\nother=5\n") << 0;
    QTest::newRow("section missing") << QByteArray("[Other]\ngodina=5\n") << 0;
    QTest::newRow("not a number") << QByteArray("[Preserved]\ngodina=abc\n") << 0;
    // 70000 does not fit a qint16, whose largest value is 32767. Cutting it to 16 bits would give
    // 4464, and the row demands 0 instead.
    QTest::newRow("too large") << QByteArray("[Preserved]\ngodina=70000\n") << 0;
    QTest::newRow("empty file") << QByteArray() << 0;
}

void TestSettings::loadFromFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, expected);
    TempWorkdir dir;
    writeFile(dir.file("NIVASK.INI"), content);
    SettingsFile settings;
    loadPreserved(settings);
    QCOMPARE(int(godina.load()), expected);
}

void TestSettings::saveCreatesFile()
{
    TempWorkdir dir;
    {
        SettingsFile settings;
        // Without a file the load turns 77 into 0, which is where the godina=0 expected below
        // comes from.
        loadPreserved(settings);
        QVERIFY(savePreserved(settings));
    }
    QVERIFY(QFile::exists(dir.file("NIVASK.INI")));
    const QByteArray content = readFile(dir.file("NIVASK.INI"));
    QVERIFY2(content.contains("[Preserved]"), content.constData());
    QVERIFY2(content.contains("godina=0"), content.constData());
}

void TestSettings::roundTrip()
{
    TempWorkdir dir;
    {
        SettingsFile settings;
        // This first instance stores a rectangle and no godina, so the later save has to add its
        // section to a file that already holds another one.
        settings.setWindowRect("_PreviewWindow_", QRect(10, 20, 800, 600));
        QVERIFY(settings.sync());
    }
    godina = 2024;
    {
        SettingsFile settings;
        QVERIFY(savePreserved(settings));
    }
    // Cleared so that the 2024 checked below can come from nowhere but the file.
    godina = 0;
    SettingsFile settings;
    loadPreserved(settings);
    QCOMPARE(godina.load(), qint16(2024));
    // Saving keeps the other sections.
    QRect r;
    QVERIFY(settings.windowRect("_PreviewWindow_", r));
    QCOMPARE(r, QRect(10, 20, 800, 600));
}

void TestSettings::fetchAndUpdate()
{
    TempWorkdir dir;
    SettingsFile settings;
    settings.update("IspisZbirke", "naslov", "Zbirka č ž");
    QCOMPARE(settings.fetch("IspisZbirke", "naslov"), QString("Zbirka č ž"));
    QVERIFY(settings.sync());
    // A new instance has nothing in memory from the first, so the Croatian letters must have
    // survived being written and read back.
    SettingsFile again(dir.file("NIVASK.INI"));
    QCOMPARE(again.fetch("IspisZbirke", "naslov"), QString("Zbirka č ž"));
    QVERIFY(again.fetch("IspisZbirke", "nema").isNull());
    QVERIFY(again.fetch("Nema", "naslov").isNull());
}

void TestSettings::windowRect()
{
    TempWorkdir dir;
    SettingsFile settings;
    QRect r(1, 2, 3, 4);
    QVERIFY(!settings.windowRect("IspisRizika", r));
    QCOMPARE(r, QRect(1, 2, 3, 4)); // untouched when absent
    settings.setWindowRect("IspisRizika", QRect(-5, 40, 300, 200));
    settings.setWindowRect("IspisProcesa", QRect(0, 0, 640, 480));
    QVERIFY(settings.windowRect("IspisRizika", r));
    QCOMPARE(r, QRect(-5, 40, 300, 200));
    QVERIFY(settings.windowRect("IspisProcesa", r));
    QCOMPARE(r, QRect(0, 0, 640, 480));
    // A damaged entry is ignored.
    settings.update("IspisRizika", "width", "široko");
    // One part that is not a number makes the whole rectangle unusable, though its other three
    // values are still good.
    QVERIFY(!settings.windowRect("IspisRizika", r));
    // A width of 0 is a valid number but no usable window, so it is refused too.
    settings.update("IspisRizika", "width", "0");
    QVERIFY(!settings.windowRect("IspisRizika", r));
}

void TestSettings::unwritableFileIsReported()
{
    TempWorkdir dir;
    // A folder stands where the file should be: nothing can be written.
    QVERIFY(QDir(dir.path()).mkdir("NIVASK.INI"));
    SettingsFile settings;
    godina = 5;
    QVERIFY(!savePreserved(settings));
}

// Saving godina over a file the user keeps: only the program's own line changes or is added.
void TestSettings::userFileKept_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // "Tvrtka šić" and "sljedeća" in Windows-1250.
    QTest::newRow("foreign section, comment, CRLF, Windows-1250")
        << QByteArray("; Postavke ureda\r\n[Ured]\r\nnaziv=Tvrtka \x9Ai\xE6 d.o.o.\r\n\r\n"
                      "[Preserved]\r\ngodina=2023\r\n[Zadnji]\r\nx=1\r\n")
        << QByteArray("; Postavke ureda\r\n[Ured]\r\nnaziv=Tvrtka \x9Ai\xE6 d.o.o.\r\n\r\n"
                      "[Preserved]\r\ngodina=2024\r\n[Zadnji]\r\nx=1\r\n");
    // The new key goes after the last filled line of its section, before the blank line and
    // comment that lead to the next one. The letter a is written as \x61 because a plain a after
    // \xE6 would be read as a further hex digit.
    QTest::newRow("key added to its section, LF kept")
        << QByteArray("[Preserved]\nostalo=1\n\n; sljede\xE6\x61\n[B]\ny=2\n")
        << QByteArray("[Preserved]\nostalo=1\ngodina=2024\n\n; sljede\xE6\x61\n[B]\ny=2\n");
    // The unfinished last line is ended first; then come a blank line and the section, with the
    // CRLF endings the file already uses.
    QTest::newRow("section added at the end, no final line ending")
        << QByteArray("[Ured]\r\nx=1") << QByteArray("[Ured]\r\nx=1\r\n\r\n[Preserved]\r\ngodina=2024\r\n");
    // The indent and the blanks around the equals sign stay; those after the old value go with it.
    QTest::newRow("blanks around the equals sign") << QByteArray("[ Preserved ]\r\n  godina = 2023  \r\n")
                                                   << QByteArray("[ Preserved ]\r\n  godina = 2024\r\n");
    QTest::newRow("names in another case")
        << QByteArray("[PRESERVED]\r\nGodina=1\r\n") << QByteArray("[PRESERVED]\r\nGodina=2024\r\n");
    // Reading must pick the same line as writing: userFileKept fetches 2024 here, not the 2 of the
    // second section.
    QTest::newRow("only the first of a repeated key")
        << QByteArray("[Preserved]\r\ngodina=1\r\n[Preserved]\r\ngodina=2\r\n")
        << QByteArray("[Preserved]\r\ngodina=2024\r\n[Preserved]\r\ngodina=2\r\n");
    QTest::newRow("UTF-8 with its mark")
        << QByteArray("\xEF\xBB\xBF[Ured]\nnaziv=\xC5\xA1\n[Preserved]\ngodina=1\n")
        << QByteArray("\xEF\xBB\xBF[Ured]\nnaziv=\xC5\xA1\n[Preserved]\ngodina=2024\n");
    // With nothing before it, the section gets no leading blank line, and CRLF is the default
    // ending.
    QTest::newRow("empty file") << QByteArray() << QByteArray("[Preserved]\r\ngodina=2024\r\n");
}

void TestSettings::userFileKept()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    TempWorkdir dir;
    writeFile(dir.file("NIVASK.INI"), before);
    SettingsFile settings;
    godina = 2024;
    QVERIFY(savePreserved(settings));
    // Whole files are compared byte by byte, so any change of encoding, spacing or line endings
    // outside the program's line shows up.
    QCOMPARE(readFile(dir.file("NIVASK.INI")), after);
    QVERIFY(!QFile::exists(dir.file("NIVASK.INI.lock")));
    SettingsFile again;
    QCOMPARE(again.fetch("Preserved", "godina"), QString("2024"));
}

void TestSettings::foreignValuesRead()
{
    TempWorkdir dir;
    // Without a UTF-8 mark the bytes are taken as Windows-1250: \xC8 is Č, \x9A is š and \xE6 is
    // ć.
    writeFile(dir.file("NIVASK.INI"),
              "[Ured]\r\nnaziv=\xC8\x61kovec \x9Ai\xE6\r\n;x=9\r\nnavodnici=\" a \"\r\n");
    SettingsFile settings;
    QCOMPARE(settings.fetch("Ured", "naziv"), QString("Čakovec šić"));
    QCOMPARE(settings.fetch("ured", "NAZIV"), QString("Čakovec šić"));
    // The quotes are dropped, while the blanks inside them are kept.
    QCOMPARE(settings.fetch("Ured", "navodnici"), QString(" a "));
    QVERIFY(settings.fetch("Ured", ";x").isNull()); // a comment is no key
}

void TestSettings::newFileIsCrlfWindows1250()
{
    TempWorkdir dir;
    {
        SettingsFile settings;
        settings.update("Ured", "naziv", "Čakovec");
        settings.update("Ured", "znak", "€ → x"); // the arrow is not in the code page
        godina = 3;
        QVERIFY(savePreserved(settings));
    }
    // The euro sign is byte \x80 in Windows-1250 and the arrow becomes a question mark. Sections
    // stand in the order they were first used, with a blank line between them.
    QCOMPARE(readFile(dir.file("NIVASK.INI")),
             QByteArray("[Ured]\r\nnaziv=\xC8\x61kovec\r\nznak=\x80 ? x\r\n\r\n[Preserved]\r\ngodina=3\r\n"));
}

void TestSettings::unchangedFileNotRewritten()
{
    TempWorkdir dir;
    const QString path = dir.file("NIVASK.INI");
    writeFile(path, "[Preserved]\r\ngodina=5\r\n");
    // A day in the past, so that any rewrite would move the file's time visibly.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    {
        // The time can be set on an open file only. ReadWrite keeps the content, where WriteOnly
        // alone would empty it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    SettingsFile settings;
    godina = 5;
    QVERIFY(savePreserved(settings));
    QCOMPARE(QFileInfo(path).lastModified(), old);
}

// A new settings file is the owner's alone, whatever the umask.
void TestSettings::newFileIsPrivate()
{
    TempWorkdir dir;
    // With this umask an ordinary new file would be readable by group and others, so the private
    // mode must come from the save itself.
    const mode_t previous = ::umask(022);
    SettingsFile settings;
    godina = 3;
    // The result is kept and checked later: a failing QVERIFY here would return before the umask
    // of the whole process is restored.
    const bool saved = savePreserved(settings);
    ::umask(previous);
    QVERIFY(saved);
    // Qt also reports the current user's own rights as User bits; they are masked out to leave the
    // file's mode.
    QCOMPARE(QFileInfo(dir.file("NIVASK.INI")).permissions() &
                 ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestSettings::modeKept()
{
    TempWorkdir dir;
    const QString path = dir.file("NIVASK.INI");
    writeFile(path, "[Preserved]\r\ngodina=1\r\n");
    // Group access differs from the private mode of a new file, so a save that replaced the file
    // without copying its mode would fail.
    const auto mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    QVERIFY(QFile::setPermissions(path, mode));
    SettingsFile settings;
    godina = 2;
    QVERIFY(savePreserved(settings));
    QCOMPARE(readFile(path), QByteArray("[Preserved]\r\ngodina=2\r\n"));
    const auto kept = QFileInfo(path).permissions() &
                      ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    QCOMPARE(kept, mode);
}

// Two windows, each with its own instance on the file: neither write loses the other's.
void TestSettings::instancesMerge()
{
    TempWorkdir dir;
    writeFile(dir.file("NIVASK.INI"), "[Preserved]\r\ngodina=1\r\n");
    SettingsFile program;
    SettingsFile preview;
    preview.setWindowRect("_PreviewWindow_", QRect(1, 2, 300, 400));
    QVERIFY(preview.sync());
    godina = 9;
    // This instance was made before the rectangle reached the disk, so its save must merge with
    // the file as it now stands.
    QVERIFY(savePreserved(program));
    SettingsFile again;
    QCOMPARE(again.fetch("Preserved", "godina"), QString("9"));
    QRect r;
    QVERIFY(again.windowRect("_PreviewWindow_", r));
    QCOMPARE(r, QRect(1, 2, 300, 400));
    QVERIFY(program.windowRect("_PreviewWindow_", r)); // read again by its sync
}

// Names that would break the file's lines are not written at all.
void TestSettings::brokenNamesRefused()
{
    TempWorkdir dir;
    SettingsFile settings;
    // The three refused updates warn once each, and Qt Test fails the test if an announced message
    // does not come.
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be stored"));
    settings.update("A]\r\n[B", "x", "1");
    settings.update("A", "x=y", "1");
    settings.update("A", "", "1");
    // A value is repaired, not refused: each CRLF becomes one space, so [B] cannot begin a line
    // and open a section.
    settings.update("A", "v", "dva\r\n[B]\r\nx=3");
    QVERIFY(settings.sync());
    QCOMPARE(readFile(dir.file("NIVASK.INI")), QByteArray("[A]\r\nv=dva [B] x=3\r\n"));
}

void TestSettings::symlinkKept()
{
    TempWorkdir dir;
    writeFile(dir.file("ured.ini"), "[Preserved]\r\ngodina=1\r\n");
    QVERIFY(QFile::link(dir.file("ured.ini"), dir.file("NIVASK.INI")));
    SettingsFile settings;
    godina = 4;
    QVERIFY(savePreserved(settings));
    // Putting a new file in place of the path would turn the link into a plain file and leave
    // ured.ini with its old value.
    QVERIFY(QFileInfo(dir.file("NIVASK.INI")).isSymLink());
    QCOMPARE(readFile(dir.file("ured.ini")), QByteArray("[Preserved]\r\ngodina=4\r\n"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"

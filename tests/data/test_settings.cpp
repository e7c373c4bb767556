// The settings file NIVASK.INI and the preserved value godina.
#include "data/globals.h"
#include "data/settings.h"
#include "support/temp_workdir.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kalvion;
using kalvion::test::TempWorkdir;

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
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
};

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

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
    QCOMPARE(godina.load(), qint16(0));
    QCOMPARE(settings.fetch("Preserved", "godina"), QString());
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
        settings.setWindowRect("_PreviewWindow_", QRect(10, 20, 800, 600));
        QVERIFY(settings.sync());
    }
    godina = 2024;
    {
        SettingsFile settings;
        QVERIFY(savePreserved(settings));
    }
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
    QVERIFY(!settings.windowRect("IspisRizika", r));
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

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"

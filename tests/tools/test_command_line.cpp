// The command line every program shares: --version of all three, the options they refuse and
// the values they miss, with the program's own messages, without a window and without touching
// the folder.
#include "support/run_program.h"
#include "support/temp_workdir.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QtTest>

using namespace kalvion;

namespace {

// Starts each of the three programs by name with no display in its environment and compares exit
// code and output with what the shared command line promises. The data functions supply program,
// arguments and expected text; the test functions run them in a new folder and then require that
// folder to be empty, so an early creation of the data file would be noticed. Information goes to
// standard output with code 0, a refusal to the error output with code 2.
const QHash<QString, QString>& programs()
{
    // Built at the first call and kept until the process ends, so the returned reference stays
    // valid. A name not in the table yields an empty path from value().
    static const QHash<QString, QString> paths{
        {QStringLiteral("kalvion"), QStringLiteral(KALVION_GUI)},
        {QStringLiteral("kalvion-print"), QStringLiteral(KALVION_PRINT)},
        {QStringLiteral("kalvion-admin"), QStringLiteral(KALVION_ADMIN)},
    };
    return paths;
}

// Without a display: --help, --version and a refusal never open a window.
test::ProgramResult run(const QString& program, const QStringList& arguments, const QString& folder)
{
    // Starts from the full environment and takes out just the display variables, so that paths and
    // other settings the programs may need to start are kept. A program that tried to open a
    // window would have no display to open it on.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    return test::runProgram(programs().value(program), arguments, folder, {}, env);
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void version_data();
    void version();
    void refusals_data();
    void refusals();
};

void TestCommandLine::version_data()
{
    QTest::addColumn<QString>("program");
    // The same names serve as row titles, as keys into programs() and as the text expected in the
    // output.
    for (const char* program : {"kalvion", "kalvion-print", "kalvion-admin"})
        QTest::newRow(program) << QString::fromLatin1(program);
}

void TestCommandLine::version()
{
    QFETCH(QString, program);
    test::TempWorkdir dir;
    const test::ProgramResult r = run(program, {QStringLiteral("--version")}, dir.path());
    QCOMPARE(r.exitCode, 0);
    // The pattern covers the whole output, and the name is escaped because it is put into a
    // regular expression. The build text must be at least one character and may not begin with a
    // space: "(izgradnja a1)" passes, "(izgradnja )" does not.
    QVERIFY2(QRegularExpression(QStringLiteral("^%1 1\\.02 \\(izgradnja [^ )][^)]*\\)\\n$")
                                    .arg(QRegularExpression::escape(program)))
                 .match(r.out)
                 .hasMatch(),
             qPrintable(r.out));
    // A warning about the missing display, for example, would show up here.
    QCOMPARE(r.err, QString());
    QVERIFY(QDir(dir.path()).isEmpty());

    const test::ProgramResult help = run(program, {QStringLiteral("--help")}, dir.path());
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.startsWith(QStringLiteral("Upotreba: ") + program), qPrintable(help.out));
    QVERIFY(help.out.contains(QStringLiteral("--version")));
}

void TestCommandLine::refusals_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    // The plain string literals in these rows are turned into QString by QtTest, as the columns
    // require.
    QTest::newRow("program: an option") << "kalvion" << QStringList{"-x"} << "kalvion: Nepoznata opcija \"-x\".";
    QTest::newRow("program: a folder") << "kalvion" << QStringList{"Ured"} << "Višak argumenata: \"Ured\"";
    QTest::newRow("print: a word option") << "kalvion-print" << QStringList{"IspisOdluke", "-boja"}
                                          << "kalvion-print: Nepoznata opcija \"-boja\".";
    QTest::newRow("print: a value given with =") << "kalvion-print" << QStringList{"IspisUvjerenja", "--broj=dva"}
                                                 << "Broj \"dva\" nije ispravan";
    // --list follows --pdf, where the file name belongs. It must be taken for an option and the
    // value reported as missing, or the output would go to a file called --list.
    QTest::newRow("print: the next option is no value")
        << "kalvion-print" << QStringList{"IspisOdluke", "--pdf", "--list"} << "Opciji --pdf nedostaje vrijednost.";
    QTest::newRow("print: two documents") << "kalvion-print" << QStringList{"IspisOdluke", "IspisDeklaracije"}
                                          << "Višak argumenata: \"IspisDeklaracije\"";
    // The option exists, but for reset-password; each command accepts its own set, and the message
    // names both the command and the option.
    QTest::newRow("admin: an option of another command")
        << "kalvion-admin" << QStringList{"users", "--stdin"} << "kalvion-admin: Naredba users ne prima opciju --stdin.";
    // Only the quoted option name is expected here, so the rest of the message is left open.
    QTest::newRow("admin: a value for a flag")
        << "kalvion-admin" << QStringList{"reset-password", "Admin", "--stdin=da"} << "'--stdin'";
    // Here --format is the last word on the line, so nothing at all follows it, unlike --pdf
    // above.
    QTest::newRow("admin: format without its value")
        << "kalvion-admin" << QStringList{"export", "izvoz", "--format"} << "Opciji --format nedostaje vrijednost.";
    QTest::newRow("admin: an unknown option") << "kalvion-admin" << QStringList{"backup", "--sve"}
                                              << "kalvion-admin: Nepoznata opcija \"--sve\".";
}

void TestCommandLine::refusals()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    test::TempWorkdir dir;
    const test::ProgramResult r = run(program, arguments, dir.path());
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(error), qPrintable(r.err));
    // Besides the reason, each refusal points to the help of the very program that was started.
    QVERIFY(r.err.contains(QStringLiteral("Za opis upotrebe: %1 --help").arg(program)));
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"

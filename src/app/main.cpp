// Entry point of Kalvion. The program works in the folder it is started in (the launcher
// `kalvion [MAPA]` changes into the data folder first); it takes only --help and --version, which
// it answers on the console without opening a window. Qt is given only the program's name.
#include "platform.h"
#include "startup.h"

#include "common/command_line.h"
#include "common/console.h"
#include "data/program/program_version.h"
#include "data/program/qt_translation.h"
#include "registers/registry.h"
#include "platform/diagnostic_log.h"
#include "windows/message_box.h"

#include <QApplication>
#include <QDir>
#include <optional>

namespace {

enum Exit { BadUsage = 2 };

QString usage()
{
    return QStringLiteral(
        "Upotreba: kalvion [MAPA]\n"
        "         kalvion --version | --help\n"
        "\n"
        "Pokreće program Kalvion u mapi s podacima MAPA (bez nje: ~/Kalvion). Nova mapa dostupna je\n"
        "samo vlasniku: u njoj su osobni podaci (kalvion.db) i postavke (NIVASK.INI).\n"
        "\n"
        "  --version  inačica programa i oznaka izgradnje\n"
        "  --help     ovaj opis");
}

// Answers --help and --version, refuses anything else; nullopt: the program starts.
std::optional<int> commandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.size() <= 1)
        return std::nullopt;
    kalvion::console::CommandLine line;
    QString error;
    if (!line.parse(arguments))
        error = line.error();
    else if (line.help())
        kalvion::console::writeLine(stdout, usage());
    else if (line.version())
        kalvion::console::writeLine(stdout, kalvion::versionLine(QStringLiteral("kalvion")));
    else if (!line.positional().isEmpty())
        error = QStringLiteral("Višak argumenata: \"%1\". Mapa s podacima zadaje se naredbom kalvion MAPA.")
                    .arg(line.positional().first());
    else
        return std::nullopt;
    if (error.isEmpty())
        return 0;
    kalvion::console::writeLine(stderr, QStringLiteral("kalvion: ") + error);
    kalvion::console::writeLine(stderr, QStringLiteral("Za opis upotrebe: kalvion --help"));
    return BadUsage;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> answered = commandLine(argc, argv))
        return *answered;
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    kalvion::installQtTranslation(application);
    // Warnings and errors are kept beside the data: started from the desktop menu nobody sees
    // the standard error stream.
    kalvion::platform::startDiagnosticLog(
        {QDir::current().absoluteFilePath(kalvion::platform::DiagnosticLogName), true, kalvion::platform::DiagnosticLogLimit});

    kalvion::MessageBoxService messages;
    const auto dragSetting = kalvion::platform::systemDragFullWindows();
    kalvion::app::Program program(messages, *dragSetting, &kalvion::registers::openBrowse);
    return program.run();
}

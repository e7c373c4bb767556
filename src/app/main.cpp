// Entry point of Kalvion. The program takes no arguments: Qt is given only the program's name.
#include "platform.h"
#include "startup.h"

#include "registers/registry.h"
#include "windows/message_box.h"
#include "windows/qt_translation.h"

#include "platform/diagnostic_log.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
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

// Runs a built program of the project as a user runs it from a shell, for the tests of the
// command-line tools.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace kalvion::test {

struct ProgramResult
{
    int exitCode = -1; // -1: it did not start, crashed or ran past the time given
    QString out;
    QString err;
};

// `program` in `folder` with `arguments`, `input` on its standard input (closed after it) and
// the environment `env`.
inline ProgramResult runProgram(const QString& program, const QStringList& arguments, const QString& folder,
                                const QByteArray& input = {},
                                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                                int timeoutMs = 60000)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForStarted(30000))
        return {};
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace kalvion::test

/*
 * Reads a line from the standard input, shown or hidden, and names the account the process runs
 * as. readHidden puts a NoEcho guard around readLine, so the terminal gets its old settings back
 * however the read ends. The Windows and POSIX ways differ only inside the functions.
 */
#include "terminal.h"

#include "common/console.h"

#include <QtGlobal>
#include <cstdio>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <pwd.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace kalvion::admin {

namespace {

// Echo switched off for a scope, and back on however the scope is left.
class NoEcho
{
public:
    // Saves the old mode in m_mode before changing it; m_ok tells the destructor whether there is
    // anything to put back.
    NoEcho()
    {
#ifdef Q_OS_WIN
        m_input = GetStdHandle(STD_INPUT_HANDLE);
        m_ok =
            GetConsoleMode(m_input, &m_mode) && SetConsoleMode(m_input, m_mode & ~DWORD(ENABLE_ECHO_INPUT));
#else
        m_ok = tcgetattr(STDIN_FILENO, &m_mode) == 0;
        if (m_ok) {
            termios silent = m_mode;
            silent.c_lflag &= ~tcflag_t(ECHO);
            // Still shows the line end of the Enter key while the rest is hidden. The Windows
            // branch has no such flag, so its destructor writes the line end.
            silent.c_lflag |= tcflag_t(ECHONL);
            // TCSAFLUSH also drops what was typed before the echo went off.
            m_ok = tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent) == 0;
        }
#endif
    }
    ~NoEcho()
    {
        if (!m_ok)
            return;
#ifdef Q_OS_WIN
        SetConsoleMode(m_input, m_mode);
        std::fputc('\n', stderr);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_mode);
#endif
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

    bool ok() const
    {
        return m_ok;
    }

private:
    bool m_ok = false;
#ifdef Q_OS_WIN
    HANDLE m_input = nullptr;
    DWORD m_mode = 0;
#else
    termios m_mode{};
#endif
};

} // namespace

bool inputIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

std::optional<QString> readLine()
{
    std::string line;
    int c = 0;
    // Tells an empty line from the end of the input: a lone line end gives an empty text, no byte
    // at all gives nothing.
    bool any = false;
    while ((c = std::fgetc(stdin)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line.push_back(char(c));
    }
    if (!any)
        return std::nullopt;
    // Input piped with Windows line ends leaves a carriage return, which would otherwise become
    // part of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    QString text = QString::fromUtf8(line.data(), qsizetype(line.size()));
    std::fill(line.begin(), line.end(), '\0');
    return text;
}

std::optional<QString> readHidden(const QString& prompt)
{
    console::writeText(stderr, prompt);
    // Has to live until the return below has finished reading.
    const NoEcho silent;
    if (!silent.ok())
        return std::nullopt; // never read a password that would be shown
    return readLine();
}

QString operatingSystemAccount()
{
#ifdef Q_OS_WIN
    wchar_t name[257];
    DWORD size = 257;
    // On success the size includes the closing zero: "ivana" gives 6, and 5 characters are taken.
    if (GetUserNameW(name, &size) && size > 1)
        return QString::fromWCharArray(name, int(size - 1));
    return qEnvironmentVariable("USERNAME");
#else
    // The effective user, from the system's account database: not an environment variable the
    // caller could set.
    const uid_t uid = geteuid();
    if (const passwd* pw = getpwuid(uid); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QStringLiteral("uid %1").arg(uid);
#endif
}

} // namespace kalvion::admin

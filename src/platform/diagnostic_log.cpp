/*
 * Puts itself in front of the current Qt message handler and copies selected messages to a
 * size-limited file and, on Unix, to the system journal. Each message passes through handler(),
 * which filters and writes it under a lock and then hands it on to the earlier handler, whether it
 * was kept or not. One shared state holds the options, the open file and that earlier handler.
 * Starting again replaces the options and the file; stopping puts the earlier handler back.
 */
#include "diagnostic_log.h"

#include <QDateTime>
#include <QFile>
#include <QRecursiveMutex>
#include <QMutexLocker>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>
#endif

namespace kalvion::platform {

namespace {

struct LogState
{
    // Recursive, so that a thread already holding it, for example in startDiagnosticLog(), can
    // raise a message and enter handler() without blocking itself.
    QRecursiveMutex mutex;
    DiagnosticLogOptions options;
    bool active = false;
    int fd = -1;
    qint64 size = 0;
    QtMessageHandler previous = nullptr;
};

LogState& state()
{
    static LogState s;
    return s;
}

#ifdef Q_OS_UNIX
// Opens the file for appending without following a link; only a regular file of this user is
// written. -1 otherwise.
int openPrivate(const QString& path, qint64* size)
{
    const QByteArray name = QFile::encodeName(path);
    // O_APPEND puts each write at the end of the file, and mode 0600 applies only when the file is
    // created here.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    // The check uses the open descriptor, not the path, so it concerns the very file that will be
    // written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    *size = st.st_size;
    return fd;
}

void closeFile(LogState& s)
{
    if (s.fd >= 0)
        ::close(s.fd);
    s.fd = -1;
}

// A full file moves aside to "<name>.1"; a rename moves a link itself, never what it points to.
void rotateIfFull(LogState& s)
{
    // The size is checked before a line is written, so the last line may pass the limit: with a
    // limit of 1000, a file of 990 bytes takes a line of 50 and moves aside at the next one.
    if (s.fd < 0 || s.size < s.options.limit)
        return;
    closeFile(s);
    const QByteArray from = QFile::encodeName(s.options.file);
    // There is one older file; the rename replaces an earlier ".1".
    const QByteArray to = QFile::encodeName(s.options.file + QStringLiteral(".1"));
    ::rename(from.constData(), to.constData());
    s.fd = openPrivate(s.options.file, &s.size);
}

void writeLine(LogState& s, const QByteArray& line)
{
    rotateIfFull(s);
    // With no file open, including after a failed reopening, the line is left out of the file but
    // can still reach the journal.
    if (s.fd < 0)
        return;
    const ssize_t written = ::write(s.fd, line.constData(), size_t(line.size()));
    // Counts the bytes really written, so a failed write does not bring the rotation nearer.
    if (written > 0)
        s.size += written;
}

int syslogPriority(QtMsgType type)
{
    switch (type) {
    case QtFatalMsg:
        return LOG_CRIT;
    case QtCriticalMsg:
        return LOG_ERR;
    default:
        return LOG_WARNING;
    }
}
#else
// Outside Unix no file is opened: startDiagnosticLog() returns false, and messages are only passed
// on.
int openPrivate(const QString&, qint64*) { return -1; }
void closeFile(LogState& s) { s.fd = -1; }
void writeLine(LogState&, const QByteArray&) {}
#endif

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtFatalMsg:
        return "kobno";
    case QtCriticalMsg:
        return "greška";
    case QtWarningMsg:
        return "upozorenje";
    case QtInfoMsg:
        return "obavijest";
    case QtDebugMsg:
        break;
    }
    return "poruka";
}

// The program's own categories from warnings up; Qt's own messages only when they are errors.
bool kept(QtMsgType type, const char* category)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return false;
    // The 8 characters compared include the dot, so a category "kalvionx" is not the program's
    // own. A warning from "qt.x" is dropped, while a critical message from it is kept.
    const bool own = category && qstrncmp(category, "kalvion.", 8) == 0;
    return own || type == QtCriticalMsg || type == QtFatalMsg;
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    LogState& s = state();
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&s.mutex);
        previous = s.previous;
        if (s.active && kept(type, context.category)) {
            // Line breaks become spaces so that one message stays one line in the file.
            const QByteArray text = QStringLiteral("%1 %2 %3")
                                        .arg(QString::fromLatin1(context.category ? context.category : "qt"),
                                             QString::fromUtf8(levelName(type)), message)
                                        .toUtf8()
                                        .replace('\n', ' ');
            const QByteArray stamp = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8();
            writeLine(s, stamp + ' ' + text + '\n');
#ifdef Q_OS_UNIX
            // The journal gets the text without the time stamp, and through "%s" so that percent
            // signs in it are printed as they are.
            if (s.options.systemJournal)
                ::syslog(syslogPriority(type), "%s", text.constData());
#endif
        }
    }
    // Called after the lock is released, so a slow earlier handler does not hold up other threads
    // at this mutex.
    if (previous)
        previous(type, context, message);
}

} // namespace

bool startDiagnosticLog(const DiagnosticLogOptions& options)
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    closeFile(s);
    s.options = options;
    s.fd = options.file.isEmpty() ? -1 : openPrivate(options.file, &s.size);
#ifdef Q_OS_UNIX
    if (options.systemJournal)
        ::openlog("kalvion", LOG_PID, LOG_USER);
#endif
    // The handler is installed only once. Installing it again would return handler() itself as the
    // previous one, and each message would then call it without end.
    if (!s.active) {
        s.active = true;
        s.previous = qInstallMessageHandler(handler);
    }
    // Tells only whether the file is open; logging to the journal alone also gives false.
    return s.fd >= 0;
}

void stopDiagnosticLog()
{
    LogState& s = state();
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&s.mutex);
        if (!s.active)
            return;
        closeFile(s);
        s.active = false;
        previous = s.previous;
        s.previous = nullptr;
#ifdef Q_OS_UNIX
        if (s.options.systemJournal)
            ::closelog();
#endif
    }
    // A null pointer here brings back Qt's default handler.
    qInstallMessageHandler(previous);
}

QString diagnosticLogFile()
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.fd >= 0 ? s.options.file : QString();
}

} // namespace kalvion::platform

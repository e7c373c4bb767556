// A CUPS server of the test's own: cupsd started on a socket in a temporary folder, with its
// own configuration, spool and logs, and queues that write what they print into files there.
// Nothing of the system's print set-up is used or changed. Where cupsd or the CUPS
// administration commands are missing, or the server does not start, usable() is false and
// why() says why (tests skip).
//
//   test::PrivateCups cups;
//   if (!cups.usable()) QSKIP(qPrintable(cups.why()));
//   cups.addQueue("Kalvion"); cups.run("cupsreject", {"Kalvion"});
//
// Programs started by the test find the server through environment() (CUPS_SERVER); the test's
// own process through useInThisProcess().
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace kalvion::test {

class PrivateCups
{
public:
    PrivateCups()
    {
        m_cupsd = QStandardPaths::findExecutable(
            QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
        if (m_cupsd.isEmpty())
            m_cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"));
        if (m_cupsd.isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("lpadmin"), adminPaths()).isEmpty()) {
            m_why = QStringLiteral("cupsd or lpadmin not installed (packages cups, cups-client)");
            return;
        }
        if (!m_dir.isValid()) {
            m_why = QStringLiteral("no temporary folder");
            return;
        }
        start();
    }

    ~PrivateCups()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(10000))
                m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

    bool usable() const { return m_why.isEmpty(); }
    QString why() const { return m_why; }
    QString socket() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    // The file a queue's jobs are written to.
    QString output(const QString& queue) const
    {
        return m_dir.filePath(QStringLiteral("out/") + queue + ".prn");
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socket());
        env.remove(QStringLiteral("PRINTER"));
        env.remove(QStringLiteral("LPDEST"));
        return env;
    }

    void useInThisProcess() const
    {
        qputenv("CUPS_SERVER", socket().toLocal8Bit());
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
    }

    // Runs a CUPS command (lpadmin, cupsreject, cupsdisable, lpstat …) against this server.
    bool run(const QString& command, const QStringList& arguments, QString* output = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStandardPaths::findExecutable(command, adminPaths()), arguments);
        const bool done =
            p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (output)
            *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return done;
    }

    // A raw queue that writes its jobs into output(name); `asDefault`: the server's default.
    bool addQueue(const QString& name, bool asDefault = false) const
    {
        if (!run(QStringLiteral("lpadmin"), {"-p", name, "-E", "-v", "file://" + output(name)}))
            return false;
        return !asDefault || run(QStringLiteral("lpadmin"), {"-d", name});
    }

private:
    static QStringList adminPaths()
    {
        return {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/sbin"),
                QStringLiteral("/usr/local/bin")};
    }

    void start()
    {
        const QDir dir(m_dir.path());
        // The server's own user writes the jobs and reads the spool: the folder is open to it.
        QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7755));
        for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "log", "out"})
            dir.mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(dir.filePath(QStringLiteral("out")), QFileDevice::Permissions(0x7777));
        const QString conf = dir.filePath(QStringLiteral("conf/cupsd.conf"));
        const QString files = dir.filePath(QStringLiteral("conf/cups-files.conf"));
        write(conf, QStringLiteral(
                        "Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                        "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
                        "</Policy>\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n")
                        .arg(socket()));
        write(files,
              QStringLiteral("FileDevice Yes\nServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                             "StateDir %1/state\nTempDir %1/tmp\nAccessLog %1/log/access_log\n"
                             "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                             "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
                  .arg(m_dir.path()));
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(m_cupsd, {"-f", "-c", conf, "-s", files});
        if (!m_server.waitForStarted(10000)) {
            m_why = QStringLiteral("cupsd does not start");
            return;
        }
        for (int i = 0; i < 100; ++i) {
            QString said;
            if (run(QStringLiteral("lpstat"), {"-r"}, &said) && said.contains(QStringLiteral("is running")))
                return;
            if (m_server.state() == QProcess::NotRunning)
                break;
            QThread::msleep(100);
        }
        m_why = QStringLiteral("cupsd did not start: ") + QString::fromUtf8(m_server.readAll()).trimmed();
    }

    static void write(const QString& path, const QString& text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
    QString m_cupsd;
    QProcess m_server;
    QString m_why;
};

} // namespace kalvion::test

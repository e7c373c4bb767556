// A small file system of its own, to be filled up: a tmpfs mounted while the object lives (root
// only; a test skips its case where it cannot be mounted).
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace kalvion::test {

class SmallDisk
{
public:
    explicit SmallDisk(const QString& path, const QString& size) : m_path(path)
    {
        QDir().mkpath(path);
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=") + size, QStringLiteral("tmpfs"), path}) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    bool mounted() const { return m_mounted; }
    // Fills the disk up to `free` bytes.
    void fill(qint64 free)
    {
        QFile filler(m_path + QStringLiteral("/fuller"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush())
            ;
        filler.close();
        filler.resize(qMax<qint64>(0, filler.size() - free));
    }

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace kalvion::test

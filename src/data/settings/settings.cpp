#include "settings.h"

#include "../files/private_files.h"
#include "../program/globals.h"
#include "settings_ini.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QtDebug>
#include <limits>
#include <vector>

namespace kalvion {

namespace {

const QString PreservedSection = QStringLiteral("Preserved");
const QString GodinaKey = QStringLiteral("godina");

// How long a write waits for another instance (another window or copy of the program) that is
// writing the same file.
constexpr int LockWaitMs = 10000;

struct Change
{
    QString section;
    QString key;
    QString value;
};

enum class Read { Absent, Done, Failed };

Read readFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.exists())
        return Read::Absent;
    if (!file.open(QIODevice::ReadOnly))
        return Read::Failed;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError ? Read::Done : Read::Failed;
}

} // namespace

struct SettingsFile::State
{
    QString path;
    IniDocument document;        // the file as last read, with the pending changes applied
    std::vector<Change> pending; // in the order they were made

    void load()
    {
        QByteArray bytes;
        const Read read = readFile(path, bytes);
        if (read != Read::Failed) // one that cannot be read now keeps what was read before
            document = IniDocument::fromBytes(bytes);
    }
};

SettingsFile::SettingsFile(const QString& path) : m_state(std::make_unique<State>())
{
    m_state->path = path;
    m_state->load();
}

SettingsFile::~SettingsFile()
{
    if (!m_state->pending.empty())
        sync();
}

QString SettingsFile::defaultPath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("NIVASK.INI"));
}

QString SettingsFile::fetch(const QString& section, const QString& key) const
{
    return m_state->document.value(section, key);
}

void SettingsFile::update(const QString& section, const QString& key, const QString& value)
{
    if (!m_state->document.setValue(section, key, value)) {
        qWarning("NIVASK.INI: [%s] %s cannot be stored", qPrintable(section), qPrintable(key));
        return;
    }
    m_state->pending.push_back({section, key, value});
}

bool SettingsFile::windowRect(const QString& section, QRect& rect) const
{
    bool ok[4] = {};
    const int x = fetch(section, QStringLiteral("x")).toInt(&ok[0]);
    const int y = fetch(section, QStringLiteral("y")).toInt(&ok[1]);
    const int w = fetch(section, QStringLiteral("width")).toInt(&ok[2]);
    const int h = fetch(section, QStringLiteral("height")).toInt(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || w <= 0 || h <= 0)
        return false;
    rect = QRect(x, y, w, h);
    return true;
}

void SettingsFile::setWindowRect(const QString& section, const QRect& rect)
{
    update(section, QStringLiteral("x"), QString::number(rect.x()));
    update(section, QStringLiteral("y"), QString::number(rect.y()));
    update(section, QStringLiteral("width"), QString::number(rect.width()));
    update(section, QStringLiteral("height"), QString::number(rect.height()));
}

bool SettingsFile::sync()
{
    State& st = *m_state;
    if (st.pending.empty()) {
        st.load();
        return true;
    }
    QLockFile lock(st.path + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs))
        return false;

    QByteArray before;
    const Read read = readFile(st.path, before);
    if (read == Read::Failed)
        return false; // a file that cannot be read is never written over
    IniDocument document = IniDocument::fromBytes(before);
    for (const Change& c : st.pending)
        document.setValue(c.section, c.key, c.value);
    const QByteArray after = document.toBytes();

    // A new file holds nothing but the owner's settings: it is created private; an existing one
    // keeps the mode it has.
    if (read == Read::Absent && !ensurePrivateFile(st.path))
        return false;
    if (read == Read::Absent || after != before) {
        // QSaveFile writes a temporary file beside the target and renames it over the old one
        // only when complete; it keeps the old file's mode and writes through a symbolic link.
        QSaveFile file(st.path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        if (file.write(after) != after.size() || !file.commit())
            return false;
    }
    st.document = std::move(document);
    st.pending.clear();
    return true;
}

void loadPreserved(SettingsFile& settings)
{
    bool ok = false;
    const int v = settings.fetch(PreservedSection, GodinaKey).trimmed().toInt(&ok);
    const bool fits =
        ok && v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
    godina = fits ? qint16(v) : qint16(0);
}

bool savePreserved(SettingsFile& settings)
{
    settings.update(PreservedSection, GodinaKey, QString::number(godina.load()));
    return settings.sync();
}

} // namespace kalvion

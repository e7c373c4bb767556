/*
 * Keeps settings as text in an INI file through QSettings, which does the parsing and writing. A
 * window rectangle is spread over four keys of its section, and godina moves between the file and
 * a global variable. update() only hands a value to QSettings; sync() is the step that tells
 * whether it reached the file.
 */
#include "settings.h"

#include "globals.h"

#include <QDir>
#include <QSettings>
#include <limits>

namespace kalvion {

namespace {

// QSettings takes the part before the slash as the INI section: "Preserved" and "godina" give
// "Preserved/godina", the key godina under [Preserved].
QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

const QString PreservedSection = QStringLiteral("Preserved");
const QString GodinaKey = QStringLiteral("godina");

} // namespace

SettingsFile::SettingsFile(const QString& path) : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
}

// Defined here, where QSettings is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
SettingsFile::~SettingsFile() = default;

QString SettingsFile::defaultPath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("NIVASK.INI"));
}

QString SettingsFile::fetch(const QString& section, const QString& key) const
{
    const QString path = keyPath(section, key);
    // Keeps an absent key (null QString) apart from one stored with empty text.
    if (!m_settings->contains(path))
        return {};
    return m_settings->value(path).toString();
}

void SettingsFile::update(const QString& section, const QString& key, const QString& value)
{
    m_settings->setValue(keyPath(section, key), value);
}

bool SettingsFile::windowRect(const QString& section, QRect& rect) const
{
    bool ok[4] = {};
    const int x = fetch(section, QStringLiteral("x")).toInt(&ok[0]);
    const int y = fetch(section, QStringLiteral("y")).toInt(&ok[1]);
    const int w = fetch(section, QStringLiteral("width")).toInt(&ok[2]);
    const int h = fetch(section, QStringLiteral("height")).toInt(&ok[3]);
    // An absent key fails toInt(), so a partly stored rectangle is rejected and rect stays
    // untouched. Negative x and y are accepted; only the size must be positive.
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
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

void loadPreserved(SettingsFile& settings)
{
    bool ok = false;
    const int v = settings.fetch(PreservedSection, GodinaKey).trimmed().toInt(&ok);
    // Checked before narrowing: 2000 fits, while 40000 gives 0 instead of wrapping to -25536.
    const bool fits = ok && v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
    godina = fits ? qint16(v) : qint16(0);
}

bool savePreserved(SettingsFile& settings)
{
    settings.update(PreservedSection, GodinaKey, QString::number(godina.load()));
    return settings.sync();
}

} // namespace kalvion

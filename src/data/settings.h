// The settings file NIVASK.INI in the working directory: a standard INI file. The program keeps
// [Preserved] godina=N there; documents keep window positions under their own sections.
#pragma once

#include <QRect>
#include <QString>
#include <memory>

class QSettings;

namespace kalvion {

// One instance per thread that uses it; instances on the same file may live on several threads.
class SettingsFile
{
public:
    explicit SettingsFile(const QString& path = defaultPath());
    ~SettingsFile();

    static QString defaultPath(); // NIVASK.INI in the working directory

    // The stored text, or a null QString when absent.
    QString fetch(const QString& section, const QString& key) const;
    void update(const QString& section, const QString& key, const QString& value);

    // Window positions of documents and the print preview, under their section names.
    bool windowRect(const QString& section, QRect& rect) const;
    void setWindowRect(const QString& section, const QRect& rect);

    bool sync(); // writes pending changes; false when the file cannot be written

private:
    std::unique_ptr<QSettings> m_settings;
};

// Start-up step: godina from [Preserved] (0 when absent). Shut-down step: writes it back.
void loadPreserved(SettingsFile& settings);
bool savePreserved(SettingsFile& settings);

} // namespace kalvion

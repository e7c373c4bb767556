// src/data/settings: the settings file NIVASK.INI (settings.h) and the INI text kept as its
// owner wrote it (settings_ini.h).
//
// The settings file NIVASK.INI in the working directory: a standard INI file. The program keeps
// [Preserved] godina=N there; documents keep window positions under their own sections.
// The file stays the user's: writing changes only the keys updated here and keeps everything
// else as it was (see settings_ini.h). A write goes to a temporary file that replaces the old
// one only when complete, so a crash never leaves a cut file; an existing file keeps its mode.
#pragma once

#include <QRect>
#include <QString>
#include <memory>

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

    // Writes pending changes over what the file holds now (other instances may have written
    // since this one read it) and reads it again; false when the file cannot be read or written,
    // and the changes stay pending. The destructor syncs what is still pending.
    bool sync();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Start-up step: godina from [Preserved] (0 when absent). Shut-down step: writes it back.
void loadPreserved(SettingsFile& settings);
bool savePreserved(SettingsFile& settings);

} // namespace kalvion

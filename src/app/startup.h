// The program's run: start-up, the frame, shut-down.
//
// Start-up, in order: the message service (handed in by main()); the text matcher's options;
// the settings file NIVASK.INI and the preserved value `godina`; the data dictionary for the
// main thread, which needs no step of its own: every window (the frame with its login and
// first run, each register window, each document) owns a DataContext with its own connection,
// table managers and record buffers, built when the window opens and released when it closes;
// the program icon; the fonts; the drag setting of the platform layer.
// Shut-down, in order: `godina` saved, the drag setting restored, the settings file closed.
#pragma once

#include "frame.h"

#include <memory>

namespace kalvion {
class MessageService;
class SettingsFile;
class DocumentLauncher;
} // namespace kalvion

namespace kalvion::platform {
class DragFullWindows;
class DragOutlineWhileRunning;
} // namespace kalvion::platform

namespace kalvion::app {

// How the lists' text search compares: letter case ignored, parts of words found.
struct TextMatcherOptions
{
    bool ignoreCase = true;
    bool wholeWord = false;
};

inline const QString ProgramIcon = QStringLiteral("rizici.ico");
// The program's font; the layouts and the windows are drawn for it (substituted by a
// metric-compatible font where it is not installed).
inline const QString ProgramFontFamily = QStringLiteral("Arial CE");
inline constexpr int ProgramFontPointSize = 9;

class Program
{
public:
    // The services stay owned by the caller and must outlive the program.
    Program(MessageService& service, platform::DragFullWindows& dragSetting, RegisterOpener openRegister);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Start-up, the frame until it closes, shut-down; the process's exit code (0).
    int run();

    void startUp();
    // Opens the frame (login or first run) and runs the event loop until the frame has closed.
    // Returns at once when nobody was let in.
    int runFrame();
    void shutDown();

    // Opens the frame without running the event loop; the frame, or nullptr when nobody was
    // let in. runFrame() uses it; tests drive the frame through it.
    Main* openFrame(const GateRunner& gate = runGateWindow);
    Main* frame() const { return m_frame.get(); }

    const TextMatcherOptions& matcher() const { return m_matcher; }
    SettingsFile* settings() const { return m_settings.get(); }
    bool dragSwitchedOff() const;

private:
    void keepLogAnchor();
    MessageService& m_service;
    RegisterOpener m_openRegister;
    TextMatcherOptions m_matcher;
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<platform::DragOutlineWhileRunning> m_drag;
    std::unique_ptr<Main> m_frame;
    std::unique_ptr<DocumentLauncher> m_documents;
    bool m_started = false;
};

} // namespace kalvion::app

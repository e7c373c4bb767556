// The platform layer: the few operating-system settings the program touches. Calls of one
// operating system live only here (platform.cpp); elsewhere they are no-ops.
#pragma once

#include <memory>
#include <optional>

namespace kalvion::platform {

// The system's "show window contents while dragging" setting.
class DragFullWindows
{
public:
    virtual ~DragFullWindows() = default;
    // The current setting; nothing when the system cannot tell (or has no such setting).
    virtual std::optional<bool> get() = 0;
    // Writes the setting to the user profile and tells the running programs; false on failure.
    virtual bool set(bool on) = 0;
};

// The system's own setting on Windows; elsewhere a setting that is always unknown and that
// ignores writes.
std::unique_ptr<DragFullWindows> systemDragFullWindows();

// While the program runs, windows are dragged and resized as outlines: switchOff() turns the
// setting off when it was on, and restore() turns it on again only if switchOff() turned it off.
// A setting that was off (or unknown) is never touched.
class DragOutlineWhileRunning
{
public:
    explicit DragOutlineWhileRunning(DragFullWindows& setting) : m_setting(setting) {}

    void switchOff();
    void restore();
    bool switchedOff() const { return m_switchedOff; }

private:
    DragFullWindows& m_setting;
    bool m_switchedOff = false;
};

} // namespace kalvion::platform

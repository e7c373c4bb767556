#include "platform.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kalvion::platform {

namespace {

#ifdef Q_OS_WIN

class WindowsDragFullWindows final : public DragFullWindows
{
public:
    std::optional<bool> get() override
    {
        BOOL value = FALSE;
        // SPI_GETDRAGFULLWINDOWS (38) reads the setting into a 32-bit value.
        if (!SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &value, 0))
            return std::nullopt;
        return value != FALSE;
    }

    bool set(bool on) override
    {
        // SPI_SETDRAGFULLWINDOWS (37); flags 3: write the user profile and broadcast the change.
        return SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, on ? 1 : 0, nullptr,
                                     SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != FALSE;
    }
};

#else

// Other systems have no such program-wide setting: nothing to read, nothing to change.
class NoDragFullWindows final : public DragFullWindows
{
public:
    std::optional<bool> get() override { return std::nullopt; }
    bool set(bool) override { return false; }
};

#endif

} // namespace

std::unique_ptr<DragFullWindows> systemDragFullWindows()
{
#ifdef Q_OS_WIN
    return std::make_unique<WindowsDragFullWindows>();
#else
    return std::make_unique<NoDragFullWindows>();
#endif
}

void DragOutlineWhileRunning::switchOff()
{
    if (m_switchedOff)
        return;
    const std::optional<bool> on = m_setting.get();
    if (on.value_or(false))
        m_switchedOff = m_setting.set(false);
}

void DragOutlineWhileRunning::restore()
{
    if (!m_switchedOff)
        return;
    m_setting.set(true);
    m_switchedOff = false;
}

} // namespace kalvion::platform

// The message service on screen: question, notice and fatal boxes, "Kontrola rada" and
// "Pomoć" boxes, "|" as a line break.
#pragma once

#include "data/messages/messages.h"

#include <QString>
#include <functional>

class QWidget;

namespace kalvion {

// The width a message box needs for its whole title to show in the window manager's title bar.
int messageBoxTitleWidth(const QString& title, const QWidget* box);

class MessageBoxService : public MessageService
{
public:
    MessageBoxService();
    Answer show(const ShownMessage& message) override;

    // The window the boxes are modal to (the active window when none is set).
    void setParentProvider(std::function<QWidget*()> provider) { m_parent = std::move(provider); }
    // What ends the program after a fatal message (default: exit code 1).
    void setTerminate(std::function<void()> terminate) { m_terminate = std::move(terminate); }

private:
    std::function<QWidget*()> m_parent;
    std::function<void()> m_terminate;
};

} // namespace kalvion

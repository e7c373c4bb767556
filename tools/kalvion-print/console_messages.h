// The message service of kalvion-print: every message goes to the standard error stream, never
// to a window. Questions are answered "no" (nothing is retried or confirmed unattended).
#pragma once

#include "data/messages.h"

namespace kalvion::print {

class ConsoleMessages : public MessageService
{
public:
    Answer show(const ShownMessage& message) override;

    int count() const { return m_count; }
    bool fatalShown() const { return m_fatal; }

private:
    int m_count = 0;
    bool m_fatal = false;
};

// One line (or several) on the standard error stream, in UTF-8.
void printError(const QString& text);

} // namespace kalvion::print

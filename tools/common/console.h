// The console side of the command-line tools: lines in UTF-8 on the standard streams, and the
// message service that puts the data layer's messages there instead of into a window.
// Questions are answered "no" (nothing is retried or confirmed unattended).
#pragma once

#include "data/messages/messages.h"

#include <cstdio>

namespace kalvion::console {

// `text` and a line end on `stream`, in UTF-8, flushed.
void writeLine(std::FILE* stream, const QString& text);
// `text` alone on `stream` (a prompt, or output that brings its own line ends), flushed.
void writeText(std::FILE* stream, const QString& text);

class ConsoleMessages : public MessageService
{
public:
    // Which messages name their title in front of the text ("Title: text").
    enum class Titles { All, FatalOnly };

    explicit ConsoleMessages(Titles titles) : m_titles(titles) {}

    Answer show(const ShownMessage& message) override;

private:
    Titles m_titles;
};

} // namespace kalvion::console

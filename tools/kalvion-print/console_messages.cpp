/*
 * Writes program messages to the standard error stream as UTF-8 lines, flushed at once, and
 * answers them without waiting for anybody.
 */
#include "console_messages.h"

#include <cstdio>

namespace kalvion::print {

void printError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

Answer ConsoleMessages::show(const ShownMessage& message)
{
    ++m_count;
    QString text = message.text;
    // A bar in a message text marks a line break, so "a|b" comes out as two lines.
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    if (message.category == MessageCategory::Fatal) {
        // Stays set for the life of the object, so a later ordinary message does not hide it.
        m_fatal = true;
        // There is no OK to press here: the program ends with its exit code.
        if (text.endsWith(FatalSuffix))
            text.chop(FatalSuffix.size());
        printError(message.title.isEmpty() ? text : message.title + QStringLiteral(": ") + text);
        return Answer::Ok;
    }
    printError(text);
    return message.category == MessageCategory::Question ? Answer::No : Answer::Ok;
}

} // namespace kalvion::print

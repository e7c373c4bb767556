/*
 * Turns text into UTF-8 bytes on a C stream, and the data layer's messages into lines on stderr
 * with an immediate answer.
 */
#include "console.h"

namespace kalvion::console {

void writeText(std::FILE* stream, const QString& text)
{
    // The length written is counted in bytes: "č" is one character but two bytes.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void writeLine(std::FILE* stream, const QString& text)
{
    writeText(stream, text + QLatin1Char('\n'));
}

Answer ConsoleMessages::show(const ShownMessage& message)
{
    const bool fatal = message.category == MessageCategory::Fatal;
    QString text = message.text;
    // There is no OK to press here: the program ends with its exit code.
    if (fatal && text.endsWith(FatalSuffix))
        text.chop(FatalSuffix.size());
    // "a|b" prints as two lines. The suffix is tested before this, on the text as it arrived.
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    const bool titled = !message.title.isEmpty() && (fatal || m_titles == Titles::All);
    writeLine(stderr, titled ? message.title + QStringLiteral(": ") + text : text);
    return message.category == MessageCategory::Question ? Answer::No : Answer::Ok;
}

} // namespace kalvion::console

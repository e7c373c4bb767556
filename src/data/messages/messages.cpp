/*
 * Builds the program's messages, shows them through m_service and returns the user's answer. raise
 * takes a numbered entry from the message table and fills its placeholders through substitute,
 * while notice, help and question pass ready text to own. Both paths store the text in m_previous
 * before showing it, so a later numbered message can quote it through %Previous. Warnings are
 * logged before the window appears, and questions are never logged.
 */
#include "messages.h"

#include "../program/log_categories.h"

#include <array>

namespace kalvion {

const MessageEntry& messageEntry(int number)
{
    // Numbers start at 1 and the table at 0, so message 1 is entry 0.
    const auto& table = messageTable();
    if (number >= 1 && number <= table.size())
        return table.at(number - 1);
    // A number outside the table is a fault of the caller; show it rather than crash.
    static const MessageEntry unknown{0, MessageCategory::Notice, QStringLiteral("Poruka"), QStringLiteral("%Message")};
    // Its text is just %Message, so the user sees whatever the caller put in args.message; the
    // reference stays valid because the entry is static.
    return unknown;
}

QString errorTextOf(const MessageArgs& args)
{
    // A file error wins over a store error when both are set. The code follows in brackets, as in
    // "Access denied (5)".
    if (!args.fileError.isEmpty())
        return args.fileError + QStringLiteral(" (") + QString::number(args.fileErrorCode) + QLatin1Char(')');
    // Without a text and a code there is no error, and %ErrorText then disappears from the message
    // instead of leaving "(0)".
    if (args.errorText.isEmpty() && args.errorCode == 0)
        return {};
    return args.errorText + QStringLiteral(" (") + QString::number(args.errorCode) + QLatin1Char(')');
}

namespace {

QString categoryName(MessageCategory c)
{
    switch (c) {
    case MessageCategory::Question:
        return QStringLiteral("Question");
    case MessageCategory::Notice:
        return QStringLiteral("Notice");
    case MessageCategory::Fatal:
        return QStringLiteral("Fatal");
    }
    return {};
}

} // namespace

QString substitute(QString text, const MessageArgs& args, const QString& procedure, MessageCategory category,
                   const QString& previous)
{
    // Most of the work is building the values, so a text without placeholders returns before it.
    if (!text.contains(QLatin1Char('%')))
        return text;
    // Longer names first, so that %ErrorText is not taken for %Error, nor %FileErrorCode for
    // %FileError or %File.
    const std::array<std::pair<QLatin1StringView, QString>, 12> values{{
        {QLatin1StringView("%FileErrorCode"), QString::number(args.fileErrorCode)},
        {QLatin1StringView("%FileError"), args.fileError},
        {QLatin1StringView("%ErrorText"), errorTextOf(args)},
        {QLatin1StringView("%ErrorCode"), QString::number(args.errorCode)},
        {QLatin1StringView("%Procedure"), procedure},
        {QLatin1StringView("%Category"), categoryName(category)},
        {QLatin1StringView("%Previous"), previous},
        {QLatin1StringView("%Message"), args.message},
        {QLatin1StringView("%Error"), args.errorText},
        {QLatin1StringView("%Field"), args.field},
        {QLatin1StringView("%File"), args.file},
        {QLatin1StringView("%Key"), args.key},
    }};
    // One pass: a value that itself holds a placeholder name (a user's text, say) stays as it is.
    QString out;
    out.reserve(text.size() + 64);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char('%')) {
            const QStringView rest = QStringView(text).mid(i);
            bool replaced = false;
            // The first name that fits wins, which is why the order of the table matters:
            // "%FileErrorCode" tested against "%File" first would give the file's name followed by
            // "ErrorCode". Names match as prefixes and by case, so "%Keys" becomes the key
            // followed by "s".
            for (const auto& [name, value] : values) {
                if (rest.startsWith(name)) {
                    out += value;
                    i += name.size();
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        // A "%" that starts no known name is copied as it stands, so "100 %" needs no escaping.
        out += text.at(i);
        ++i;
    }
    return out;
}

Answer Messages::raise(int number, const MessageArgs& args)
{
    const MessageEntry& entry = messageEntry(number);
    ShownMessage shown;
    // An unknown message shows number 0, while the log below keeps the number that was asked for.
    shown.number = entry.number;
    shown.category = entry.category;
    shown.icon = entry.category == MessageCategory::Question ? MessageIcon::Question : MessageIcon::Exclamation;
    shown.procedure = procedure();
    // m_previous still holds the message before this one here; it must not be updated until title
    // and text are both filled.
    shown.title = substitute(entry.title, args, shown.procedure, entry.category, m_previous);
    shown.text = substitute(entry.text, args, shown.procedure, entry.category, m_previous);
    // A server notice replaces the table's text altogether, with "|" between its parts; the title,
    // icon and category still come from the entry.
    if (!args.serverNotice.isEmpty()) {
        // The server's English is never the message: the program's words, then the detail.
        QString text = args.serverNotice;
        if (!args.file.isEmpty())
            text += QStringLiteral("|Tablica: ") + args.file;
        if (!args.errorText.isEmpty())
            text += QStringLiteral("|Poruka poslužitelja: ") + args.errorText;
        // The user must still see what Yes and No refer to, so the part after the last full stop
        // is carried over: from "Zapis postoji. Nastaviti?" it is "Nastaviti?".
        if (entry.category == MessageCategory::Question)
            text += QLatin1Char('|') + entry.text.section(QLatin1Char('.'), -1).trimmed();
        shown.text = text;
    }
    // Added after the notice has replaced the text, so a fatal message carries it either way.
    if (entry.category == MessageCategory::Fatal)
        shown.text += FatalSuffix;
    m_previous = shown.text;
    if (entry.category != MessageCategory::Question) {
        // Kept for support: which message, where, about which table and field. The store's own
        // text may quote values, so only its code is kept.
        qCWarning(logStore).noquote() << QStringLiteral("Poruka%1").arg(number) << "procedura" << shown.procedure
                                      << "datoteka" << args.file << "polje" << args.field << "kod"
                                      << (args.errorCode ? args.errorCode : args.fileErrorCode);
    }

    // The log record and m_previous are already written, so they hold even if another message is
    // raised while this one is open.
    const Answer answer = m_service->show(shown);
    // Any answer but Yes counts as No, so a question left without a choice does not go ahead.
    // Other categories give Ok whatever the service returned.
    if (entry.category == MessageCategory::Question)
        return answer == Answer::Yes ? Answer::Yes : Answer::No;
    return Answer::Ok;
}

// The text is shown as given, without placeholder replacement, and the number keeps its default
// because no table entry is involved.
Answer Messages::own(MessageCategory category, MessageIcon icon, const QString& title, const QString& text)
{
    ShownMessage shown;
    shown.category = category;
    shown.icon = icon;
    shown.title = title;
    shown.text = text;
    shown.procedure = procedure();
    m_previous = text;
    // The program's own warnings may name what the user typed: only where one was shown is kept.
    if (category != MessageCategory::Question && icon == MessageIcon::Exclamation)
        qCWarning(logWindows).noquote() << "upozorenje" << title << "procedura" << shown.procedure;
    // The answer is passed on unfiltered; question narrows it to Yes or No, and notice and help
    // drop it.
    return m_service->show(shown);
}

void Messages::notice(const QString& text, const QString& title)
{
    own(MessageCategory::Notice, MessageIcon::Exclamation, title, text);
}

void Messages::help(const QString& text)
{
    // The Help icon keeps this out of the log, although its category is Notice; the text still
    // becomes the previous message.
    own(MessageCategory::Notice, MessageIcon::Help, HelpTitle, text);
}

Answer Messages::question(const QString& text, const QString& title)
{
    return own(MessageCategory::Question, MessageIcon::Question, title, text) == Answer::Yes ? Answer::Yes
                                                                                             : Answer::No;
}

} // namespace kalvion

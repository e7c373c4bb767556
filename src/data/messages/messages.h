// src/data/messages: the message service and the fixed table of the data layer's messages
// (messages_table.cpp); windows show them through message boxes, tests through a scripted
// service.
//
// The message service: the fixed table of the data layer's messages, placeholder substitution,
// the procedure-name stack and the program's own messages ("Kontrola rada", "Pomoć").
#pragma once

#include <QList>
#include <QString>

namespace kalvion {

enum class MessageCategory { Question, Notice, Fatal };

struct MessageEntry
{
    int number; // 1..53; Poruka<number>
    MessageCategory category;
    QString title;
    QString text; // with placeholders and "|" line breaks
};

// The 53 entries, in number order.
const QList<MessageEntry>& messageTable();
const MessageEntry& messageEntry(int number);

enum class MessageIcon { Question, Exclamation, Help };
enum class Answer { Yes, No, Ok };

// What a message box shows, fully substituted. "|" in text is a line break; the presenter
// turns it into one.
struct ShownMessage
{
    int number = 0; // 0 for the program's own messages
    MessageCategory category = MessageCategory::Notice;
    MessageIcon icon = MessageIcon::Exclamation;
    QString title;
    QString text;
    QString procedure; // who reported it (%Procedure)
};

// Shows messages. Message boxes in windows/, a scripted one in tests (tests/support).
// A Fatal message ends the program after the user's OK; implementations that cannot end the
// program (tests, headless tools) return Answer::Ok and the caller gets Outcome::Fatal.
class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual Answer show(const ShownMessage& message) = 0;
};

// What a fatal message's text ends with in a message box.
inline const QString FatalSuffix = QStringLiteral("  Press OK to end this application");

// Values for the placeholders of one message.
struct MessageArgs
{
    QString file;      // %File: table label
    QString field;     // %Field
    QString message;   // %Message
    QString errorText; // %Error (the store's text)
    int errorCode = 0; // %ErrorCode
    QString fileError;     // %FileError (the driver's text), when the failure came from the driver
    int fileErrorCode = 0; // %FileErrorCode
    QString key;           // %Key
    // A failure of the shared server in the program's own words ("|" line breaks): when set, the
    // message shows it in place of the entry's text, with the server's own text (errorText) as
    // the detail below it. Questions keep their question after it.
    QString serverNotice;
};

// "%ErrorText": the store's text, a space and its number in brackets, or the driver's text and
// code when the failure came from the driver or the operating system.
QString errorTextOf(const MessageArgs& args);

// Replaces every placeholder in `text`.
QString substitute(QString text, const MessageArgs& args, const QString& procedure, MessageCategory category,
                   const QString& previous);

// The per-window reporter: a window's (or document's) view of the program's message service,
// with its own procedure-name stack.
class Messages
{
public:
    explicit Messages(MessageService& service) : m_service(&service) {}

    MessageService& service() const { return *m_service; }

    void pushProcedure(const QString& name) { m_procedures.append(name); }
    void popProcedure()
    {
        if (!m_procedures.isEmpty())
            m_procedures.removeLast();
    }
    QString procedure() const { return m_procedures.isEmpty() ? QString() : m_procedures.last(); }

    // Raises table entry `number`. Questions answer Yes or No, notices and fatal entries Ok.
    Answer raise(int number, const MessageArgs& args = {});

    // The program's own messages.
    static inline const QString OwnTitle = QStringLiteral("Kontrola rada");
    static inline const QString HelpTitle = QStringLiteral("Pomoć");
    void notice(const QString& text, const QString& title = OwnTitle);
    void help(const QString& text);
    Answer question(const QString& text, const QString& title = OwnTitle);

private:
    Answer own(MessageCategory category, MessageIcon icon, const QString& title, const QString& text);

    MessageService* m_service;
    QList<QString> m_procedures;
    QString m_previous;
};

// Scope guard that pushes a procedure name and pops it again.
class ProcedureScope
{
public:
    ProcedureScope(Messages& m, const QString& name) : m_messages(m) { m_messages.pushProcedure(name); }
    ~ProcedureScope() { m_messages.popProcedure(); }
    ProcedureScope(const ProcedureScope&) = delete;
    ProcedureScope& operator=(const ProcedureScope&) = delete;

private:
    Messages& m_messages;
};

} // namespace kalvion

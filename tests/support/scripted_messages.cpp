/*
 * Logs each message before answering it, so a test can check afterwards what was shown, questions
 * included.
 */
#include "scripted_messages.h"

namespace kalvion::test {

Answer ScriptedMessages::show(const ShownMessage& message)
{
    m_shown.append(message);
    // Other messages use up no scripted answer.
    if (message.category != MessageCategory::Question)
        return Answer::Ok;
    return m_script.isEmpty() ? fallback : m_script.dequeue();
}

QList<int> ScriptedMessages::numbers() const
{
    QList<int> n;
    for (const auto& m : m_shown)
        n.append(m.number);
    return n;
}

} // namespace kalvion::test

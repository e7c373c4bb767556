// A message service for tests: records every message and answers questions from a script.
#pragma once

#include "data/messages/messages.h"

#include <QList>
#include <QQueue>

namespace kalvion::test {

class ScriptedMessages : public MessageService
{
public:
    Answer show(const ShownMessage& message) override;

    // Answers for the next questions, in order; once used up, questions answer `fallback`.
    void answerNext(Answer a) { m_script.enqueue(a); }
    Answer fallback = Answer::Yes;

    const QList<ShownMessage>& shown() const { return m_shown; }
    bool empty() const { return m_shown.isEmpty(); }
    int count() const { return int(m_shown.size()); }
    const ShownMessage& last() const { return m_shown.last(); }
    // Numbers of the table messages shown (0 for own messages), in order.
    QList<int> numbers() const;
    void clear() { m_shown.clear(); }

private:
    QList<ShownMessage> m_shown;
    QQueue<Answer> m_script;
};

} // namespace kalvion::test

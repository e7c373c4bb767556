// One register window's own data: the data context (own connection, table managers and record
// buffers) and the field history of its forms. The browse, its forms and the select browses
// opened from those forms share one session; the message service is shared by all windows.
#pragma once

#include "field_history.h"

#include "data/records/context.h"

#include <memory>

namespace kalvion {

class RegisterSession
{
public:
    // On the store the window was opened on (WindowEnvironment::location).
    RegisterSession(MessageService& service, const store::Location& location) : m_context(service, location)
    {
    }

    DataContext& context() { return m_context; }
    FieldHistory& history() { return m_history; }

private:
    DataContext m_context;
    FieldHistory m_history;
};

using SessionPtr = std::shared_ptr<RegisterSession>;

} // namespace kalvion

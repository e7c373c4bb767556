// The field history of the form (Ctrl+H): after a successful store the form's record is
// remembered in the register window's session; Ctrl+H in a field's control brings back that
// field's value from it.
#include "update_form.h"

#include "form_controls.h"

namespace kalvion {

void UpdateForm::rememberHistory()
{
    m_session->history().remember(m_decl.procedure, record());
}

void UpdateForm::recallHistory(const QString& field)
{
    if (m_mode != RequestMode::Insert && m_mode != RequestMode::Change)
        return;
    if (!m_decl.history.contains(field))
        return;
    const std::optional<Record> last = m_session->history().last(m_decl.procedure);
    if (!last)
        return;
    for (FormControl* c : m_controls) {
        if (c->decl.field != field || !c->holdsValue())
            continue;
        // Shown, not yet taken over: OK takes it over like any other change.
        m_loading = true;
        c->showValue(last->value(c->field));
        m_loading = false;
    }
}

} // namespace kalvion

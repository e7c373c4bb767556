/*
 * Decides by elimination after trimming: empty text first, then the NoPasswordText wording, and
 * whatever remains is a new password.
 */
#include "password_rules.h"

#include "data/values/text.h"

namespace kalvion::employees {

PasswordAction passwordAction(const QString& typed, bool isNew)
{
    const QString t = text::rtrim(typed);
    if (t.isEmpty())
        return isNew ? PasswordAction::Clear : PasswordAction::Keep;
    if (t == NoPasswordText)
        return PasswordAction::Clear;
    return PasswordAction::Set;
}

} // namespace kalvion::employees

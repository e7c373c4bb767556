/*
 * Boils the open store down to two facts and picks the first run or the login from them. A failed
 * count of the employees gives no gate at all, because taking it for zero users could open the
 * first run.
 */
#include "startup_gate.h"

#include "data/records/context.h"
#include "data/rules/administrator_rule.h"
#include "data/values/text.h"

namespace kalvion::app {

Gate gateFor(const GateFacts& facts)
{
    return facts.users == 0 && !facts.organisationComplete ? Gate::FirstRun : Gate::Login;
}

std::optional<Gate> chooseGate(DataContext& context, const Record* organisation)
{
    GateFacts facts;
    // A name or OIB made up only of trailing blanks is trimmed to empty and counts as missing.
    facts.organisationComplete = organisation && !text::rtrim(organisation->get(GGPOD::NAZIV)).isEmpty() &&
                                 !text::rtrim(organisation->get(GGPOD::OIB)).isEmpty();
    TableManager& employees = context.table(TableId::GGRadnik);
    if (!ok(employees.open()))
        return std::nullopt;
    const LoginCounts counts = countLogins(context);
    employees.close();
    if (counts.failed) {
        const store::StoreError& e = context.lastError();
        context.messages().raise(e.denied() ? 2 : 1, e.args(employees.def().label));
        return std::nullopt;
    }
    facts.users = counts.users;
    return gateFor(facts);
}

} // namespace kalvion::app

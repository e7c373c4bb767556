#include "verify_log.h"

#include "data/activity_log.h"
#include "data/context.h"

namespace kalvion::admin {

LogCheck verifyLog(MessageService& service, const store::Location& location, QStringList& lines)
{
    DataContext context(service, location);
    const activity::Verification v = activity::verify(context);
    if (v.readFailed) {
        lines << QStringLiteral("Dnevnik aktivnosti se ne može pročitati: %1").arg(context.lastError().text);
        return LogCheck::Unreadable;
    }
    if (v.broken) {
        lines
            << QStringLiteral("Lanac dnevnika aktivnosti je prekinut kod zapisa broj %1.").arg(v.firstBroken);
        lines << v.why;
        return LogCheck::Broken;
    }
    lines << QStringLiteral("Dnevnik aktivnosti je cjelovit: provjereno zapisa: %1.").arg(v.checked);
    return LogCheck::Holds;
}

} // namespace kalvion::admin

/*
 * Judges the activity log by its own chain and by the anchors kept outside it, and writes the
 * verdict with its details. The comparison lines are gathered apart, so that the verdict can stand
 * before them. A log that cannot be read ends the check at once as Unreadable; a broken chain and
 * a cut both end as Broken.
 */
#include "verify_log.h"

#include "data/activity/activity_anchors.h"
#include "data/activity/activity_log.h"
#include "data/records/context.h"

#include <QFileInfo>

namespace kalvion::admin {

namespace {

QString checkedText(const activity::Verification& v)
{
    // An empty log has no first and last number to show.
    if (v.checked == 0)
        return QStringLiteral("Provjereno zapisa: 0 (dnevnik je prazan).");
    return QStringLiteral("Provjereno zapisa: %1, od broja %2 do broja %3.")
        .arg(v.checked)
        .arg(v.firstNumber)
        .arg(v.lastNumber);
}

QString noAnchorText(const store::Location& location)
{
    if (location.backend == store::Backend::Postgres)
        return QStringLiteral(
                   "Na poslužitelju nema tablice %1 sa sidrom dnevnika: uklanjanje najnovijih zapisa "
                   "ne može se otkriti.")
            .arg(QLatin1String(activity::ServerAnchorTable));
    return QStringLiteral("Nema sidra dnevnika (datoteke %1 ni sigurnosne kopije sa sidrom): uklanjanje "
                          "najnovijih zapisa ne može se otkriti.")
        .arg(QFileInfo(activity::anchorFileOf(location.file)).fileName());
}

} // namespace

LogCheck verifyLog(MessageService& service, const store::Location& location, QStringList& lines)
{
    DataContext context(service, location);
    const activity::Verification v = activity::verify(context);
    // Tested first, because the counts and the broken flag are used below as the result of a
    // completed read.
    if (v.readFailed) {
        lines << QStringLiteral("Dnevnik aktivnosti se ne može pročitati: %1").arg(context.lastError().text);
        return LogCheck::Unreadable;
    }
    // The anchors kept outside the log show what the chain cannot: a cut from its end.
    QStringList compared;
    bool cut = false;
    const QList<activity::Anchor> anchors = activity::anchorsOf(context);
    for (const activity::Anchor& a : anchors) {
        const activity::AnchorCheck c = activity::compare(context, a);
        if (c.state == activity::AnchorState::Unread) {
            lines << QStringLiteral("Dnevnik aktivnosti se ne može pročitati: %1")
                         .arg(context.lastError().text);
            return LogCheck::Unreadable;
        }
        // One cut anchor is enough and later ones do not reset it: of three anchors with only the
        // first cut, the result is Broken. The loop goes on so that each gets its line.
        cut = cut || activity::isCut(c.state);
        compared << activity::checkLine(c);
    }
    // Having no anchor does not fail the check: a whole chain still gives Holds, and this line
    // tells what could not be tested.
    if (anchors.isEmpty())
        compared << noAnchorText(location);

    // A broken chain takes the headline even if there is a cut too; the cut then shows in the
    // comparison lines.
    if (v.broken) {
        lines
            << QStringLiteral("Lanac dnevnika aktivnosti je prekinut kod zapisa broj %1.").arg(v.firstBroken);
        lines << v.why;
    } else if (cut) {
        lines << QStringLiteral("Dnevnik aktivnosti nije cjelovit: u njemu nema zapisa koji su postojali.");
    } else {
        lines << QStringLiteral("Dnevnik aktivnosti je cjelovit: provjereno zapisa: %1.").arg(v.checked);
    }
    lines << checkedText(v);
    lines << compared;
    return v.broken || cut ? LogCheck::Broken : LogCheck::Holds;
}

} // namespace kalvion::admin

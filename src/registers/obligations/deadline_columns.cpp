/*
 * Builds the deadline columns that other lists append to their own. The dates are computed from
 * the record when a cell is displayed, and a passed deadline marks the cell with a warning.
 */
#include "deadline_columns.h"

#include "data/rules/deadlines.h"
#include "data/values/dates.h"

namespace kalvion::obligations {

namespace {

QString dayText(qint32 day)
{
    // Day 0 stands for no deadline and gives an empty cell instead of "0".
    return day ? QString::number(day) : QString();
}

bool overdue(qint32 due)
{
    return deadlines::isOverdue(due, dates::today());
}

} // namespace

DeadlineColumns requestDeadlineColumns()
{
    // The column functions copy this lambda, since they are called after this function has
    // returned and a reference to it would dangle.
    const auto due = [](const Record& r) { return deadlines::requestDue(r); };
    DeadlineColumns c;
    c.format = QStringLiteral("44C(0)|M~Rok odgovora~C(0)@d17@34R(2)|M~Preostalo dana~C(0)@s6@");
    c.columns = {
        ColumnBinding::display(QStringLiteral("rokzah"), [due](const Record& r) { return dayText(due(r)); })
            .warnedWhen([due](const Record& r) { return overdue(due(r)); }),
        ColumnBinding::display(QStringLiteral("danazah"),
                               [due](const Record& r) {
                                   const qint32 d = due(r);
                                   // Days left are counted from today at each display, so the
                                   // figure changes without a new store.
                                   return d ? QString::number(deadlines::daysLeft(d, dates::today()))
                                            : QString();
                               })
            .warnedWhen([due](const Record& r) { return overdue(due(r)); }),
    };
    return c;
}

DeadlineColumns incidentDeadlineColumns()
{
    const auto due = [](const Record& r) { return deadlines::incidentReportDue(r); };
    DeadlineColumns c;
    c.format = QStringLiteral("52C(0)|M~Rok prijave AZOP-u~C(0)@d17@");
    c.columns = {
        ColumnBinding::display(QStringLiteral("rokinc"), [due](const Record& r) { return dayText(due(r)); })
            .warnedWhen([due](const Record& r) { return overdue(due(r)); }),
    };
    return c;
}

} // namespace kalvion::obligations

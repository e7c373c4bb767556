// The deadline columns the requests and incidents browses add after their own: the day the
// answer or the report to AZOP is due and, for requests, the days left; a deadline that has
// passed shows in red. The rules themselves are the data layer's (data/rules/deadlines.h).
#pragma once

#include "windows/declarations.h"

namespace kalvion::obligations {

struct DeadlineColumns
{
    QString format; // appended to the browse's column-format string
    QList<ColumnBinding> columns;

    void appendTo(BrowseDecl& browse) const
    {
        browse.columnFormat += format;
        browse.columns += columns;
    }
};

// "Rok odgovora", "Preostalo dana": an open request's due date and days left.
DeadlineColumns requestDeadlineColumns();
// "Rok prijave AZOP-u": the last day of an unreported incident's report.
DeadlineColumns incidentDeadlineColumns();

} // namespace kalvion::obligations

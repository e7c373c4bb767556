/*
 * Derives due days from day numbers, with 0 as the answer wherever no deadline runs. The overloads
 * taking a record only pick out its fields and hand them to the plain-number versions, so each
 * rule is kept once.
 */
#include "deadlines.h"

#include "../values/dates.h"

namespace kalvion::deadlines {

namespace {
constexpr quint8 RequestRefused = 40;
constexpr quint8 RequestAccepted = 50;
constexpr quint8 Ticked = 1;
} // namespace

qint32 oneMonthAfter(qint32 day)
{
    const QDate d = dates::toDate(day);
    return d.isValid() ? dates::fromDate(d.addMonths(1)) : 0; // addMonths keeps to the month's end
}

bool isRequestOpen(quint8 status)
{
    // Any status other than these two counts as open, including 0.
    return status != RequestRefused && status != RequestAccepted;
}

qint32 requestDue(qint32 received, quint8 status)
{
    return received > 0 && isRequestOpen(status) ? oneMonthAfter(received) : 0;
}

qint32 requestDue(const Record& r)
{
    return requestDue(r.get(GGZAH::DATUM), r.get(GGZAH::STATUSZAH));
}

bool isIncidentUnreported(quint8 mustReport, qint32 reportDate)
{
    return mustReport == Ticked && reportDate == 0;
}

qint32 incidentReportDue(qint32 incidentDate, quint8 mustReport, qint32 reportDate)
{
    return incidentDate > 0 && isIncidentUnreported(mustReport, reportDate)
               ? incidentDate + IncidentReportDays
               : 0;
}

qint32 incidentReportDue(const Record& r)
{
    return incidentReportDue(r.get(GGINC::DATUM), r.get(GGINC::PRIJAVAAZOP), r.get(GGINC::DATUMPRIJAVE));
}

bool reportInTime(qint32 incidentDate, qint32 reportDate)
{
    // An incident on day 100 allows a report through day 103; a missing report date is never in
    // time.
    return reportDate > 0 && reportDate <= incidentDate + IncidentReportDays;
}

} // namespace kalvion::deadlines

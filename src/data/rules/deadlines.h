// The legal deadlines the program watches, each rule in one place:
// - a data subject's request is answered within one month of its receipt (GDPR Art. 12(3)),
//   while it is open: until its status is a refusal or an acceptance;
// - an incident that must be reported to the supervisory authority (AZOP) is reported within
//   72 hours (Art. 33). Incidents carry a date and no time, so the 72 hours run to the end of the
//   third day after the incident's date.
// Dates are day numbers (dates.h); 0 is no date, and a record without its date has no deadline.
#pragma once

#include "../records/record.h"

namespace kalvion::deadlines {

// A deadline this many days away or nearer is "due soon".
inline constexpr int DueSoonDays = 7;
inline constexpr int IncidentReportDays = 3;

// The same calendar day one month later; a day the next month lacks becomes its last day
// (31 January -> 28 or 29 February).
qint32 oneMonthAfter(qint32 day);

// GGZahtjev: open until refused (40) or accepted (50).
bool isRequestOpen(quint8 status);
// The day the answer is due; 0 for a request that is not open or has no date.
qint32 requestDue(qint32 received, quint8 status);
qint32 requestDue(const Record& request);

// GGIncident: to be reported (the check box ticked) and not reported yet (no report date).
bool isIncidentUnreported(quint8 mustReport, qint32 reportDate);
// The last day the report is in time; 0 when none is pending or the incident has no date.
qint32 incidentReportDue(qint32 incidentDate, quint8 mustReport, qint32 reportDate);
qint32 incidentReportDue(const Record& incident);
// Whether a report made on `reportDate` met the limit of an incident of `incidentDate`.
bool reportInTime(qint32 incidentDate, qint32 reportDate);

// Days from `today` to `due`: 0 on the day itself, negative once it has passed.
inline qint32 daysLeft(qint32 due, qint32 today)
{
    return due - today;
}
inline bool isOverdue(qint32 due, qint32 today)
{
    return due != 0 && due < today;
}
inline bool isDueSoon(qint32 due, qint32 today)
{
    return due != 0 && due - today <= DueSoonDays;
}

} // namespace kalvion::deadlines

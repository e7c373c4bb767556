// "Pregled obveza": what is due or overdue in the documentation, read from the store in one go.
// Overdue and due-soon requests, incidents not yet reported to AZOP, active employees without
// GDPR training, consents still only composed, contracts not yet signed, and of each process's
// latest impact assessment: an obligatory one not yet done, AZOP's answer to a prior consultation
// due soon or overdue, a review due soon or overdue.
#pragma once

#include "../dictionary/types.h"

#include <QList>
#include <QString>

namespace kalvion {

class DataContext;

namespace obligations {

// The printed overview's document procedure.
inline const QString DocumentName = QStringLiteral("IspisObveza");

enum class Category {
    Request,           // an open request whose answer is due soon or overdue
    Incident,          // an incident to be reported that has no report date
    UntrainedEmployee, // an active employee without GDPR training
    ComposedConsent,   // a consent whose status is still " Sastavljena"
    UnsignedContract,  // a contract composed or sent, not signed
    OpenAssessment,    // a process's latest impact assessment is obligatory and not done
    Consultation,      // AZOP's answer to a prior consultation is due soon or overdue
    AssessmentReview,  // a process's latest impact assessment is due for review soon or overdue
};

// Every category, in the overview's order.
const QList<Category>& allCategories();

// The category's heading in the overview.
QString categoryText(Category category);
// The table whose record a line opens.
TableId categoryTable(Category category);

struct Line
{
    Category category = Category::Request;
    quint32 number = 0; // the record's number (GGZAH:BROJZAH, GGINC:BROJINC, GGRAD:SRADNIK, ...)
    QString name;       // submitter, incident description, employee, consent, processor
    qint32 date = 0;    // the record's own date
    qint32 due = 0;     // the deadline (requests, incidents, consultations, reviews); 0 when none
    qint32 daysLeft = 0;
    bool overdue = false;
};

struct Overview
{
    bool failed = false; // the store could not be read (lastError() tells why; nothing reported)
    // The categories a damaged file kept from being read; the others are read all the same.
    QList<Category> unreadable;
    QList<Line> lines; // by category in the order above; within one, the most urgent first
    int overdue = 0;   // lines past their deadline
    int dueOrOverdue() const { return int(lines.size()); }
    // Lines with a deadline (requests due soon or overdue, incidents to report, consultations and
    // reviews due soon or overdue); the other
    // kinds wait without one. The overview opens at login only when there is such a line.
    int withDeadline() const
    {
        int n = 0;
        for (const Line& l : lines)
            n += l.due != 0 ? 1 : 0;
        return n;
    }
};

// The overview on `today` (a day number).
Overview read(DataContext& context, qint32 today);

// What a window or the printed overview tells of a read that failed (`failed`: SQLite's error in
// the context's lastError()) or of the categories a damaged file kept from being read; empty
// when the whole overview was read.
QString readProblem(DataContext& context, const Overview& overview);

} // namespace obligations
} // namespace kalvion

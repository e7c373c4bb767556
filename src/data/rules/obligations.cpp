/*
 * Runs five queries, one per category, then one pass over the impact assessments, and gathers the
 * results as lines with deadlines, days left and a running count of the overdue. read() drives it:
 * it takes the Query entries in turn, makes a Line of each row it keeps, sorts each category by
 * itself and appends it, and calls readAssessments() last. Failures of a query go through
 * failedRead(), which notes in the Overview whether categories are missing or the whole read
 * failed; readProblem() turns that into a message. The lines come out in the order of
 * allCategories() only because the queries and the assessment lists are written in that same
 * order.
 */
#include "obligations.h"

#include "../messages/messages.h"
#include "../records/context.h"
#include "../store/connection.h"
#include "deadlines.h"
#include "impact_assessment.h"

#include <QDir>
#include <QMap>
#include <algorithm>
#include <limits>

namespace kalvion::obligations {

namespace {

// Every one-month deadline is at least this many days after its start: a request received
// after today + DueSoonDays - this cannot be due soon, and the store is not asked for it.
constexpr int ShortestMonth = 28;
// How much of a long text (an incident's description) a line shows.
constexpr int NameLength = 80;

// A line's name on one line; a text longer than NameLength (read one character longer, so that
// the cut shows) ends in "…" at the last whole word.
QString lineName(const QString& text)
{
    // Line breaks and runs of spaces become single spaces first, so the length is measured on the
    // text as shown.
    QString name = text.simplified();
    if (name.size() <= NameLength)
        return name;
    name.truncate(NameLength);
    const qsizetype space = name.lastIndexOf(QLatin1Char(' '));
    // The cut moves back to a space only in the second half: with the last space at 76 the name
    // keeps 76 characters, with the last one at 40 or earlier it keeps all 80, so one very long
    // word does not leave a mere stub.
    if (space > NameLength / 2)
        name.truncate(space);
    return name + QChar(0x2026);
}

// The most urgent first; lines without a deadline by number.
void sortByUrgency(QList<Line>& lines)
{
    // A due day of 0 means no deadline and is compared as the largest qint32, so dues 0, 100 and
    // 95 come out as 95, 100, 0. Equal dues fall back to the record number, which keeps the order
    // the same from one read to the next.
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        const qint64 da = a.due ? a.due : std::numeric_limits<qint32>::max();
        const qint64 db = b.due ? b.due : std::numeric_limits<qint32>::max();
        return da != db ? da < db : a.number < b.number;
    });
}

QString name(TableId table, int field)
{
    // Column names come from the dictionary by field index, so the SQL follows a renamed field
    // without a change here.
    return tableDef(table).fields.at(field).name;
}

// One category's question to the store. `values` are bound to the question marks in the order they
// stand in `sql`, and read() takes the columns by position, so both orders must be kept when a
// query is changed.
struct Query
{
    Category category;
    QString sql; // columns: number, name, date, and for requests the status
    QList<qint64> values;
};

QList<Query> queries(qint32 today)
{
    using T = TableId;
    const auto& zah = tableDef(T::GGZahtjev);
    const auto& inc = tableDef(T::GGIncident);
    const auto& rad = tableDef(T::GGRadnik);
    const auto& pri = tableDef(T::GGPrivola);
    const auto& ugo = tableDef(T::GGUgovor);
    QList<Query> out;
    // The date bound is only a coarse filter; read() applies the exact deadline afterwards. With
    // today 1000 and DueSoonDays at 10, say, the bound is 982: a request of day 983 is due on 1011
    // at the earliest, one day beyond the window. Requests without a date are left out.
    out << Query{Category::Request,
                 QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %4 NOT IN (?, ?) AND %3 > 0 AND %3 <= ?")
                     .arg(name(T::GGZahtjev, GGZAH::BROJZAH.index),
                          name(T::GGZahtjev, GGZAH::PODNOSITELJ.index),
                          name(T::GGZahtjev, GGZAH::DATUM.index), name(T::GGZahtjev, GGZAH::STATUSZAH.index),
                          zah.diskName),
                 {40, 50, qint64(today) + deadlines::DueSoonDays - ShortestMonth}};
    // The description is cut in the store to 81 characters, one more than a line shows, so a long
    // text is not read whole and lineName() can still tell that it goes on.
    out << Query{Category::Incident,
                 QStringLiteral("SELECT %1, SUBSTR(%2, 1, %7), %3 FROM %4 WHERE %5 = ? AND %6 = 0")
                     .arg(name(T::GGIncident, GGINC::BROJINC.index), name(T::GGIncident, GGINC::OPIS.index),
                          name(T::GGIncident, GGINC::DATUM.index), inc.diskName,
                          name(T::GGIncident, GGINC::PRIJAVAAZOP.index),
                          name(T::GGIncident, GGINC::DATUMPRIJAVE.index), QString::number(NameLength + 1)),
                 {1}};
    out << Query{Category::UntrainedEmployee,
                 QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 <> ?")
                     .arg(name(T::GGRadnik, GGRAD::SRADNIK.index), name(T::GGRadnik, GGRAD::PREZIMEIME.index),
                          name(T::GGRadnik, GGRAD::OBUKADATUM.index), rad.diskName,
                          name(T::GGRadnik, GGRAD::STATUSRAD.index),
                          name(T::GGRadnik, GGRAD::OSPOSOBLJEN.index)),
                 {1, 1}};
    out << Query{Category::ComposedConsent,
                 QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                     .arg(name(T::GGPrivola, GGPRI::BROJPRI.index),
                          name(T::GGPrivola, GGPRI::PREZIMEIME.index), name(T::GGPrivola, GGPRI::DATUM.index),
                          pri.diskName, name(T::GGPrivola, GGPRI::STATUSPRI.index)),
                 {10}};
    out << Query{Category::UnsignedContract,
                 QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 IN (?, ?)")
                     .arg(name(T::GGUgovor, GGUGO::BROJUGO.index), name(T::GGUgovor, GGUGO::UGOSUBJEKT.index),
                          name(T::GGUgovor, GGUGO::DATUM.index), ugo.diskName,
                          name(T::GGUgovor, GGUGO::STATUSUGO.index)),
                 {10, 20}};
    return out;
}

// A query that failed: on a damaged file its categories are left out and the rest is read;
// any other failure fails the whole overview. False.
bool failedRead(DataContext& context, const store::Query& q, const QList<Category>& categories, Overview& out)
{
    // Only a damaged file lets the overview continue, and then the context's last error is not set
    // here; the categories in `unreadable` are the sole trace. The result is false in both cases,
    // so a caller that must tell them apart looks at `out.failed`.
    const store::StoreError error = q.error();
    if (error.notDatabase()) {
        out.unreadable += categories;
        return false;
    }
    out.failed = true;
    context.setLastError(error);
    return false;
}

// The assessments' lines: of each process (an assessment without a process stands alone) its
// latest assessment counts for the obligation and the review; every pending consultation counts.
bool readAssessments(DataContext& context, qint32 today, Overview& out)
{
    // One query serves all three categories, so when it fails on a damaged file all three are
    // reported as unread.
    static const QList<Category> categories{Category::OpenAssessment, Category::Consultation,
                                            Category::AssessmentReview};
    const TableDef& t = tableDef(TableId::GGProcjena);
    QList<int> fields{GGPU::BROJPU.index,   GGPU::NAZIVPR.index,   GGPU::DATUM.index,   GGPU::BROJPR.index,
                      GGPU::STATUSPU.index, GGPU::AZOPDATUM.index, GGPU::AZOPODGOVOR.index, GGPU::REVIZIJA.index};
    // The screening boxes are read too, because needOf() below works out the obligation from the
    // record's boxes.
    for (const assessment::ScreeningItem& item : assessment::screeningItems())
        fields.append(item.field.index);
    QStringList columns;
    for (int f : fields)
        columns.append(t.fields.at(f).name);
    const std::unique_ptr<store::Query> q =
        context.connection()->prepare(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), t.diskName));
    if (!q->prepared())
        return failedRead(context, *q, categories, out);
    QMap<qint64, Record> latest; // by process; an assessment without a process by its own number
    QList<Line> consultations;
    while (q->step()) {
        Record r(TableId::GGProcjena);
        // Column i of the result is fields[i]. The record carries only these fields, so a rule
        // that needs another one must have it added to `fields` first.
        for (int i = 0; i < fields.size(); ++i) {
            if (t.fields.at(fields.at(i)).isText())
                r.setText(fields.at(i), q->text(i));
            else
                r.setNumber(fields.at(i), q->int64(i));
        }
        // An assessment without a process gets a negative key from its own number, 7 becoming -8,
        // so it can neither meet a process number nor push out another such assessment.
        const qint64 process = r.get(GGPU::BROJPR) ? qint64(r.get(GGPU::BROJPR)) : -qint64(r.get(GGPU::BROJPU)) - 1;
        const auto known = latest.constFind(process);
        // The latest is the one with the highest number, not the latest date, and the rows may
        // come in any order.
        if (known == latest.constEnd() || known->get(GGPU::BROJPU) < r.get(GGPU::BROJPU))
            latest.insert(process, r);
        // Tested on each row, before it is known which assessment is the latest: a consultation
        // still pending on an older one is kept.
        const qint32 due = assessment::consultationDue(r.get(GGPU::AZOPDATUM), r.get(GGPU::AZOPODGOVOR));
        if (deadlines::isDueSoon(due, today))
            consultations.append(Line{Category::Consultation, r.get(GGPU::BROJPU), lineName(r.get(GGPU::NAZIVPR)),
                                      r.get(GGPU::AZOPDATUM), due, 0, false});
    }
    // Checked before anything is added to `out`, so a read that breaks off halfway leaves no
    // partial lines behind.
    if (q->failed())
        return failedRead(context, *q, categories, out);
    q->reset();
    QList<Line> open;
    QList<Line> reviews;
    for (const Record& r : latest) {
        const Line line{Category::OpenAssessment, r.get(GGPU::BROJPU), lineName(r.get(GGPU::NAZIVPR)),
                        r.get(GGPU::DATUM), 0, 0, false};
        // An open assessment has no deadline: its due stays 0 and it is ordered by number.
        if (assessment::needOf(r) == assessment::Need::Obligatory && !assessment::isFinished(r.get(GGPU::STATUSPU)))
            open.append(line);
        // Independent of the test above: one assessment can give both an open line and a review
        // line.
        if (deadlines::isDueSoon(r.get(GGPU::REVIZIJA), today)) {
            Line review = line;
            review.category = Category::AssessmentReview;
            review.due = r.get(GGPU::REVIZIJA);
            reviews.append(review);
        }
    }
    // The three lists go out in the order of allCategories(); days left and overdue are filled in
    // here for all of them at once.
    for (QList<Line>* lines : {&open, &consultations, &reviews}) {
        for (Line& l : *lines) {
            l.daysLeft = l.due ? deadlines::daysLeft(l.due, today) : 0;
            l.overdue = deadlines::isOverdue(l.due, today);
        }
        sortByUrgency(*lines);
        for (const Line& l : *lines)
            out.overdue += l.overdue ? 1 : 0;
        out.lines += *lines;
    }
    return true;
}

} // namespace

// The order here is the overview's, and readProblem() names only categories found in this list, so
// a new category has to be added here as well as to the switches below.
const QList<Category>& allCategories()
{
    static const QList<Category> all{Category::Request,          Category::Incident,       Category::UntrainedEmployee,
                                     Category::ComposedConsent,  Category::UnsignedContract, Category::OpenAssessment,
                                     Category::Consultation,     Category::AssessmentReview};
    return all;
}

QString categoryText(Category category)
{
    switch (category) {
    case Category::Request:
        return QStringLiteral("Zahtjevi ispitanika: rok za odgovor");
    case Category::Incident:
        return QStringLiteral("Incidenti: prijava AZOP-u");
    case Category::UntrainedEmployee:
        return QStringLiteral("Zaposlenici bez GDPR obuke");
    case Category::ComposedConsent:
        return QStringLiteral("Privole samo sastavljene");
    case Category::UnsignedContract:
        return QStringLiteral("Ugovori još nepotpisani");
    case Category::OpenAssessment:
        return QStringLiteral("Procjene učinka: obvezne, nisu dovršene");
    case Category::Consultation:
        return QStringLiteral("Procjene učinka: odgovor AZOP-a na prethodno savjetovanje");
    case Category::AssessmentReview:
        return QStringLiteral("Procjene učinka: revizija");
    }
    return {};
}

TableId categoryTable(Category category)
{
    switch (category) {
    case Category::Request:
        return TableId::GGZahtjev;
    case Category::Incident:
        return TableId::GGIncident;
    case Category::UntrainedEmployee:
        return TableId::GGRadnik;
    case Category::ComposedConsent:
        return TableId::GGPrivola;
    case Category::UnsignedContract:
        return TableId::GGUgovor;
    case Category::OpenAssessment:
    case Category::Consultation:
    case Category::AssessmentReview:
        return TableId::GGProcjena;
    }
    return TableId::GGZahtjev;
}

Overview read(DataContext& context, qint32 today)
{
    Overview out;
    // Connects only when the context is not connected yet, and a connection that fails ends the
    // read with no lines.
    if (!context.isConnected() && !ok(context.connect(tableDef(TableId::GGZahtjev).label))) {
        out.failed = true;
        return out;
    }
    for (const Query& query : queries(today)) {
        const std::unique_ptr<store::Query> q = context.connection()->prepare(query.sql);
        // A damaged table leaves its category out; any other failure ends the read.
        const auto failed = [&] {
            failedRead(context, *q, {query.category}, out);
            return out.failed;
        };
        if (!q->prepared()) {
            if (failed())
                return out;
            continue;
        }
        // Parameters and columns both count from 0.
        for (int i = 0; i < query.values.size(); ++i)
            q->bind(i, query.values.at(i));
        QList<Line> lines;
        // Lines collect in a local list and reach `out` only after the whole query has succeeded,
        // so a category is either complete or listed as unreadable.
        while (q->step()) {
            Line line;
            line.category = query.category;
            line.number = quint32(q->int64(0));
            line.name = lineName(q->text(1));
            line.date = qint32(q->int64(2));
            // Only the request query selects a fourth column, the status; the others must not read
            // it.
            if (query.category == Category::Request) {
                line.due = deadlines::requestDue(line.date, quint8(q->int64(3)));
                // This is the exact test behind the query's coarse date bound: requests whose
                // deadline is still further off are dropped here.
                if (!deadlines::isDueSoon(line.due, today))
                    continue;
            } else if (query.category == Category::Incident) {
                // The query keeps only incidents with PRIJAVAAZOP 1 and DATUMPRIJAVE 0, hence the
                // fixed 1 and 0. Unlike requests, incidents are listed however far off the
                // deadline is.
                line.due = deadlines::incidentReportDue(line.date, 1, 0);
            }
            line.daysLeft = line.due ? deadlines::daysLeft(line.due, today) : 0;
            line.overdue = deadlines::isOverdue(line.due, today);
            lines.append(std::move(line));
        }
        // The loop ends the same way at the last row and on an error, so the two are told apart
        // here.
        if (q->failed()) {
            if (failed())
                return out;
            continue;
        }
        q->reset();
        sortByUrgency(lines);
        for (const Line& l : lines)
            out.overdue += l.overdue ? 1 : 0;
        out.lines += lines;
    }
    // The result can be ignored: a failure has already been written to `out`.
    readAssessments(context, today, out);
    return out;
}

QString readProblem(DataContext& context, const Overview& overview)
{
    // A failed read comes first, since `out` may still hold lines and unreadable categories from
    // the queries before the failure. The text is built from lastError(), so ask while the context
    // still holds this read's error.
    if (overview.failed)
        return QStringLiteral("Pregled obveza se ne može pročitati: %1")
            .arg(errorTextOf(context.lastError().args(tableDef(TableId::GGZahtjev).label)));
    if (overview.unreadable.isEmpty())
        return {};
    QStringList parts;
    // Going through allCategories() rather than `unreadable` gives the names in the overview's
    // order, each once.
    for (Category c : allCategories())
        if (overview.unreadable.contains(c))
            parts.append(categoryText(c));
    // Both values go into one arg() call, so a path that itself contains "%2" is left as it is.
    return QStringLiteral("Pregled obveza nije potpun: datoteka %1 je oštećena.|Ne mogu se pročitati: %2.")
        .arg(QDir::toNativeSeparators(context.databaseFile()), parts.join(QStringLiteral("; ")));
}

} // namespace kalvion::obligations

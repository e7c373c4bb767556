/*
 * Exports the registers as CSV or JSON files, one per table, plus a joined file of collections
 * with their processes and latest impact assessments. exportRegisters() picks the tables and hands
 * one reused Sink to exportTable() and exportActivities(). These take their columns from
 * columnsOf(), turn each stored field into a JSON value with exportValue(), and pass whole rows to
 * the sink, which alone knows the file format. The first failing file stops the ones after it, but
 * what was exported before it is still logged.
 */
#include "register_export.h"

#include "../activity/activity_acts.h"
#include "../activity/activity_log.h"
#include "../records/context.h"
#include "../values/dates.h"
#include "../dictionary/dictionary.h"
#include "../rules/impact_assessment.h"
#include "../rules/process_links.h"
#include "../files/private_files.h"
#include "csv_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QSet>
#include <memory>

namespace kalvion::exporting {

namespace {

// Never leaves the store, not even as a hash.
bool secret(TableId table, int field)
{
    // columnsOf() asks this for each field before making a column, so the field is absent from
    // headers and rows in both formats.
    return table == TableId::GGRadnik && field == GGRAD::SIFRA.index;
}

// The second trim removes the space left before the colon: "Broj zbirke :" loses the colon, then
// the space, giving "Broj zbirke". A field with neither label nor prompt falls back to its name.
QString headerOf(const TableDef& table, int field)
{
    const FieldDef& f = table.fields[field];
    QString h = f.listLabel.isEmpty() ? f.prompt.trimmed() : f.listLabel;
    if (h.endsWith(QLatin1Char(':')))
        h.chop(1);
    h = h.trimmed();
    return h.isEmpty() ? f.name : h;
}

// Where one register's rows go.
class Sink
{
public:
    virtual ~Sink() = default;
    // The order for each file is setTextColumns(), open(), row() for each record, then close(),
    // which is also called after a failed open() or row(). One sink serves several files in turn,
    // so open() has to start afresh.
    virtual bool open(const QString& path, const QStringList& headers) = 0;
    virtual bool row(const QList<QJsonValue>& values) = 0;
    virtual bool close() = 0;
    virtual QString error() const = 0;
    virtual bool leftoverRemoved() const = 0;
    // Which columns hold typed text (the others numbers, dates and the program's own texts).
    virtual void setTextColumns(const QList<bool>&) {}
};

class CsvSink final : public Sink
{
public:
    bool open(const QString& path, const QStringList& headers) override
    {
        return m_file.open(path) && m_file.writeRow(headers);
    }
    // Flags match the values by position. row() reads them with value(i), which gives false past
    // the end, so columns appended after the flagged ones are written unguarded.
    void setTextColumns(const QList<bool>& text) override { m_text = text; }
    bool row(const QList<QJsonValue>& values) override
    {
        QStringList fields;
        fields.reserve(values.size());
        for (int i = 0; i < values.size(); ++i) {
            const QString t = exportText(values[i]);
            fields.append(m_text.value(i) ? guardedText(t) : t);
        }
        return m_file.writeRow(fields);
    }
    bool close() override { return m_file.close(); }
    QString error() const override { return m_file.error(); }
    bool leftoverRemoved() const override { return m_file.leftoverRemoved(); }

private:
    CsvFile m_file;
    QList<bool> m_text;
};

// One array of objects, each object's members in the register's column order.
class JsonSink final : public Sink
{
public:
    bool open(const QString& path, const QStringList& headers) override
    {
        // Replacing the writer and resetting m_keys and m_first drops the previous file's state.
        // The keys are encoded once here because each object repeats them.
        m_writer = std::make_unique<PrivateFileWriter>(path);
        m_keys.clear();
        for (const QString& h : headers)
            m_keys.append(encode(QJsonValue(h)));
        m_first = true;
        m_ok = m_writer->open() && put("[");
        if (!m_ok)
            m_error = m_writer->error();
        return m_ok;
    }
    bool row(const QList<QJsonValue>& values) override
    {
        // The separator goes before an object, not after it, so the last one has no trailing comma
        // and no row needs to know whether another follows.
        QByteArray object = m_first ? "\n  {" : ",\n  {";
        m_first = false;
        for (int i = 0; i < values.size(); ++i) {
            if (i > 0)
                object += ", ";
            // Keys are taken by position, so a row must not hold more values than open() was given
            // headers.
            object += m_keys[i] + ": " + encode(values[i]);
        }
        return put(object + '}');
    }
    bool close() override
    {
        if (!m_writer)
            return false;
        // With no rows the file reads "[]"; otherwise the bracket closes on its own line. If an
        // earlier write failed, nothing more is written and the temporary file is discarded.
        if (!m_ok || !put(m_first ? "]\n" : "\n]\n")) {
            m_error = m_writer->writeFailure();
            m_writer->discard();
            return false;
        }
        m_ok = m_writer->commit() || m_writer->committed();
        if (!m_ok)
            m_error = m_writer->error();
        return m_ok;
    }
    QString error() const override { return m_error; }
    bool leftoverRemoved() const override { return m_writer && m_writer->leftoverRemoved(); }

private:
    // A QJsonDocument holds only an array or an object, so a single value is wrapped in an array
    // and the brackets are cut off again: ["Da"] yields "Da" with its quotes and escapes intact.
    static QByteArray encode(const QJsonValue& v)
    {
        const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return a.mid(1, a.size() - 2);
    }
    bool put(const QByteArray& bytes)
    {
        // Once m_ok is false the write is skipped, so nothing is appended after a gap.
        m_ok = m_ok && m_writer->device()->write(bytes) == bytes.size();
        return m_ok;
    }

    std::unique_ptr<PrivateFileWriter> m_writer;
    bool m_ok = true;
    QString m_error;
    QList<QByteArray> m_keys;
    bool m_first = true;
};

std::unique_ptr<Sink> makeSink(Format format)
{
    if (format == Format::Json)
        return std::make_unique<JsonSink>();
    return std::make_unique<CsvSink>();
}

QStringList headersOf(const QList<Column>& columns)
{
    QStringList h;
    for (const Column& c : columns)
        h.append(c.header);
    return h;
}

// Gives one flag per column in the same order; the sink relies on that order alone.
QList<bool> textColumnsOf(const QList<Column>& columns)
{
    QList<bool> text;
    for (const Column& c : columns)
        text.append(tableDef(c.table).fields[c.field].isText());
    return text;
}

QString unreadable(const QString& label)
{
    return QStringLiteral("Tablica %1 se ne može pročitati.").arg(label);
}

// Every record of one table, in its first key's order.
bool exportTable(DataContext& context, const TableDef& table, Sink& sink, const QString& path,
                 QString& problem)
{
    // The table is opened before the sink, so a table that can't be opened leaves no new file
    // behind.
    const QList<Column> columns = columnsOf(table);
    TableManager& t = context.table(table.id);
    if (!ok(t.open())) {
        problem = unreadable(table.label);
        return false;
    }
    sink.setTextColumns(textColumnsOf(columns));
    bool written = sink.open(path, headersOf(columns));
    t.setPositionToStart(KeyRef{table.id, 0});
    Outcome read = Outcome::Done;
    // The loop ends in one of two ways: the sink fails and `read` stays Done, or next() returns
    // something else. NotFound is the normal end of the table.
    while (written && (read = t.next()) == Outcome::Done) {
        QList<QJsonValue> values;
        for (const Column& c : columns)
            values.append(exportValue(t.record(), c.field));
        written = sink.row(values);
    }
    t.close();
    // close() stands first so that it runs even after a failed row; with the operands swapped, &&
    // would skip it.
    written = sink.close() && written;
    if (!written)
        problem = QStringLiteral("Datoteka %1 se ne može zapisati: %2.")
                      .arg(QDir::toNativeSeparators(path), sink.error());
    else if (read != Outcome::NotFound)
        problem = unreadable(table.label);
    // Success is judged by the message alone, so `problem` must be empty on entry. The caller
    // ensures this by stopping at the first failure.
    return problem.isEmpty();
}

// Reads every record of a table into `each`.
bool readAll(DataContext& context, TableId id, const std::function<void(const Record&)>& each)
{
    // True only when the walk ended with NotFound. Any other outcome means the records already
    // passed to `each` may be incomplete, so callers must check the result.
    TableManager& t = context.table(id);
    if (!ok(t.open()))
        return false;
    t.setPositionToStart(KeyRef{id, 0});
    Outcome read = Outcome::Done;
    while ((read = t.next()) == Outcome::Done)
        each(t.record());
    t.close();
    return read == Outcome::NotFound;
}

// The record of processing activities: one row per collection and process tied to it (through
// a risk or a consent that names both); a collection without a process has one row of its own.
bool exportActivities(DataContext& context, Sink& sink, const QString& path, QString& problem)
{
    const TableDef& collections = tableDef(TableId::GGZbirka);
    const TableDef& processes = tableDef(TableId::GGProces);
    QStringList taken;
    // The shared `taken` list makes headers unique across both tables: a process column whose
    // header a collection column already uses gets its qualified field name added.
    QList<Column> columns = columnsOf(collections, &taken);
    const QList<Column> processColumns = columnsOf(processes, &taken);
    columns.append(processColumns);

    // Each process's impact assessment: the latest (highest number) of the process.
    const QStringList assessmentHeaders{QStringLiteral("Procjena učinka: obvezna"),
                                        QStringLiteral("Procjena učinka: dovršena"),
                                        QStringLiteral("Procjena učinka: datum")};

    QMap<quint32, QSet<quint32>> tied; // collection -> processes
    QMultiMap<quint32, Record> processByNumber;
    QMap<quint32, Record> assessmentOf; // process -> its latest assessment
    // Records that yield no pair are skipped. The set merges repeats, so a risk and a consent
    // naming the same collection and process produce one row, not two.
    const auto tie = [&](const Record& r) {
        if (const auto link = links::collectionAndProcess(r))
            tied[link->first].insert(link->second);
    };
    // These lookups are filled before the sink opens, so a failed read here creates no file.
    const bool read =
        readAll(context, TableId::GGRizik, tie) && readAll(context, TableId::GGPrivola, tie) &&
        readAll(context, TableId::GGProces,
                [&](const Record& r) { processByNumber.insert(r.get(GGPR::BROJPR), r); }) &&
        readAll(context, TableId::GGProcjena, [&](const Record& r) {
            // Keeps the highest BROJPU whatever the reading order: assessments 4, 9 and 7 of one
            // process leave 9.
            const quint32 process = r.get(GGPU::BROJPR);
            const auto known = assessmentOf.constFind(process);
            if (known == assessmentOf.constEnd() || known->get(GGPU::BROJPU) < r.get(GGPU::BROJPU))
                assessmentOf.insert(process, r);
        });
    if (!read) {
        problem = unreadable(QStringLiteral("GGRizik, GGPrivola, GGProces ili GGProcjena"));
        return false;
    }
    // The assessment's three columns are the program's own words and dates, never user text.
    sink.setTextColumns(textColumnsOf(columns));
    bool written = sink.open(path, headersOf(columns) + assessmentHeaders);
    // Stands in for a missing process. The loop below recognises it by rowId() 0 and writes nulls
    // in the process columns.
    const Record noProcess(TableId::GGProces);
    const bool collectionsRead = readAll(context, TableId::GGZbirka, [&](const Record& c) {
        QList<Record> its;
        QList<quint32> numbers = tied.value(c.get(GGZB::BROJZB)).values();
        // A QSet has no dependable order; sorting makes rows follow ascending process numbers. A
        // collection tied to 9 and 2 lists 2 first.
        std::sort(numbers.begin(), numbers.end());
        for (quint32 n : numbers) {
            // Several processes may share a number, and each gets a row. QMultiMap returns the
            // most recently inserted first, hence the reversal.
            QList<Record> same = processByNumber.values(n);
            std::reverse(same.begin(), same.end()); // in the order they were read
            its.append(same);
        }
        // This also covers a collection whose tied numbers match no process record, so no
        // collection drops out of the file.
        if (its.isEmpty())
            its.append(noProcess);
        for (const Record& p : its) {
            QList<QJsonValue> values;
            for (const Column& col : columns) {
                // `columns` mixes both tables' fields, so the column's own table decides which
                // record its index applies to.
                const bool own = col.table == TableId::GGZbirka;
                values.append(own ? exportValue(c, col.field)
                                  : (p.rowId() == 0 ? QJsonValue() : exportValue(p, col.field)));
            }
            const auto a = p.rowId() == 0 ? assessmentOf.constEnd() : assessmentOf.constFind(p.get(GGPR::BROJPR));
            if (a == assessmentOf.constEnd()) {
                // Three nulls keep the row as long as the headers, which end with the three
                // assessment columns.
                values << QJsonValue() << QJsonValue() << QJsonValue();
            } else {
                const bool obligatory = assessment::needOf(*a) == assessment::Need::Obligatory;
                const bool finished = assessment::isFinished(a->get(GGPU::STATUSPU));
                values << QJsonValue(obligatory ? QStringLiteral("Da") : QStringLiteral("Ne"))
                       << QJsonValue(finished ? QStringLiteral("Da") : QStringLiteral("Ne"))
                       << exportValue(*a, GGPU::DATUM.index);
            }
            // readAll() can't be stopped from its callback, so after a failed write the remaining
            // collections are still read but no longer written.
            written = written && sink.row(values);
        }
    });
    written = sink.close() && written;
    if (!written)
        problem = QStringLiteral("Datoteka %1 se ne može zapisati: %2.")
                      .arg(QDir::toNativeSeparators(path), sink.error());
    else if (!collectionsRead)
        problem = unreadable(collections.label);
    return problem.isEmpty();
}

} // namespace

// Checkboxes are recognised by their wording: a one-byte field whose prompt ends in a question
// mark. Changing such a prompt changes how its values are exported.
bool isCheckBox(const FieldDef& f)
{
    return f.type == FieldType::UInt8 && f.prompt.trimmed().endsWith(QLatin1Char('?'));
}

// Pass the same `taken` for tables that share one file; without it headers are unique only within
// this table. Columns follow field order, and each keeps its original field index even when a
// field before it is left out.
QList<Column> columnsOf(const TableDef& table, QStringList* taken)
{
    QStringList own;
    QStringList& used = taken ? *taken : own;
    QList<Column> columns;
    for (int i = 0; i < table.fields.size(); ++i) {
        if (secret(table.id, i))
            continue;
        QString header = headerOf(table, i);
        if (used.contains(header))
            header += QStringLiteral(" (%1)").arg(table.qualifiedField(i));
        used.append(header);
        columns.append({header, table.id, i});
    }
    return columns;
}

// The checks run from specific to general: text, date or time, value list, checkbox, plain number.
// A zero date or time means none and becomes null, not a formatted day or midnight.
QJsonValue exportValue(const Record& record, int field)
{
    const TableDef& table = record.table();
    const FieldDef& f = table.fields[field];
    if (f.isText())
        return record.text(field);
    const qint64 n = record.number(field);
    switch (f.type) {
    case FieldType::Date:
        return n == 0 ? QJsonValue() : QJsonValue(dates::formatDate(qint32(n)));
    case FieldType::Time:
        return n == 0 ? QJsonValue()
                      : QJsonValue(dates::toTime(qint32(n)).toString(QStringLiteral("HH:mm:ss")));
    default:
        break;
    }
    // List texts carry a leading space, so " Sastavljena" is exported as "Sastavljena". A code
    // outside the list falls through and appears as its number.
    if (const auto list = table.valueLists.constFind(field);
        list != table.valueLists.constEnd() && list->contains(n))
        return list->textOf(n).trimmed();
    // Only 1 and 2 have words; any other stored value, such as 0, is exported as a number and
    // stays visible.
    if (isCheckBox(f) && (n == 1 || n == 2))
        return n == 1 ? QStringLiteral("Da") : QStringLiteral("Ne");
    // JSON numbers are doubles here, which hold every 32-bit integer exactly.
    return double(n);
}

QString exportText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    // Going through qint64 prints all digits: 4000000000 stays so, where formatting the double
    // directly would give "4e+09". Null becomes an empty cell.
    if (value.isDouble())
        return QString::number(qint64(value.toDouble()));
    return {};
}

QStringList registerNames()
{
    QStringList names;
    for (const TableDef* t : allTables())
        names.append(t->label);
    names.append(QString::fromLatin1(ActivitiesName));
    return names;
}

// An empty `only` exports every table and the joined file. A table's label or disk name, in any
// case, selects that table alone, and ActivitiesName selects just the joined file. An unknown name
// returns before the folder is touched.
ExportResult exportRegisters(DataContext& context, Format format, const QString& folder, const QString& only)
{
    ExportResult r;
    const TableDef* single = nullptr;
    const bool activitiesOnly = only.compare(QLatin1String(ActivitiesName), Qt::CaseInsensitive) == 0;
    if (!only.isEmpty() && !activitiesOnly) {
        for (const TableDef* t : allTables())
            if (only.compare(t->label, Qt::CaseInsensitive) == 0 ||
                only.compare(t->diskName, Qt::CaseInsensitive) == 0)
                single = t;
        if (!single) {
            r.problem = QStringLiteral("Nema registra \"%1\"; registri su: %2.")
                            .arg(only, registerNames().join(QStringLiteral(", ")));
            return r;
        }
    }
    QString error;
    if (!ensurePrivateFolder(folder, &error)) {
        r.problem =
            QStringLiteral("Mapa %1 se ne može napraviti: %2.").arg(QDir::toNativeSeparators(folder), error);
        return r;
    }
    const QDir dir(folder);
    const QString suffix = format == Format::Json ? QStringLiteral(".json") : QStringLiteral(".csv");
    std::unique_ptr<Sink> sink = makeSink(format);
    QStringList leftovers;
    QStringList exported; // the registers' names, for the log
    // The export call is passed as the `written` argument, so it has finished before this body
    // questions the sink. Leftovers are noted even for a file that failed.
    const auto done = [&](const QString& path, const QString& name, bool written) {
        if (sink->leftoverRemoved())
            leftovers.append(QFileInfo(path).fileName() + QStringLiteral(".nepotpuna"));
        if (written) {
            r.files.append(path);
            exported.append(name);
        }
        return written;
    };
    bool written = true;
    for (const TableDef* t : allTables()) {
        // A failure makes the loop pass over the remaining tables, so r.problem keeps the message
        // of the first one.
        if (!written || activitiesOnly || (single && single != t))
            continue;
        const QString path = dir.absoluteFilePath(t->label + suffix);
        written = done(path, activity::registerName(t->id), exportTable(context, *t, *sink, path, r.problem));
    }
    // For ActivitiesName the loop above skipped every table and `written` is still true, so this
    // is the only file made.
    if (written && !single) {
        const QString path = dir.absoluteFilePath(QString::fromLatin1(ActivitiesFile) + suffix);
        written = done(path, QStringLiteral("Evidencija obrade"),
                       exportActivities(context, *sink, path, r.problem));
    }
    if (!leftovers.isEmpty())
        r.notes.append(QStringLiteral("Uklonjeni su ostaci prekinutog izvoza: %1.")
                           .arg(leftovers.join(QStringLiteral(", "))));
    // Whatever left the store is logged, also when a later file could not be written.
    if (!exported.isEmpty() &&
        !activity::recordExport(context,
                                format == Format::Json ? QStringLiteral("JSON") : QStringLiteral("CSV"),
                                exported, dir.absolutePath())) {
        // A failed log entry makes the whole export fail, though the files stay on disk and in
        // r.files. Its message is added after an earlier problem, not put in its place.
        const QString why = QStringLiteral("Izvoz se ne može upisati u dnevnik aktivnosti: %1.")
                                .arg(context.lastError().text);
        r.problem = r.problem.isEmpty() ? why : r.problem + QLatin1Char(' ') + why;
        written = false;
    }
    r.ok = written;
    return r;
}

} // namespace kalvion::exporting

/*
 * Imports one file or a folder of register files as a whole or not at all. The files are first
 * read into memory; one Importer then orders them so that parents go first, opens the tables, and
 * inside a single transaction matches the columns and checks and stores the rows. The first bad
 * row ends the storing but not the checking, so one run can report the problems of many rows. The
 * transaction is committed only when no error was collected and the run is not a dry one;
 * otherwise it is rolled back.
 */
#include "register_import.h"

#include "../activity/activity_log.h"
#include "../dictionary/dictionary.h"
#include "../records/context.h"
#include "../records/table_manager.h"
#include "../values/plural.h"
#include "cell_value.h"
#include "import_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace kalvion::importing {

namespace {

// Keeps what the data layer says about a row instead of showing it.
class Collected final : public MessageService
{
public:
    // A question is answered No, so nothing that needs a person's consent is agreed to during an
    // import. Bars in the message become blanks, which makes one line of it for the report.
    Answer show(const ShownMessage& message) override
    {
        QString text = message.text;
        text.replace(QLatin1Char('|'), QLatin1Char(' '));
        m_texts.append(text.simplified());
        return message.category == MessageCategory::Question ? Answer::No : Answer::Ok;
    }
    // Emptied on reading, so that the words about one row do not turn up in the error of the next.
    QString take()
    {
        const QString all = m_texts.join(QLatin1Char(' '));
        m_texts.clear();
        return all;
    }

private:
    QStringList m_texts;
};

// One file to import: its register and its rows.
struct Planned
{
    QString name; // the file's name, as the report names it
    TableId table;
    TableFile data;
    QList<int> fields; // per column of the file: the field, or -1 for a column left out
};

// One import from start to end, meant for a single run(): the errors, the numbers seen and the
// storing flag gather across all files and are not reset. It works through a data context of its
// own at the caller's location, so that the data layer's messages land in m_collected and can be
// tied to a row.
class Importer
{
public:
    Importer(DataContext& context, const ImportOptions& options)
        : m_context(m_collected, context.location()), m_options(options)
    {}

    ImportResult run(QList<Planned> files);
    static bool read(const QString& path, const ImportOptions& options, Planned& planned, QString& problem);

private:
    // A call here also keeps the import from being committed, since run() commits only with an
    // empty error list. Row 0 and an empty column are left out of the line; with both given it
    // reads like: Zbirke.csv, redak 5, "Broj": 12a nije broj.
    void error(const Planned& p, int row, const QString& column, const QString& text)
    {
        QString line = p.name;
        if (row > 0)
            line += QStringLiteral(", redak %1").arg(row);
        if (!column.isEmpty())
            line += QStringLiteral(", \"%1\"").arg(column);
        m_result.errors.append(line + QStringLiteral(": ") + text);
    }
    bool mapColumns(Planned& p);
    void importRows(Planned& p);
    bool numberTaken(TableManager& t, const Numbering& n, qint64 number, const Planned* same = nullptr,
                     bool* identical = nullptr);
    bool storedAlready(TableManager& t, const Planned& p, bool& identical);
    bool parentExists(TableId parent, int parentField, qint64 number);
    bool store(TableManager& t, const Planned& p, int row, bool organisation);

    // Must stay declared before m_context, which is constructed with it: members are built in the
    // order of declaration and destroyed in reverse.
    Collected m_collected;
    DataContext m_context;
    ImportOptions m_options;
    ImportResult m_result;
    // Besides finding repeats, this stands in for the tables while rows are only checked: a parent
    // from an earlier file is found here even when it was not stored, and new numbers are chosen
    // above the ones held here.
    QHash<TableId, QSet<qint64>> m_imported; // numbers given in this import, per register
    bool m_storing = true;                   // false after the first bad row: only checking on
};

bool Importer::read(const QString& path, const ImportOptions& options, Planned& planned, QString& problem)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile()) {
        problem = QStringLiteral("nije datoteka");
        return false;
    }
    if (info.size() > MaxFileBytes) {
        problem = QStringLiteral("datoteka je veća od %1 MB").arg(MaxFileBytes / (1024 * 1024));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return false;
    }
    // One byte more than allowed is asked for, so a file that grew after the size check above is
    // still noticed and not silently cut off.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes) {
        problem = QStringLiteral("datoteka je veća od %1 MB").arg(MaxFileBytes / (1024 * 1024));
        return false;
    }
    planned.data = options.format == exporting::Format::Json ? readJson(bytes) : readCsv(bytes, options.encoding);
    problem = planned.data.problem;
    return problem.isEmpty();
}

// Fills p.fields with exactly one entry per header, in the file's order, because importRows() uses
// the same index for the cells of a row; a column that cannot be used gets -1. An unknown column
// is a note or an error by the ignoreUnknown option. A repeated one is always an error, as two
// cells would compete for one field.
bool Importer::mapColumns(Planned& p)
{
    const TableDef& t = tableDef(p.table);
    QHash<QString, int> byHeader;
    for (const exporting::Column& c : exporting::columnsOf(t))
        byHeader.insert(foldedText(c.header), c.field);
    bool good = true;
    QSet<int> seen;
    for (const QString& h : p.data.header) {
        const int field = byHeader.value(foldedText(h), -1);
        if (field < 0) {
            if (m_options.ignoreUnknown) {
                m_result.notes.append(QStringLiteral("%1: stupac \"%2\" nije stupac registra %3 i izostavljen je.")
                                          .arg(p.name, h, t.label));
            } else {
                error(p, 1, h, QStringLiteral("nepoznat stupac (registar %1 ga nema)").arg(t.label));
                good = false;
            }
            p.fields.append(-1);
        } else if (seen.contains(field)) {
            error(p, 1, h, QStringLiteral("stupac se ponavlja"));
            good = false;
            p.fields.append(-1);
        } else {
            seen.insert(field);
            p.fields.append(field);
        }
    }
    return good;
}

// Whether `number` is stored; with `same`, also whether the stored record holds every value the
// file gives (user names and passwords aside), so that a record imported before is not doubled.
bool Importer::numberTaken(TableManager& t, const Numbering& n, qint64 number, const Planned* same,
                           bool* identical)
{
    // The table's record buffer holds the row being imported, and the lookup uses the same buffer.
    // The row is therefore put aside here and put back below whatever the outcome; without that
    // the caller would go on with the stored record.
    const Record keep = t.record();
    t.record().setNumber(numberField(n), number);
    const Outcome found = t.fetch(n.key);
    if (found == Outcome::Done && same && identical) {
        *identical = true;
        // importRows() blanks the user name and password, so they would differ from those of a
        // stored employee who has them. Fields without a column in the file do not count either: a
        // stored record that holds more than the file gives can still be identical.
        for (int field : same->fields)
            if (field >= 0 && !(t.id() == TableId::GGRadnik &&
                                (field == GGRAD::KORISNIK.index || field == GGRAD::SIFRA.index)))
                *identical = *identical && t.record().value(field) == keep.value(field);
    }
    t.record() = keep;
    return found == Outcome::Done;
}

bool Importer::storedAlready(TableManager& t, const Planned& p, bool& identical)
{
    const Record keep = t.record();
    // The first key is looked up with the values the row has put in the buffer, so its cells must
    // have been set before this call.
    const Outcome found = t.fetch(KeyRef{t.id(), 0});
    identical = found == Outcome::Done;
    if (identical)
        for (int field : p.fields)
            if (field >= 0)
                identical = identical && t.record().value(field) == keep.value(field);
    t.record() = keep;
    return found == Outcome::Done;
}

bool Importer::parentExists(TableId parent, int parentField, qint64 number)
{
    // A number from an earlier row counts even when that row was refused for another reason or
    // never stored, so one bad parent does not bring an error for each of its children. Otherwise
    // the table is asked, but only when the link points at the register's own number field.
    if (m_imported.value(parent).contains(number))
        return true;
    TableManager& t = m_context.table(parent);
    const std::optional<Numbering> n = numberingOf(parent);
    if (!n || numberField(*n) != parentField)
        return false;
    return numberTaken(t, *n, number);
}

bool Importer::store(TableManager& t, const Planned& p, int row, bool organisation)
{
    // Storing stops only together with an error, and an error means a rollback, so further writes
    // would be wasted.
    if (!m_storing)
        return true;
    Outcome stored = Outcome::Refused;
    if (organisation) {
        // The one organisation record (the first run's) is completed from the file.
        const Record incoming = t.record();
        // next() brings the stored record into the buffer, hence the copy above. Only the columns
        // the file gives are then laid over it: a file with a single column changes that field and
        // leaves the rest as stored. Without a stored record the row is inserted whole.
        t.setPositionToStart(KeyRef{t.id(), 0});
        if (t.next() == Outcome::Done) {
            for (int i = 0; i < p.fields.size(); ++i)
                if (p.fields[i] >= 0 && p.data.rows[0].given.value(i, true))
                    t.record().setValue(p.fields[i], incoming.value(p.fields[i]));
            stored = t.change();
        } else {
            t.record() = incoming;
            stored = t.insert();
        }
    } else {
        stored = t.insert();
    }
    if (stored == Outcome::Done)
        return true;
    const QString why = m_collected.take();
    error(p, row, {}, why.isEmpty() ? QStringLiteral("zapis se ne može spremiti") : why);
    m_storing = false;
    return false;
}

// Takes each row through the same steps: set the cells, validate the fields, check the number or
// key, check the links, then store. A failed step marks the row bad, but later checks mostly still
// run, to tell as much as possible at once. Rows without a number are put aside and stored after
// the others.
void Importer::importRows(Planned& p)
{
    const TableDef& def = tableDef(p.table);
    TableManager& t = m_context.table(p.table);
    const std::optional<Numbering> numbering = numberingOf(p.table);
    const int numberAt = numbering ? numberField(*numbering) : -1;
    const bool organisation = p.table == TableId::GGPoduzece;
    if (organisation && p.data.rows.size() > 1)
        error(p, p.data.rows[1].number, {},
              QStringLiteral("organizacija ima jedan zapis, a datoteka ih ima %1").arg(p.data.rows.size()));

    if (p.table == TableId::GGRadnik && !p.data.rows.isEmpty())
        m_result.notes.append(QStringLiteral("%1: zaposlenici dolaze bez korisničkih imena i lozinki; "
                                             "daje ih administrator u obrascu zaposlenika.")
                                  .arg(p.name));
    QList<Record> unnumbered;
    QList<int> unnumberedRows;
    for (const TableRow& row : std::as_const(p.data.rows)) {
        t.prime();
        Record& r = t.record();
        bool good = true;
        // A register without a number field starts as if the number were given, so its rows are
        // never put aside for numbering.
        bool numberGiven = numberAt < 0;
        QSet<int> bad;
        for (int i = 0; i < p.fields.size(); ++i) {
            const int field = p.fields[i];
            if (field < 0)
                continue;
            const QString cell = row.cells.value(i);
            if (!row.given.value(i, true) && !cell.isEmpty())
                continue;
            // A cell of blanks counts as no number: setCell() makes it 0, and the row waits for a
            // free number instead of being refused as number 0.
            if (field == numberAt)
                numberGiven = !cell.trimmed().isEmpty();
            const QString problem = setCell(r, field, cell, p.data.guarded);
            if (!problem.isEmpty()) {
                error(p, row.number, p.data.header[i], problem);
                // Fields noted here are skipped by the later checks, so one wrong cell gives one
                // error and the value that stayed in the field is not judged.
                bad.insert(field);
                good = false;
            }
        }
        if (p.table == TableId::GGRadnik) {
            // User names and passwords are given by an administrator in the form.
            r.set(GGRAD::KORISNIK, QString());
            r.set(GGRAD::SIFRA, QString());
        }
        // Errors use the header as the file writes it; a field without a column can fail
        // validation too, and then the dictionary's label names it.
        const auto columnOf = [&](int field) {
            const qsizetype at = p.fields.indexOf(field);
            return at >= 0 ? p.data.header[at] : def.fields[field].label();
        };
        // Runs over all fields of the register and not only the file's columns, so that rules on
        // fields the file leaves out are applied too. A missing number is passed over because it
        // is assigned only after the last row.
        for (int field = 0; field < def.fields.size(); ++field) {
            if (bad.contains(field) || (field == numberAt && !numberGiven))
                continue;
            if (!t.validateField(field, Report::Yes)) {
                error(p, row.number, columnOf(field), m_collected.take());
                good = false;
            }
        }
        if (numberAt >= 0 && numberGiven && !bad.contains(numberAt)) {
            const qint64 number = r.number(numberAt);
            // A process number may come more than once in an import: for a second row with number
            // 7 the table is not asked, since it could find the row stored a moment ago. In the
            // other numbered registers the second 7 is an error.
            const bool repeated = m_imported[p.table].contains(number);
            if (number == 0) {
                error(p, row.number, columnOf(numberAt), QStringLiteral("broj 0 nije broj zapisa"));
                good = false;
            } else if (repeated && p.table != TableId::GGProces) {
                error(p, row.number, columnOf(numberAt),
                      QStringLiteral("broj %1 ponavlja se u uvozu").arg(number));
                good = false;
            } else if (bool identical = false; !repeated && numberTaken(t, *numbering, number, &p, &identical)) {
                // Remembered before the row is left, so that later records may link to this
                // number. An identical record only yields a note and is not stored again.
                m_imported[p.table].insert(number);
                if (identical) {
                    m_result.notes.append(QStringLiteral("%1, redak %2: isti zapis broj %3 već je spremljen i ostaje kakav jest.")
                                              .arg(p.name)
                                              .arg(row.number)
                                              .arg(number));
                    continue;
                }
                error(p, row.number, columnOf(numberAt),
                      QStringLiteral("broj %1 već postoji (uvoz dodaje samo nove zapise)").arg(number));
                good = false;
            }
            // Done for a bad row too, so that its children are not also reported as having no
            // parent.
            m_imported[p.table].insert(number);
        }
        // Looked up only while the row is good, because a refused cell would leave the key or the
        // compared values incomplete.
        if (numberAt < 0 && !organisation && good && def.keys.first().unique) {
            // A register without a number of its own (an assessment's risks): the same key
            // stored with the same values is left as it is; with other values it is refused.
            bool identical = false;
            if (storedAlready(t, p, identical)) {
                if (identical) {
                    m_result.notes.append(QStringLiteral("%1, redak %2: isti zapis već je spremljen i ostaje kakav jest.")
                                              .arg(p.name)
                                              .arg(row.number));
                    continue;
                }
                error(p, row.number, {},
                      QStringLiteral("zapis %1 već postoji (uvoz dodaje samo nove zapise)").arg(def.keys.first().description));
                good = false;
            }
        }
        for (const RelationDef& rel : relations()) {
            if (rel.child != p.table || !checkedLink(rel) || bad.contains(rel.childField))
                continue;
            // A link of 0 names no record and passes without a lookup.
            const qint64 number = r.number(rel.childField);
            if (number != 0 && !parentExists(rel.parent, rel.parentField, number)) {
                error(p, row.number, columnOf(rel.childField),
                      QStringLiteral("broj %1 ne postoji u registru \"%2\" ni ranije u uvozu")
                          .arg(number)
                          .arg(activity::registerName(rel.parent)));
                good = false;
            }
        }
        if (!good) {
            m_storing = false;
            continue;
        }
        if (!numberGiven) {
            // Appending copies the record; r itself refers to the buffer that the next row fills
            // anew.
            unnumbered.append(r);
            unnumberedRows.append(row.number);
            continue;
        }
        store(t, p, row.number, organisation);
    }
    // Rows without a number come last, so that the numbers they take are above every number
    // the file gives.
    for (qsizetype i = 0; i < unnumbered.size(); ++i) {
        t.record() = unnumbered[i];
        // Say the table's highest number is 12 and this import holds 13 and 20: next starts at 13
        // and ends at 21, in whatever order the set is walked. The set matters while rows are only
        // checked, as the table then lacks the file's numbers. Numbers at or above the ceiling are
        // passed over.
        quint32 next = t.highestBelow(numbering->key, numbering->ceiling) + 1;
        for (qint64 taken : m_imported.value(p.table))
            if (taken >= next && taken < numbering->ceiling)
                next = quint32(taken + 1);
        // The ceiling itself is not given out: with a ceiling of 250 the last number a row can get
        // here is 249.
        if (next >= numbering->ceiling) {
            error(p, unnumberedRows[i], def.fields[numberAt].label(),
                  QStringLiteral("nema slobodnog broja ispod %1").arg(numbering->ceiling));
            m_storing = false;
            continue;
        }
        t.record().setNumber(numberAt, next);
        m_imported[p.table].insert(next);
        store(t, p, unnumberedRows[i], false);
    }
}

// Needs at least one file, as the first one names the register when the transaction cannot begin.
// The list is taken by value because it is sorted and its column maps are filled in; the stable
// sort keeps the given order among registers of equal depth.
ImportResult Importer::run(QList<Planned> files)
{
    // Parents before the records that name them.
    std::stable_sort(files.begin(), files.end(),
                     [](const Planned& a, const Planned& b) { return depthOf(a.table) < depthOf(b.table); });
    QList<TableId> opened;
    for (const Planned& p : std::as_const(files)) {
        // Two files may belong to the same register, one named by its label and one by its disk
        // name; it is opened once and so closed once.
        if (opened.contains(p.table))
            continue;
        if (!ok(m_context.table(p.table).open())) {
            m_result.errors.append(QStringLiteral("Registar %1 se ne može otvoriti: %2")
                                       .arg(tableDef(p.table).label, m_collected.take()));
            for (TableId id : std::as_const(opened))
                m_context.table(id).close();
            return m_result;
        }
        opened.append(p.table);
    }
    // These are opened even when no file brings them, because parentExists() looks up linked
    // numbers in them.
    for (TableId parent : {TableId::GGZbirka, TableId::GGProces, TableId::GGRizik, TableId::GGProcjena})
        if (!opened.contains(parent) && ok(m_context.table(parent).open()))
            opened.append(parent);
    {
        // The inner block ends the transaction's life before the tables are closed below.
        Transaction transaction(m_context);
        if (!transaction.begun()) {
            transaction.report(tableDef(files.first().table).label);
            m_result.errors.append(QStringLiteral("Uvoz nije moguć: %1").arg(m_collected.take()));
        } else {
            for (Planned& p : files) {
                if (!mapColumns(p))
                    m_storing = false; // the rows are still checked, so that every cell is told
                importRows(p);
                // The count is of the rows read, so it takes in those found identical and left as
                // they were.
                m_result.files.append(ImportedFile{p.name, p.table, int(p.data.rows.size())});
            }
            // A dry run has gone through the real inserts by now, so it meets the refusals of the
            // data layer as a true import does; it only skips the log and the commit.
            if (m_result.errors.isEmpty() && !m_options.dryRun) {
                // The log entries are written before the commit and in the same transaction, so
                // they are kept or lost together with the records. If one cannot be written, the
                // rest are skipped and the import is not committed.
                bool logged = true;
                for (const ImportedFile& f : std::as_const(m_result.files))
                    logged = logged &&
                             activity::write(m_context, activity::Kind::Insert, 0,
                                             QStringLiteral("Uvoz iz datoteke %1: %2, %3")
                                                 .arg(f.file, activity::registerName(f.table),
                                                      plural::records(f.rows)));
                if (!logged || !transaction.commit()) {
                    const QString why = m_collected.take();
                    m_result.errors.append(QStringLiteral("Uvoz nije spremljen: %1")
                                               .arg(why.isEmpty() ? m_context.lastError().text : why));
                } else {
                    m_result.stored = true;
                }
            }
            // Reached by a dry run, by collected errors and by a failed log entry or commit alike.
            if (!m_result.stored)
                transaction.rollback();
        }
    }
    for (TableId id : std::as_const(opened))
        m_context.table(id).close();
    // A dry run without errors ends with ok true and stored false.
    m_result.ok = m_result.errors.isEmpty();
    if (m_result.ok && m_result.stored)
        m_context.touch();
    return m_result;
}

// Only explains why a file was passed over: callers ask it after registerOfFile() has found no
// register. The reason is set only when the result is true.
bool knownLeftOut(const QString& baseName, QString& why)
{
    if (baseName.compare(tableDef(TableId::GGLog).label, Qt::CaseInsensitive) == 0 ||
        baseName.compare(tableDef(TableId::GGLog).diskName, Qt::CaseInsensitive) == 0) {
        why = QStringLiteral("dnevnik aktivnosti se nikad ne uvozi");
        return true;
    }
    if (baseName.compare(QLatin1String(exporting::ActivitiesFile), Qt::CaseInsensitive) == 0) {
        why = QStringLiteral("evidencija obrade nastaje iz zbirki i procesa, uvoze se oni");
        return true;
    }
    return false;
}

} // namespace

int ImportResult::rows() const
{
    int n = 0;
    for (const ImportedFile& f : files)
        n += f.rows;
    return n;
}

std::optional<TableId> registerOfFile(const QString& fileName)
{
    // Only the last suffix is dropped: "a.b.csv" gives "a.b", which must then match a label or
    // disk name in full.
    const QString base = QFileInfo(fileName).completeBaseName();
    for (const TableDef* t : allTables())
        if (t->id != TableId::GGLog && (base.compare(t->label, Qt::CaseInsensitive) == 0 ||
                                        base.compare(t->diskName, Qt::CaseInsensitive) == 0))
            return t->id;
    return std::nullopt;
}

ImportResult importFile(DataContext& context, const QString& path, TableId table, const ImportOptions& options)
{
    ImportResult result;
    Planned p{QFileInfo(path).fileName(), table, {}, {}};
    QString problem;
    // Refused here as well as in importPath(), because a caller can name the register directly.
    if (table == TableId::GGLog) {
        result.errors.append(QStringLiteral("%1: dnevnik aktivnosti se nikad ne uvozi").arg(p.name));
        return result;
    }
    if (!Importer::read(path, options, p, problem)) {
        result.errors.append(QStringLiteral("%1: %2").arg(p.name, problem));
        return result;
    }
    Importer importer(context, options);
    return importer.run({p});
}

ImportResult importPath(DataContext& context, const QString& path, const ImportOptions& options)
{
    ImportResult result;
    std::optional<TableId> only;
    if (!options.only.isEmpty()) {
        for (const TableDef* t : allTables())
            if (options.only.compare(t->label, Qt::CaseInsensitive) == 0 ||
                options.only.compare(t->diskName, Qt::CaseInsensitive) == 0)
                only = t->id;
        if (!only || *only == TableId::GGLog) {
            QStringList names;
            for (const TableDef* t : allTables())
                if (t->id != TableId::GGLog)
                    names.append(t->label);
            result.errors.append(QStringLiteral("Nema registra \"%1\" za uvoz; registri su: %2.")
                                     .arg(options.only, names.join(QStringLiteral(", "))));
            return result;
        }
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        result.errors.append(QStringLiteral("%1 ne postoji.").arg(QDir::toNativeSeparators(path)));
        return result;
    }
    if (info.isFile()) {
        // A chosen register goes before the file's name, so a file of any name can be imported
        // with it.
        const std::optional<TableId> table = only ? only : registerOfFile(info.fileName());
        if (!table) {
            QString why;
            result.errors.append(
                knownLeftOut(info.completeBaseName(), why)
                    ? QStringLiteral("%1: %2.").arg(info.fileName(), why)
                    : QStringLiteral("%1: iz imena datoteke ne vidi se registar; zadajte ga s --register.")
                          .arg(info.fileName()));
            return result;
        }
        return importFile(context, path, *table, options);
    }
    const QString suffix = options.format == exporting::Format::Json ? QStringLiteral("json") : QStringLiteral("csv");
    QList<Planned> files;
    // Ordering by name settles which file goes first among registers of equal depth. Subfolders
    // are not entered.
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (e.suffix().compare(suffix, Qt::CaseInsensitive) != 0)
            continue;
        QString why;
        const std::optional<TableId> table = registerOfFile(e.fileName());
        if (!table) {
            result.notes.append(QStringLiteral("%1 je izostavljena: %2.")
                                    .arg(e.fileName(), knownLeftOut(e.completeBaseName(), why)
                                                           ? why
                                                           : QStringLiteral("ime ne imenuje registar")));
            continue;
        }
        // In a folder the choice only narrows the list: a file must still carry the register's
        // name to be taken.
        if (only && *table != *only)
            continue;
        Planned p{e.fileName(), *table, {}, {}};
        QString problem;
        if (!Importer::read(e.absoluteFilePath(), options, p, problem))
            result.errors.append(QStringLiteral("%1: %2").arg(p.name, problem));
        else
            files.append(p);
    }
    // The whole folder is read before anything is written, so one unreadable file stops the
    // import, and all unreadable ones are reported together.
    if (!result.errors.isEmpty())
        return result;
    if (files.isEmpty()) {
        result.errors.append(QStringLiteral("U mapi %1 nema datoteka registara (.%2).")
                                 .arg(QDir::toNativeSeparators(path), suffix));
        return result;
    }
    Importer importer(context, options);
    ImportResult r = importer.run(files);
    r.notes = result.notes + r.notes;
    return r;
}

} // namespace kalvion::importing

// The data layer against raw SQLite on the same file in the same run: inserts, fetch by key,
// ordered reads, the highest number below a ceiling, positioning at a name prefix and the cascade
// of a busy employee's number. Each "…/kalvion" benchmark has a "…/raw" twin doing the same work
// with the sqlite3 C API (an insert's twin writes the same activity-log record); the table at the
// end gives the ratios beside the goals. The memory benchmarks measure
// the heap an ordered read needs for two sizes of the same table.
//
// The data is generated once per run (100,000 consents; 10,000 records entered by one employee),
// which takes a minute or so.
#include "generator.h"
#include "support/bench_support.h"

#include "data/program/globals.h"
#include "data/records/context.h"
#include "data/store/collation.h"
#include "data/values/dates.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kalvion;
using bench::PrintedMessages;
using bench::Stmt;

namespace {

// One database file with a data context and a raw connection on it.
struct Database
{
    // Path of the file that both connections below work on.
    QString file;
    // Declared before the context that is constructed with it, so it is destroyed after that
    // context.
    PrintedMessages messages;
    std::unique_ptr<DataContext> context;
    // Stays null until open() gets as far as the raw connection; the destructor tests it for that
    // reason.
    sqlite3* raw = nullptr;

    // Fills the file through the data context first and only then opens the raw connection, which
    // therefore finds the tables and rows already in place. Returns false as soon as the fill, the
    // open or the collation registration fails.
    bool open(const QString& path, const bench::Scale& scale)
    {
        file = path;
        // SQLite creates a missing file but not a missing directory, so the parent path has to
        // exist before the context opens the file.
        QDir().mkpath(QFileInfo(path).absolutePath());
        context = std::make_unique<DataContext>(messages, store::Location::embedded(path));
        QElapsedTimer timer;
        timer.start();
        if (!bench::Generator(*context).fill(scale))
            return false;
        std::fprintf(stderr, "generated %s in %.1f s\n", qPrintable(path), timer.elapsed() / 1000.0);
        // Without SQLITE_OPEN_CREATE a missing file is an error here instead of a new empty
        // database. On failure SQLite normally still hands back a handle, which the destructor
        // then closes.
        if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return false;
        // Two connections share the file, so the raw one waits up to 10 seconds for a lock before
        // it gives up with SQLITE_BUSY.
        sqlite3_busy_timeout(raw, 10000);
        // A collation belongs to one connection. The raw statements that name KV_HR_CI would not
        // prepare on this connection without it.
        return store::registerCollation(raw);
    }
    ~Database()
    {
        // The context goes first, while the raw connection is still open; resetting it explicitly
        // keeps that order whatever the order of the members.
        context.reset();
        if (raw)
            sqlite3_close(raw);
    }
};

QTemporaryDir* g_dir = nullptr;
// Points at an object in main(), set before the benchmarks run and valid until main() returns.
Database* g_big = nullptr;
Database* g_small = nullptr;

// ---------------------------------------------------------------------------------------------
// A row decoded the way a C program would keep it (statements: bench::Stmt).

struct RawRow
{
    // Holds every column that is not text, in column order, so a position here is not the column's
    // index in the SELECT once a text column precedes it.
    std::vector<long long> numbers;
    std::vector<std::string> texts;
};

// Copies the current row out of the statement. The copies are needed because SQLite's column
// pointers die at the next step or reset, and they also charge the raw side for keeping a row.
RawRow decode(sqlite3_stmt* s)
{
    RawRow row;
    const int n = sqlite3_column_count(s);
    for (int i = 0; i < n; ++i) {
        // The type is asked before any value is read, since reading a value can convert it.
        // Whatever is not text is read as an integer, so a NULL ends up in numbers as 0.
        if (sqlite3_column_type(s, i) == SQLITE_TEXT)
            row.texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                   sqlite3_column_bytes(s, i));
        else
            row.numbers.push_back(sqlite3_column_int64(s, i));
    }
    return row;
}

// Builds the column list from the table definition: the two system columns, then each field in
// definition order. The raw reads therefore follow a change to the definition by themselves.
std::string selectList(TableId t)
{
    std::string s = "KV_ID, KV_REV";
    for (const FieldDef& f : tableDef(t).fields)
        s += ", " + f.name.toStdString();
    return s;
}

// A failure is only printed; the caller carries on and gets no result to test.
void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
    // SQLite allocates the message, so it is released with sqlite3_free, which accepts the null
    // left by a successful call.
    sqlite3_free(error);
}

// Returns count numbers from 1 to max, repeats possible. The fixed seed gives both twins of a
// benchmark the same keys in the same order.
std::vector<quint32> randomNumbers(int count, quint32 max)
{
    std::mt19937 random(42);
    std::vector<quint32> out;
    // The remainder runs from 0 to max - 1 and the 1 shifts it: with max 100000, a remainder of 0
    // gives 1 and 99999 gives 100000.
    for (int i = 0; i < count; ++i)
        out.push_back(1 + random() % max);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Inserts

quint32 g_nextRequest = 1000000;

// Sets the same values that insertRaw() binds by hand; a change here has to be made there too, or
// the twins no longer write the same row. The fields left out here are bound there as empty text
// or 0.
void fillRequest(Record& r, quint32 number)
{
    r.set(GGZAH::BROJZAH, number);
    r.set(GGZAH::DATUM, 80000);
    r.set(GGZAH::UPISAO, 3);
    r.set(GGZAH::VRSTA, 20);
    r.set(GGZAH::PODNOSITELJ, "Horvat Ivana");
    r.set(GGZAH::PREBIVALISTE, "Ilica 12, Zagreb");
    r.set(GGZAH::SVRHA, "Ispravak adrese stanovanja u evidenciji kupaca.");
    r.set(GGZAH::STATUSZAH, 10);
}

// One iteration is one whole transaction, commit included, so the reported time covers
// perTransaction records: 1 or 1000 as registered in main().
void insertKalvion(benchmark::State& state, int perTransaction)
{
    TableManager& t = g_big->context->table(TableId::GGZahtjev);
    for (auto _ : state) {
        Transaction tx(*g_big->context);
        for (int i = 0; i < perTransaction; ++i) {
            // The table has a single current record that is reused, so it is prepared afresh
            // before each fill.
            t.prime();
            fillRequest(t.record(), ++g_nextRequest);
            if (t.insert() != Outcome::Done)
                state.SkipWithError("insert failed");
        }
        tx.commit();
    }
    // Counts records, not transactions, which makes the rates of the 1 and 1000 variants
    // comparable.
    state.SetItemsProcessed(state.iterations() * perTransaction);
}

// The raw twin writes what the program writes for each insert: the request, then its activity-log
// record numbered after the last one and chained to it (SHA-256 of the last chain value and the
// record's fields), the local time read once per transaction.
void insertRaw(benchmark::State& state, int perTransaction)
{
    sqlite3* db = g_big->raw;
    std::string sql = "INSERT INTO GGZAHTJE (KV_REV";
    std::string values = "1";
    // Adds one placeholder per field, so parameter 1 is the first field of the definition. The
    // numbered binds below depend on that order: adding, removing or moving a field means
    // renumbering them, and a parameter left unbound would be written as NULL.
    for (const FieldDef& f : tableDef(TableId::GGZahtjev).fields) {
        sql += ", " + f.name.toStdString();
        values += ", ?";
    }
    sql += ") VALUES (" + values + ")";
    // The statements are prepared once, outside the timed loop, and reused by reset and rebind.
    Stmt insert(db, sql.c_str());
    // On the file the log's number is its row id.
    Stmt last(db, "SELECT BROJLOG, KV_CHAIN FROM GGLOG ORDER BY KV_ID DESC LIMIT 1");
    // Parameter ?1 appears twice, so one bind fills both the row id and the log number, and nine
    // columns need only eight binds.
    Stmt log(db, "INSERT INTO GGLOG (KV_ID, BROJLOG, DATUM, SAT, SRADNIK, OPIS, VK, BROJDOK, KV_CHAIN) "
                 "VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    const QByteArray description = QByteArrayLiteral("Zahtjevi: upisan novi zapis");
    for (auto _ : state) {
        // Takes the write lock at the start, so no other writer can add a log record between
        // reading the last one and inserting its successor.
        exec(db, "BEGIN IMMEDIATE");
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 day = dates::fromDate(now.date());
        const qint64 time = dates::fromTime(now.time());
        for (int i = 0; i < perTransaction; ++i) {
            const quint32 number = ++g_nextRequest;
            sqlite3_bind_int64(insert.s, 1, number);
            sqlite3_bind_int64(insert.s, 2, 80000);
            sqlite3_bind_int64(insert.s, 3, 3);
            sqlite3_bind_int64(insert.s, 4, 20);
            sqlite3_bind_text(insert.s, 5, "Horvat Ivana", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert.s, 6, "Ilica 12, Zagreb", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert.s, 7, "", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert.s, 8, "Ispravak adrese stanovanja u evidenciji kupaca.", -1,
                              SQLITE_STATIC);
            sqlite3_bind_text(insert.s, 9, "", -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert.s, 10, 10);
            sqlite3_bind_text(insert.s, 11, "", -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert.s, 12, 0);
            sqlite3_bind_text(insert.s, 13, "", -1, SQLITE_STATIC);
            if (sqlite3_step(insert.s) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            // A statement has to be reset before it can be bound again; SQLite refuses binds on
            // one that has been stepped and not reset.
            sqlite3_reset(insert.s);

            // With an empty log these defaults stand: the first record gets number 1 and its hash
            // starts from an empty chain value.
            qint64 highest = 0;
            QByteArray previous;
            if (sqlite3_step(last.s) == SQLITE_ROW) {
                highest = sqlite3_column_int64(last.s, 0);
                // A deep copy, because the column's text is gone after the reset below.
                previous = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(last.s, 1)),
                                      sqlite3_column_bytes(last.s, 1));
            }
            sqlite3_reset(last.s);
            // The 0x1f separator keeps neighbouring values apart: without it 12 followed by 3 and
            // 1 followed by 23 would hash alike. The values and their order are those bound to the
            // log statement below.
            const QByteArray fields = QByteArray::number(highest + 1) + '\x1f' + QByteArray::number(day) + '\x1f' +
                                      QByteArray::number(time) + '\x1f' + QByteArray::number(AKTIVNIKORISNIK.load()) +
                                      '\x1f' + description + '\x1f' + QByteArray::number(1) + '\x1f' +
                                      QByteArray::number(number);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(previous);
            // A different separator, 0x1e, marks the end of the previous chain value and the start
            // of this record's fields.
            hash.addData(QByteArrayView("\x1e", 1));
            hash.addData(fields);
            // 32 hash bytes become 64 hexadecimal characters, and this text is what the next
            // record reads back as its previous value.
            const QByteArray chain = hash.result().toHex();
            sqlite3_bind_int64(log.s, 1, highest + 1);
            sqlite3_bind_int64(log.s, 2, day);
            sqlite3_bind_int64(log.s, 3, time);
            sqlite3_bind_int64(log.s, 4, AKTIVNIKORISNIK.load());
            // The description outlives the loop, so SQLite may use its buffer without a copy.
            sqlite3_bind_text(log.s, 5, description.constData(), int(description.size()), SQLITE_STATIC);
            sqlite3_bind_int64(log.s, 6, 1);
            sqlite3_bind_int64(log.s, 7, number);
            // The chain lives only for this pass, so SQLite is told to take its own copy; the
            // binding outlasts the step and the reset.
            sqlite3_bind_text(log.s, 8, chain.constData(), int(chain.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(log.s) != SQLITE_DONE)
                state.SkipWithError("log record failed");
            sqlite3_reset(log.s);
        }
        exec(db, "COMMIT");
    }
    // Counts requests only; the log record written with each one is part of its cost, not a second
    // item.
    state.SetItemsProcessed(state.iterations() * perTransaction);
}

// ---------------------------------------------------------------------------------------------
// Fetch by key

void fetchKalvion(benchmark::State& state)
{
    TableManager& t = g_big->context->table(TableId::GGPrivola);
    // Drawn before the loop, so generating keys is not timed. The index wraps around after 4096
    // keys.
    const auto numbers = randomNumbers(4096, 100000);
    std::size_t i = 0;
    for (auto _ : state) {
        // The key travels in the table's record: the field is set first, then fetch() looks the
        // row up by it.
        t.record().set(GGPRI::BROJPRI, numbers[i++ % numbers.size()]);
        if (t.fetch(GGPRI::KBROJPRI) != Outcome::Done)
            state.SkipWithError("not found");
        // Keeps the compiler from dropping work whose result is never used.
        benchmark::DoNotOptimize(t.record());
    }
    state.SetItemsProcessed(state.iterations());
}

void fetchRaw(benchmark::State& state)
{
    // The order and the limit make the choice definite: if several rows shared a number, the one
    // with the lowest KV_ID would be taken.
    const std::string sql = "SELECT " + selectList(TableId::GGPrivola) +
                            " FROM GGPRIVOL WHERE BROJPRI = ? ORDER BY BROJPRI, KV_ID LIMIT 1";
    Stmt fetch(g_big->raw, sql.c_str());
    const auto numbers = randomNumbers(4096, 100000);
    std::size_t i = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(fetch.s, 1, numbers[i++ % numbers.size()]);
        if (sqlite3_step(fetch.s) != SQLITE_ROW)
            state.SkipWithError("not found");
        RawRow row = decode(fetch.s);
        benchmark::DoNotOptimize(row);
        // Ends the read and makes the statement ready for the next key.
        sqlite3_reset(fetch.s);
    }
    state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------------------------------------
// Ordered reads of the 100,000 consents

void orderedNextKalvion(benchmark::State& state)
{
    TableManager& t = g_big->context->table(TableId::GGPrivola);
    qint64 rows = 0;
    for (auto _ : state) {
        // Each iteration starts over from the first row; without this the second would find the
        // cursor at the end and read nothing.
        t.setPositionToStart(GGPRI::KBROJPRI);
        // Any outcome other than Done ends the read, and only the rows counted so far reach the
        // rate.
        while (t.next() == Outcome::Done) {
            benchmark::DoNotOptimize(t.record());
            ++rows;
        }
    }
    state.SetItemsProcessed(rows);
}

// The order text goes into the SQL as it is, so it comes from the registrations in main(). The
// order by name spells out the collation KV_HR_CI there.
void orderedRaw(benchmark::State& state, const char* order)
{
    const std::string sql = "SELECT " + selectList(TableId::GGPrivola) + " FROM GGPRIVOL ORDER BY " + order;
    Stmt read(g_big->raw, sql.c_str());
    qint64 rows = 0;
    for (auto _ : state) {
        while (sqlite3_step(read.s) == SQLITE_ROW) {
            RawRow row = decode(read.s);
            benchmark::DoNotOptimize(row);
            ++rows;
        }
        // Rewinds the query, so the next iteration executes it again from the first row.
        sqlite3_reset(read.s);
    }
    state.SetItemsProcessed(rows);
}

void orderedPagesKalvion(benchmark::State& state)
{
    TableManager& t = g_big->context->table(TableId::GGPrivola);
    qint64 rows = 0;
    for (auto _ : state) {
        // Stops at the first empty page, not at a short one: 100,000 rows take 1000 full pages and
        // one more call that returns nothing.
        for (qint64 offset = 0;; offset += 100) {
            const QList<Record> page = t.readPage(GGPRI::KNAZIVBROJPRI, offset, 100);
            if (page.isEmpty())
                break;
            rows += page.size();
            benchmark::DoNotOptimize(page);
        }
    }
    state.SetItemsProcessed(rows);
}

// ---------------------------------------------------------------------------------------------
// Numbering

void highestKalvion(benchmark::State& state)
{
    TableManager& t = g_big->context->table(TableId::GGPrivola);
    TableManager& steps = g_big->context->table(TableId::GGKorak);
    const auto processes = randomNumbers(512, 1000);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.highestBelow(GGPRI::KBROJPRI, 99999));
        // The process number is put into the record first, since this lookup is for the highest
        // step within one process, as the raw twin's WHERE clause shows.
        steps.record().set(GGKO::BROJPR, processes[i++ % processes.size()]);
        benchmark::DoNotOptimize(steps.highestBelow(GGKO::KBROJPRRBR, 999));
    }
    // Each iteration does two lookups, one for a consent and one for a step.
    state.SetItemsProcessed(state.iterations() * 2);
}

void highestRaw(benchmark::State& state)
{
    // The ceiling is exclusive: with 99999 bound, 99998 is the largest number that can come back.
    // Descending order with a limit of one lets an index answer without reading the rest.
    Stmt consent(g_big->raw, "SELECT BROJPRI FROM GGPRIVOL WHERE BROJPRI < ? ORDER BY BROJPRI DESC LIMIT 1");
    Stmt step(g_big->raw, "SELECT RBR FROM GGKORAK WHERE BROJPR = ? AND RBR < ? ORDER BY RBR DESC LIMIT 1");
    const auto processes = randomNumbers(512, 1000);
    std::size_t i = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(consent.s, 1, 99999);
        if (sqlite3_step(consent.s) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(consent.s, 0));
        sqlite3_reset(consent.s);
        sqlite3_bind_int64(step.s, 1, processes[i++ % processes.size()]);
        sqlite3_bind_int64(step.s, 2, 999);
        // A process without steps below the ceiling simply yields no row, which is not treated as
        // an error.
        if (sqlite3_step(step.s) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(step.s, 0));
        sqlite3_reset(step.s);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

// ---------------------------------------------------------------------------------------------
// A locator: the row of the first consent at or after a typed name prefix, and the window there.

const QStringList& prefixes()
{
    static const QStringList p{"Privola za m", "Suglasnost",   "Čuvanje ž",   "snimanje",
                               "Obrada zd",    "Privola za f", "Privola za p"};
    return p;
}

void locateKalvion(benchmark::State& state)
{
    TableManager& t = g_big->context->table(TableId::GGPrivola);
    int i = 0;
    for (auto _ : state) {
        t.prime();
        t.record().set(GGPRI::NAZIV, prefixes().at(i++ % prefixes().size()));
        // The count of rows ahead of the key is also the offset of the first row at or after it:
        // with 250 rows before, the window starts at offset 250, the 251st row.
        const qint64 row = t.rowsBefore(GGPRI::KNAZIVBROJPRI);
        const QList<Record> page = t.readPage(GGPRI::KNAZIVBROJPRI, row, 30);
        // A full window is required, so a prefix must have at least 30 rows at or after it in name
        // order.
        if (page.size() != 30)
            state.SkipWithError("short window");
        benchmark::DoNotOptimize(page);
    }
    state.SetItemsProcessed(state.iterations());
}

void locateRaw(benchmark::State& state)
{
    // Row values compare from left to right: the name decides, and the number only between equal
    // names. Number 0 puts the probe ahead of positive numbers under the same name.
    Stmt count(g_big->raw, "SELECT COUNT(*) FROM GGPRIVOL WHERE (NAZIV, BROJPRI) < (? COLLATE KV_HR_CI, ?)");
    // Finds the window by the key itself, not by the offset just counted. KV_ID joins the
    // comparison and the order so that rows with equal name and number keep a fixed sequence.
    const std::string sql = "SELECT " + selectList(TableId::GGPrivola) +
                            " FROM GGPRIVOL WHERE (NAZIV, BROJPRI, KV_ID) >= (? COLLATE KV_HR_CI, ?, 0)"
                            " ORDER BY NAZIV COLLATE KV_HR_CI, BROJPRI, KV_ID LIMIT 30";
    Stmt window(g_big->raw, sql.c_str());
    // Converted to UTF-8 once, before timing. The strings stay alive for the whole function, which
    // the SQLITE_STATIC binds below rely on.
    std::vector<std::string> probes;
    for (const QString& p : prefixes())
        probes.push_back(p.toStdString());
    int i = 0;
    for (auto _ : state) {
        const std::string& probe = probes[i++ % probes.size()];
        sqlite3_bind_text(count.s, 1, probe.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(count.s, 2, 0);
        sqlite3_step(count.s);
        benchmark::DoNotOptimize(sqlite3_column_int64(count.s, 0));
        sqlite3_reset(count.s);
        sqlite3_bind_text(window.s, 1, probe.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(window.s, 2, 0);
        std::vector<RawRow> rows;
        while (sqlite3_step(window.s) == SQLITE_ROW)
            rows.push_back(decode(window.s));
        if (rows.size() != 30)
            state.SkipWithError("short window");
        benchmark::DoNotOptimize(rows);
        sqlite3_reset(window.s);
    }
    state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------------------------------------
// The cascade of the busy employee's number into the 10,000 records they entered

quint32 g_busyNumber = bench::BusyEmployee;

void cascadeKalvion(benchmark::State& state)
{
    bench::renumberBusyEmployee(state, g_big->context->table(TableId::GGRadnik), g_busyNumber);
}

void cascadeRaw(benchmark::State& state)
{
    sqlite3* db = g_big->raw;
    // The six tables whose UPISAO column holds the employee's number; a table missing here would
    // keep the old number.
    static const char* children[] = {"GGINCIDE", "GGUGOVOR", "GGRIZIK", "GGZAHTJE", "GGPRIVOL", "GGPROCES"};
    std::vector<std::unique_ptr<Stmt>> updates;
    for (const char* child : children)
        updates.push_back(std::make_unique<Stmt>(
            db, (std::string("UPDATE ") + child + " SET UPISAO = ?, KV_REV = KV_REV + 1 WHERE UPISAO = ?")
                    .c_str()));
    Stmt parent(db, "UPDATE GGRADNIK SET SRADNIK = ?, KV_REV = KV_REV + 1 WHERE SRADNIK = ?");
    qint64 changed = 0;
    for (auto _ : state) {
        const quint32 from = g_busyNumber;
        const quint32 to = bench::otherNumber(from);
        // Children and parent change in one transaction, so another connection sees either the old
        // number everywhere or the new one.
        exec(db, "BEGIN IMMEDIATE");
        for (auto& u : updates) {
            sqlite3_bind_int64(u->s, 1, to);
            sqlite3_bind_int64(u->s, 2, from);
            sqlite3_step(u->s);
            // sqlite3_changes reports the latest completed UPDATE only, so it is read right after
            // each step and added up. The parent's row is updated later and not counted.
            changed += sqlite3_changes(db);
            sqlite3_reset(u->s);
        }
        sqlite3_bind_int64(parent.s, 1, to);
        sqlite3_bind_int64(parent.s, 2, from);
        sqlite3_step(parent.s);
        sqlite3_reset(parent.s);
        exec(db, "COMMIT");
        // Recorded only after the commit, so the next iteration searches for the number the rows
        // now carry.
        g_busyNumber = to;
    }
    // Rows changed per iteration, averaged, which shows whether the cascade reached as many
    // records as the benchmark's name says.
    state.counters["children"] = benchmark::Counter(double(changed) / double(state.iterations()));
}

// ---------------------------------------------------------------------------------------------
// Memory of an ordered read: the heap in use at its peak, above what was in use before it.

std::size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Reads the consents in name order, by pages or row by row, and reports the largest growth seen.
// Running it on both table sizes shows whether the memory grows with the number of rows. The
// database comes as a pointer to the global pointer, which is followed only when the benchmark
// runs.
void orderedReadMemory(benchmark::State& state, Database* const* db, bool pages)
{
    TableManager& t = (*db)->context->table(TableId::GGPrivola);
    double peak = 0;
    double sqlitePeak = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const sqlite3_int64 sqliteBefore = sqlite3_memory_used();
        // Lowers SQLite's own high-water mark to the present use; otherwise the peak of an earlier
        // benchmark would be reported here.
        sqlite3_memory_highwater(1);
        const std::size_t before = heapInUse();
        // Starting from the first reading keeps highest from falling below before, so the unsigned
        // subtraction further down cannot wrap.
        std::size_t highest = before;
        if (pages) {
            for (qint64 offset = 0;; offset += 100) {
                const QList<Record> page = t.readPage(GGPRI::KNAZIVBROJPRI, offset, 100);
                if (page.isEmpty())
                    break;
                rows += page.size();
                // Measured while the page is still alive, so its 100 records are included.
                highest = std::max(highest, heapInUse());
            }
        } else {
            t.setPositionToStart(GGPRI::KNAZIVBROJPRI);
            // Reading the heap statistics for every row would slow the loop, so one row in 64 is
            // sampled: rows 64, 128 and so on. A peak between two samples goes unseen.
            while (t.next() == Outcome::Done)
                if (++rows % 64 == 0)
                    highest = std::max(highest, heapInUse());
        }
        peak = std::max(peak, double(highest - before));
        // Passing 0 reads the mark without resetting it. SQLite tracks this peak itself, so it
        // does not depend on the sampling above.
        sqlitePeak = std::max(sqlitePeak, double(sqlite3_memory_highwater(0) - sqliteBefore));
    }
    state.counters["rows"] = benchmark::Counter(double(t.count()));
    state.counters["peak_heap_KiB"] = benchmark::Counter(peak / 1024.0);
    state.counters["sqlite_peak_KiB"] = benchmark::Counter(sqlitePeak / 1024.0);
    state.SetItemsProcessed(rows);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Takes the library's own options out of argc and argv before anything else runs.
    benchmark::Initialize(&argc, argv);

    // Declared before the databases and therefore destroyed after them: both files are closed
    // before the directory is removed, on the early return as well.
    QTemporaryDir dir;
    g_dir = &dir;
    Database big;
    Database small;
    bench::Scale bigScale;
    bench::Scale smallScale;
    // A tenth of the 100,000 consents and 10,000 busy records of the full scale, the second size
    // for the memory benchmarks.
    smallScale.consents = 10000;
    smallScale.busyRecords = 1000;
    if (!big.open(dir.filePath("big/kalvion.db"), bigScale) ||
        !small.open(dir.filePath("small/kalvion.db"), smallScale)) {
        std::fprintf(stderr, "could not generate the data\n");
        return 1;
    }
    // Set before any benchmark runs, since the functions above reach the databases only through
    // these pointers.
    g_big = &big;
    g_small = &small;

    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    // The part of the name before the last slash is common to both twins and is also the name
    // setGoal() uses below, so renaming a benchmark means changing all three places.
    benchmark::RegisterBenchmark("InsertOnePerTransaction/raw", insertRaw, 1)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("InsertOnePerTransaction/kalvion", insertKalvion, 1)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("Insert1000InOneTransaction/raw", insertRaw, 1000)->Unit(kMillisecond);
    benchmark::RegisterBenchmark("Insert1000InOneTransaction/kalvion", insertKalvion, 1000)
        ->Unit(kMillisecond);
    benchmark::RegisterBenchmark("FetchByKey/raw", fetchRaw)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("FetchByKey/kalvion", fetchKalvion)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("OrderedRead100kByNumber/raw", orderedRaw, "BROJPRI, KV_ID")
        ->Unit(kMillisecond);
    benchmark::RegisterBenchmark("OrderedRead100kByNumber/kalvion", orderedNextKalvion)->Unit(kMillisecond);
    benchmark::RegisterBenchmark("OrderedRead100kByName/raw", orderedRaw,
                                 "NAZIV COLLATE KV_HR_CI, BROJPRI, KV_ID")
        ->Unit(kMillisecond);
    benchmark::RegisterBenchmark("OrderedRead100kByName/kalvion", orderedPagesKalvion)->Unit(kMillisecond);
    benchmark::RegisterBenchmark("HighestBelow/raw", highestRaw)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("HighestBelow/kalvion", highestKalvion)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("LocateNamePrefix/raw", locateRaw)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("LocateNamePrefix/kalvion", locateKalvion)->Unit(kMicrosecond);
    // A fixed count in place of the library's own search, as each iteration rewrites thousands of
    // rows. Both twins do the same six.
    benchmark::RegisterBenchmark("Cascade10000Children/raw", cascadeRaw)->Unit(kMillisecond)->Iterations(6);
    benchmark::RegisterBenchmark("Cascade10000Children/kalvion", cascadeKalvion)
        ->Unit(kMillisecond)
        ->Iterations(6);
    // Passes the address of the global pointer, matching the double indirection in
    // orderedReadMemory().
    benchmark::RegisterBenchmark("OrderedReadMemory/next/10k", orderedReadMemory, &g_small, false)
        ->Unit(kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("OrderedReadMemory/next/100k", orderedReadMemory, &g_big, false)
        ->Unit(kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("OrderedReadMemory/pages/10k", orderedReadMemory, &g_small, true)
        ->Unit(kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("OrderedReadMemory/pages/100k", orderedReadMemory, &g_big, true)
        ->Unit(kMillisecond)
        ->Iterations(2);

    bench::RatioReporter reporter("raw sqlite");
    reporter.setGoal("Insert1000InOneTransaction", {1.3, 0});
    reporter.setGoal("OrderedRead100kByNumber", {1.3, 0});
    reporter.setGoal("OrderedRead100kByName", {1.3, 0});
    // Runs while both databases are still in scope; the benchmarks must not outlive them.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

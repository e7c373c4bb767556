// The data layer on the PostgreSQL server against raw libpq on the same server in the same run:
// fetch by key, the ordered read of 100,000 consents by name, the cascade of a busy employee's
// number into 10,000 records, 1,000 inserts in one transaction. Each "…/kalvion" benchmark has a
// "…/raw" twin doing the same statements with libpq; the table at the end gives the ratios.
// ConcurrentEdits: 8 clients, each on its own connection and thread, make 500 edits each of 20
// shared records; it prints the edits refused because another client had changed the record, and
// the lost updates (always 0).
//
// The server is the one KALVION_BAZA names (a database of its own, emptied), else a throw-away
// cluster started with scripts/pg-cluster.sh. The data is generated into a kalvion.db and moved
// with the transfer of kalvion-admin copy-to; that takes a minute or two.
#include "generator.h"
#include "support/bench_support.h"

#include "data/records/context.h"
#include "data/store/location.h"
#include "data/store/transfer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace kalvion;

namespace {

// Fills an embedded store with generated data, moves it into a schema of its own on the server,
// then times pairs of functions that do the same work through the data layer and through libpq.
// The benchmarks read g_context and g_raw without checks, so main() sets both, after the transfer,
// before it runs them. The twins work on the same tables and share g_nextRequest and g_busyNumber,
// so a run goes on from the state the previous one left. The reads are registered ahead of the
// cascade, the inserts and the concurrent edits, which change the data. The concurrent edits open
// further connections from g_connection.
class PrintedMessages : public MessageService
{
public:
    // Answers Ok at once, so that a message cannot hold up a run that has no user; the text goes
    // to stderr.
    Answer show(const ShownMessage& m) override
    {
        std::fprintf(stderr, "message %d: %s\n", m.number, m.text.toUtf8().constData());
        return Answer::Ok;
    }
};

// Counts the record-change refusals (Poruka7) and any other message.
class CountedMessages : public MessageService
{
public:
    // Called from the client threads of concurrentEdits(), which share one object; nothing is
    // printed here, only counted.
    Answer show(const ShownMessage& m) override
    {
        // Numbers 7 and 8 both go into the count that is reported as refused because another
        // client changed the record.
        if (m.number == 7 || m.number == 8)
            ++changed;
        else
            ++other;
        return Answer::Ok;
    }
    // Atomic because several client threads may add to the counts at the same moment.
    std::atomic<int> changed{0};
    std::atomic<int> other{0};
};

// The libpq connection string. main() appends the search_path to it before the first lasting
// connection is made, so whatever connects with it later works in this run's schema.
QString g_connection;
PrintedMessages g_messages;
// Points to a local of main(), set once the data is on the server and the tables are open; not
// owned here.
DataContext* g_context = nullptr;
// The one connection of the raw twins. Their prepared statements belong to its session and cannot
// be run on another connection.
PGconn* g_raw = nullptr;

// A row decoded the way a C program would keep it.
struct RawRow
{
    // Numbers and texts go to separate lists, so a value's index is its place among the columns of
    // its kind, not its column number.
    std::vector<long long> numbers;
    std::vector<std::string> texts;
};

// Copies one row out of the result, so the RawRow stays valid after PQclear(). A NULL cannot be
// told from an empty text here, and in a number column it becomes 0, because libpq hands out an
// empty string for it.
RawRow decode(const PGresult* r, int row)
{
    RawRow out;
    const int n = PQnfields(r);
    for (int i = 0; i < n; ++i) {
        // 20 is PostgreSQL's type OID for bigint. The results are asked for in text format, so the
        // number is parsed from decimal digits.
        if (PQftype(r, i) == 20)
            out.numbers.push_back(std::strtoll(PQgetvalue(r, row, i), nullptr, 10));
        else
            out.texts.emplace_back(PQgetvalue(r, row, i), size_t(PQgetlength(r, row, i)));
    }
    return out;
}

// Runs a statement whose rows, if it has some, are not wanted: both a finished command and a
// returned result set count as success. A null result from libpq counts as a failure.
bool exec(PGconn* c, const char* sql)
{
    PGresult* r = PQexec(c, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", sql, PQerrorMessage(c));
    PQclear(r);
    return ok;
}

// Prepares once per run: the benchmark library calls each benchmark more than once.
bool prepare(PGconn* c, const char* name, const std::string& sql, int params)
{
    // Lasts for the whole process and holds names only, so a name must stand for one statement
    // text on one connection.
    static std::set<std::string> done;
    // The server refuses to prepare a name twice in a session, so a name already in the set
    // returns before PQprepare().
    if (!done.insert(name).second)
        return true;
    // No parameter types are passed, so the server infers them from the statement; this is why the
    // key parameters are written as $1::bigint.
    PGresult* r = PQprepare(c, name, sql.c_str(), params, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        std::fprintf(stderr, "prepare %s: %s\n", name, PQerrorMessage(c));
    PQclear(r);
    return ok;
}

// Sends the values as text and returns a result the caller must free with PQclear(). An empty
// string arrives as an empty text, not as NULL.
PGresult* run(PGconn* c, const char* name, std::initializer_list<std::string> values)
{
    // Holds pointers into the caller's strings. These live until the call's full expression ends,
    // which is long enough because PQexecPrepared() waits for the answer.
    std::vector<const char*> v;
    for (const std::string& s : values)
        v.push_back(s.c_str());
    return PQexecPrepared(c, name, int(v.size()), v.data(), nullptr, nullptr, 0);
}

// Names the columns from the table definition, so the raw reads fetch the two KV_ columns and the
// defined fields, and follow a change of the definition.
std::string selectList(TableId table)
{
    std::string s = "KV_ID, KV_REV";
    for (const FieldDef& f : tableDef(table).fields)
        s += ", " + f.name.toStdString();
    return s;
}

// The fixed seed gives both twins the same keys in the same order. Results run from 1 to max: with
// max 100000, a draw of 200000 gives 1 and a draw of 199999 gives 100000.
std::vector<quint32> randomNumbers(int count, quint32 max)
{
    std::mt19937 random(42);
    std::vector<quint32> out;
    for (int i = 0; i < count; ++i)
        out.push_back(1 + random() % max);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Inserts

quint32 g_nextRequest = 1000000;

void insertKalvion(benchmark::State& state)
{
    TableManager& t = g_context->table(TableId::GGZahtjev);
    for (auto _ : state) {
        // One transaction per iteration, so the measured time holds 1,000 inserts and a single
        // commit.
        Transaction tx(*g_context);
        for (int i = 0; i < 1000; ++i) {
            t.prime();
            // Counts on from 1000000 and is never set back, and the raw twin uses the same
            // counter, so neither run repeats a request number of the other.
            t.record().set(GGZAH::BROJZAH, ++g_nextRequest);
            t.record().set(GGZAH::DATUM, 80000);
            t.record().set(GGZAH::UPISAO, 3);
            t.record().set(GGZAH::VRSTA, 20);
            t.record().set(GGZAH::PODNOSITELJ, "Horvat Ivana");
            t.record().set(GGZAH::PREBIVALISTE, "Ilica 12, Zagreb");
            t.record().set(GGZAH::SVRHA, "Ispravak adrese stanovanja u evidenciji kupaca.");
            t.record().set(GGZAH::STATUSZAH, 10);
            if (t.insert() != Outcome::Done)
                state.SkipWithError("insert failed");
        }
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// Builds its statements from the table definitions, then for each request stores the request,
// reads the last log record and adds a log record chained to it, since a stored record in the data
// layer brings that work too.
void insertRaw(benchmark::State& state)
{
    std::string sql = "INSERT INTO GGZAHTJE (KV_REV";
    std::string values = "1";
    // Numbers the parameters from $1. For two fields A and B the text becomes (KV_REV, A, B)
    // VALUES (1, $1, $2): the revision is a literal and takes no parameter.
    int n = 0;
    for (const FieldDef& f : tableDef(TableId::GGZahtjev).fields) {
        sql += ", " + f.name.toStdString();
        values += ", $" + std::to_string(++n);
    }
    sql += ") VALUES (" + values + ") RETURNING KV_ID";
    // Every stored record is logged: the last log record, then the new one chained to it.
    std::string log = "INSERT INTO GGLOG (KV_REV";
    std::string logValues = "1";
    int m = 0;
    for (const FieldDef& f : tableDef(TableId::GGLog).fields) {
        log += ", " + f.name.toStdString();
        logValues += ", $" + std::to_string(++m);
    }
    // The chain value comes after the defined fields as parameter m + 1. With the eight values
    // passed below, m is 7.
    log += ", KV_CHAIN) VALUES (" + logValues + ", $" + std::to_string(m + 1) + ") RETURNING KV_ID";
    if (!prepare(g_raw, "raw_insert", sql, n) || !prepare(g_raw, "raw_log", log, m + 1) ||
        !prepare(g_raw, "raw_last_log", "SELECT BROJLOG, KV_CHAIN FROM GGLOG ORDER BY BROJLOG DESC LIMIT 1",
                 0))
        return state.SkipWithError("prepare failed");
    for (auto _ : state) {
        exec(g_raw, "BEGIN");
        for (int i = 0; i < 1000; ++i) {
            // The values stand in the order of the table definition's fields and must match them
            // in number, so a field added to the definition needs a value here too.
            PGresult* r =
                run(g_raw, "raw_insert",
                    {std::to_string(++g_nextRequest), "80000", "3", "20", "Horvat Ivana", "Ilica 12, Zagreb",
                     "", "Ispravak adrese stanovanja u evidenciji kupaca.", "", "10", "", "0", ""});
            // RETURNING makes the insert give back a row, so success is PGRES_TUPLES_OK and not
            // PGRES_COMMAND_OK.
            if (PQresultStatus(r) != PGRES_TUPLES_OK)
                state.SkipWithError("insert failed");
            PQclear(r);
            // Read anew for each request, because the log record added one step earlier in this
            // same transaction is now the last one.
            PGresult* last = run(g_raw, "raw_last_log", {});
            // The next log number is the last one plus one: after 500 comes 501.
            const std::string number = std::to_string(std::atoll(PQgetvalue(last, 0, 0)) + 1);
            QCryptographicHash chain(QCryptographicHash::Sha256);
            // The new link is the SHA-256 of the previous link's text followed by the new record's
            // message, so it depends on the whole chain before it.
            chain.addData(QByteArrayView(PQgetvalue(last, 0, 1)));
            chain.addData(QByteArrayView("Zahtjevi: upisan novi zapis"));
            // Freed only now, because the number and the chain text above are read from memory
            // this result owns.
            PQclear(last);
            PGresult* logged = run(g_raw, "raw_log",
                                   {number, "80000", "1", "7", "Zahtjevi: upisan novi zapis", "1",
                                    std::to_string(g_nextRequest), chain.result().toHex().toStdString()});
            if (PQresultStatus(logged) != PGRES_TUPLES_OK)
                state.SkipWithError("log failed");
            PQclear(logged);
        }
        exec(g_raw, "COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// ---------------------------------------------------------------------------------------------
// Fetch by key

void fetchKalvion(benchmark::State& state)
{
    TableManager& t = g_context->table(TableId::GGPrivola);
    // Drawn before the timed loop, so that making the keys is not measured; the index wraps round
    // after 4096 fetches.
    const auto numbers = randomNumbers(4096, 100000);
    std::size_t i = 0;
    for (auto _ : state) {
        // The key value is placed in the record itself, and fetch() then looks it up by the key
        // named.
        t.record().set(GGPRI::BROJPRI, numbers[i++ % numbers.size()]);
        if (t.fetch(GGPRI::KBROJPRI) != Outcome::Done)
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(t.record());
    }
    state.SetItemsProcessed(state.iterations());
}

void fetchRaw(benchmark::State& state)
{
    // The order with LIMIT 1 picks the record with the lowest KV_ID if several had the number.
    if (!prepare(g_raw, "raw_fetch",
                 "SELECT " + selectList(TableId::GGPrivola) +
                     " FROM GGPRIVOL WHERE BROJPRI = $1::bigint ORDER BY BROJPRI, KV_ID LIMIT 1",
                 1))
        return state.SkipWithError("prepare failed");
    const auto numbers = randomNumbers(4096, 100000);
    std::size_t i = 0;
    for (auto _ : state) {
        PGresult* r = run(g_raw, "raw_fetch", {std::to_string(numbers[i++ % numbers.size()])});
        // Only a single row is decoded; no row, or a failed statement, gives a count of 0 and is
        // reported.
        if (PQntuples(r) != 1)
            state.SkipWithError("not found");
        else
            benchmark::DoNotOptimize(decode(r, 0));
        PQclear(r);
    }
    state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------------------------------------
// The ordered read of the 100,000 consents by name

void orderedKalvion(benchmark::State& state)
{
    TableManager& t = g_context->table(TableId::GGPrivola);
    qint64 rows = 0;
    for (auto _ : state) {
        // Going back to the start makes each iteration a full pass; without it the second one
        // would go on from the end.
        t.setPositionToStart(GGPRI::KNAZIVBROJPRI);
        // Stops at the first outcome that is not Done.
        while (t.next() == Outcome::Done) {
            benchmark::DoNotOptimize(t.record());
            ++rows;
        }
    }
    // The rows of the iterations together, not of one: five passes over 100,000 consents give
    // 500,000.
    state.SetItemsProcessed(rows);
}

void orderedRaw(benchmark::State& state)
{
    // KV_HR_CI gives the order of the names; the number and KV_ID settle equal names, so the order
    // is the same in each pass.
    if (!prepare(g_raw, "raw_ordered",
                 "SELECT " + selectList(TableId::GGPrivola) +
                     " FROM GGPRIVOL ORDER BY NAZIV COLLATE KV_HR_CI, BROJPRI, KV_ID",
                 0))
        return state.SkipWithError("prepare failed");
    qint64 rows = 0;
    for (auto _ : state) {
        // The whole result is in memory when this returns, and the rows are decoded from there.
        PGresult* r = run(g_raw, "raw_ordered", {});
        const int n = PQntuples(r);
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(decode(r, i));
        rows += n;
        PQclear(r);
    }
    state.SetItemsProcessed(rows);
}

// ---------------------------------------------------------------------------------------------
// The cascade of the busy employee's number into the 10,000 records they entered

quint32 g_busyNumber = bench::BusyEmployee;

void cascadeKalvion(benchmark::State& state)
{
    // The current number is kept in a global because the raw twin renumbers the same employee and
    // must start from the number now stored.
    bench::renumberBusyEmployee(state, g_context->table(TableId::GGRadnik), g_busyNumber);
}

void cascadeRaw(benchmark::State& state)
{
    static const char* children[] = {"GGINCIDE", "GGUGOVOR", "GGRIZIK", "GGZAHTJE", "GGPRIVOL", "GGPROCES"};
    int k = 0;
    // Also runs when the statements are already prepared, since k has to reach 6 for the loop over
    // raw_cascade0 to raw_cascade5 below.
    for (const char* child : children)
        prepare(g_raw, ("raw_cascade" + std::to_string(k++)).c_str(),
                std::string("UPDATE ") + child +
                    " SET UPISAO = $1::bigint, KV_REV = KV_REV + 1 WHERE UPISAO = $2::bigint",
                2);
    prepare(g_raw, "raw_parent",
            "UPDATE GGRADNIK SET SRADNIK = $1::bigint, KV_REV = KV_REV + 1 WHERE SRADNIK = $2::bigint", 2);
    qint64 changed = 0;
    for (auto _ : state) {
        const std::string from = std::to_string(g_busyNumber);
        // Taken between from and to, so that from is the number now stored and to is the new one;
        // the next iteration then starts from what this one wrote.
        g_busyNumber = bench::otherNumber(g_busyNumber);
        const std::string to = std::to_string(g_busyNumber);
        exec(g_raw, "BEGIN");
        // The children and the parent change within one transaction, so no other connection sees
        // records with a number the employee no longer has.
        for (int i = 0; i < k; ++i) {
            PGresult* r = run(g_raw, ("raw_cascade" + std::to_string(i)).c_str(), {to, from});
            // libpq gives the number of updated rows as text, so it is parsed before it is added.
            changed += std::atoll(PQcmdTuples(r));
            PQclear(r);
        }
        PQclear(run(g_raw, "raw_parent", {to, from}));
        exec(g_raw, "COMMIT");
    }
    // Children changed per iteration: 60,000 over six iterations gives 10,000.
    state.counters["children"] = benchmark::Counter(double(changed) / double(state.iterations()));
}

// ---------------------------------------------------------------------------------------------
// 8 clients × 500 edits of 20 shared records

void concurrentEdits(benchmark::State& state)
{
    constexpr int Clients = 8;
    constexpr int EditsEach = 500;
    constexpr int Records = 20;
    // The shared records take 900000 to 900019, below the numbers the insert benchmarks use.
    constexpr qint64 FirstNumber = 900000;
    constexpr qint64 StartDate = 80000;
    TableManager& z = g_context->table(TableId::GGZahtjev);
    // Stored with fixed numbers on each call and before the timed loop, which suits the single
    // iteration this benchmark is registered with.
    for (int i = 0; i < Records; ++i) {
        z.prime();
        z.record().set(GGZAH::BROJZAH, FirstNumber + i);
        z.record().set(GGZAH::DATUM, StartDate);
        z.record().set(GGZAH::VRSTA, 20);
        z.record().set(GGZAH::STATUSZAH, 10);
        z.record().set(GGZAH::PODNOSITELJ, "Zajednički zapis");
        if (z.insert() != Outcome::Done)
            return state.SkipWithError("shared records not stored");
    }
    std::atomic<int> stored{0};
    CountedMessages messages;
    for (auto _ : state) {
        std::atomic<int> ready{0};
        std::vector<QThread*> threads;
        for (int c = 0; c < Clients; ++c) {
            // The client number is captured by value because the loop goes on changing c; the rest
            // is captured by reference and must outlive the threads, which the wait below ensures.
            threads.push_back(QThread::create([&, c] {
                // Built inside the thread, so that the client has a connection of its own.
                DataContext context(messages, store::Location::server(g_connection));
                TableManager& t = context.table(TableId::GGZahtjev);
                if (t.open() != Outcome::Done)
                    return;
                // Seeded with the client's number, so the clients draw different sequences that
                // repeat from run to run.
                std::mt19937 random(c);
                ++ready;
                // A starting line: nobody edits until the eight clients have their table open, so
                // that their edits overlap.
                while (ready.load() < Clients)
                    QThread::yieldCurrentThread();
                for (int e = 0; e < EditsEach; ++e) {
                    t.prime();
                    t.record().set(GGZAH::BROJZAH, FirstNumber + random() % Records);
                    if (t.fetch(GGZAH::KBROJZAH) != Outcome::Done)
                        continue;
                    // Another day on the record: what each stored edit adds, so that none is lost.
                    t.record().set(GGZAH::DATUM, t.record().get(GGZAH::DATUM) + 1);
                    // An edit that is refused is not tried again; only a stored one is counted,
                    // and each of those has moved the date on by one.
                    if (t.change() == Outcome::Done)
                        ++stored;
                }
                t.close();
            }));
        }
        for (QThread* t : threads)
            t->start();
        for (QThread* t : threads) {
            // A QThread must have finished before it is deleted, and the threads use locals of
            // this function.
            t->wait();
            delete t;
        }
    }
    // Adds up how far the dates moved, which must equal the number of stored edits. If two clients
    // both read 80005 and both stored 80006, stored would grow by 2 and added by 1: one lost
    // update.
    qint64 added = 0;
    for (int i = 0; i < Records; ++i) {
        z.prime();
        z.record().set(GGZAH::BROJZAH, FirstNumber + i);
        if (z.fetch(GGZAH::KBROJZAH) == Outcome::Done)
            added += qint64(z.record().get(GGZAH::DATUM)) - StartDate;
    }
    // The edits tried in one iteration, 8 × 500 = 4,000, whether stored or refused.
    state.counters["edits"] = Clients * EditsEach;
    state.counters["stored"] = stored.load();
    state.counters["refused_as_changed"] = messages.changed.load();
    state.counters["other_messages"] = messages.other.load();
    state.counters["lost_updates"] = double(stored.load() - added);
    std::printf("ConcurrentEdits: %d edits, %d stored, %d refused as changed by another client, %d other "
                "messages, %lld lost updates\n",
                Clients * EditsEach, stored.load(), messages.changed.load(), messages.other.load(),
                static_cast<long long>(stored.load() - added));
    if (stored.load() != added)
        state.SkipWithError("updates were lost");
}

// ---------------------------------------------------------------------------------------------

// The server of the run: KALVION_BAZA's, or a cluster of our own in `dir`.
QString startServer(const QString& dir)
{
    // A variable that is set but empty counts as not set, just as in main()'s test for a cluster
    // of its own.
    if (const QString named = qEnvironmentVariable(store::LocationVariable); !named.isEmpty())
        return named;
    // An empty string tells main() that there is no server; it is returned when the script cannot
    // be run or reports failure.
    if (QProcess::execute(QStringLiteral(KALVION_PG_CLUSTER), {QStringLiteral("start"), dir}) != 0)
        return {};
    QFile f(dir + QStringLiteral("/conninfo"));
    // Trimmed so that a line end in the file does not get into the connection string, which main()
    // extends.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    // The process number keeps the clusters of two runs apart.
    const QString cluster =
        QStringLiteral("/tmp/kalvion-bench-pg-%1").arg(QCoreApplication::applicationPid());
    // Decides whether stop() does something: a server named by the user is left running.
    const bool own = qEnvironmentVariableIsEmpty(store::LocationVariable);
    g_connection = startServer(cluster);
    if (g_connection.isEmpty()) {
        std::fprintf(stderr, "no PostgreSQL server: set KALVION_BAZA or install postgresql\n");
        return 1;
    }
    // Nothing calls this by itself, so each return after the server has started has to.
    const auto stop = [&] {
        if (own)
            QProcess::execute(QStringLiteral(KALVION_PG_CLUSTER), {QStringLiteral("stop"), cluster});
    };
    {
        // A fresh schema of this run's own.
        const QByteArray schema = "kvbench_" + QByteArray::number(QCoreApplication::applicationPid());
        PGconn* admin = PQconnectdb(g_connection.toUtf8().constData());
        if (PQstatus(admin) != CONNECTION_OK || !exec(admin, ("CREATE SCHEMA " + schema).constData())) {
            PQfinish(admin);
            stop();
            return 1;
        }
        PQfinish(admin);
        // Makes unqualified table names resolve to the new schema: with process number 4321 it is
        // kvbench_4321. The text is in keyword=value form, so the connection string must be in
        // that form too.
        g_connection += QStringLiteral(" options='-c search_path=%1'").arg(QString::fromLatin1(schema));
    }

    // Created after the search_path is in the string, and outside the block below because the
    // benchmarks use it until the end; the file's context is needed only for the transfer.
    DataContext server(g_messages, store::Location::server(g_connection));
    {
        PrintedMessages messages;
        DataContext file(messages, store::Location::embedded(dir.filePath(QStringLiteral("kalvion.db"))));
        QElapsedTimer timer;
        timer.start();
        if (!bench::Generator(file).fill(bench::Scale{})) {
            std::fprintf(stderr, "could not generate the data\n");
            stop();
            return 1;
        }
        std::fprintf(stderr, "generated in %.1f s\n", timer.elapsed() / 1000.0);
        timer.restart();
        // Connected here because the transfer takes the connections themselves, not the contexts.
        if (server.connect(QStringLiteral("bench")) != Outcome::Done) {
            stop();
            return 1;
        }
        const store::TransferResult moved = store::transfer(*file.connection(), *server.connection());
        if (!moved.ok) {
            std::fprintf(stderr, "transfer failed: %s\n", qPrintable(moved.problem));
            stop();
            return 1;
        }
        qint64 rows = 0;
        for (const store::TableCheck& t : moved.tables)
            rows += t.rows;
        std::fprintf(stderr, "moved %lld rows to the server and verified them in %.1f s\n",
                     static_cast<long long>(rows), timer.elapsed() / 1000.0);
    }
    // Opened before the benchmarks, so that opening a table is not part of a measured time.
    for (const TableDef* t : allTables())
        server.table(t->id).open();
    g_context = &server;
    g_raw = PQconnectdb(g_connection.toUtf8().constData());
    // Refreshes the planner's statistics after the bulk load, so that both sides are measured with
    // plans that fit the filled tables.
    exec(g_raw, "ANALYZE");

    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    // No fixed iteration count: the library tries growing counts and calls the function again for
    // each, which is why prepare() remembers names.
    benchmark::RegisterBenchmark("FetchByKey/raw", fetchRaw)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("FetchByKey/kalvion", fetchKalvion)->Unit(kMicrosecond);
    benchmark::RegisterBenchmark("OrderedRead100kByName/raw", orderedRaw)->Unit(kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("OrderedRead100kByName/kalvion", orderedKalvion)
        ->Unit(kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("Cascade10000Children/raw", cascadeRaw)->Unit(kMillisecond)->Iterations(6);
    benchmark::RegisterBenchmark("Cascade10000Children/kalvion", cascadeKalvion)
        ->Unit(kMillisecond)
        ->Iterations(6);
    benchmark::RegisterBenchmark("Insert1000InOneTransaction/raw", insertRaw)
        ->Unit(kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("Insert1000InOneTransaction/kalvion", insertKalvion)
        ->Unit(kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark("ConcurrentEdits/8x500of20", concurrentEdits)
        ->Unit(kMillisecond)
        ->Iterations(1);

    bench::RatioReporter reporter("raw libpq");
    // The name must be the table's own: without "/raw" or "/kalvion" but with the iterations
    // setting, so it changes when the registered count does.
    reporter.setGoal("OrderedRead100kByName/iterations:5", {1.3, 0});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PQfinish(g_raw);
    // Closed while the server still runs; the cluster is stopped after this.
    for (const TableDef* t : allTables())
        server.table(t->id).close();
    g_context = nullptr;
    stop();
    return 0;
}

// The overview "Pregled obveza" read over 100,000 requests and 10,000 incidents (with 250
// employees, 10,000 consents and 2,000 contracts beside them), against its limit of 100 ms. The
// records are written straight into the file (the store's own schema, made by the data layer),
// their dates spread over three years up to today, so that some hundreds are due or overdue.
#include "support/bench_support.h"

#include "data/dictionary/dictionary.h"
#include "data/records/context.h"
#include "data/rules/obligations.h"
#include "data/values/dates.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <random>

using namespace kalvion;
using bench::PrintedMessages;

namespace {

// An average read time equal to this still counts as "ok" in Finalize.
constexpr double LimitMs = 100.0;

PrintedMessages g_messages;
std::unique_ptr<DataContext> g_context;
qint32 g_today = 0;
double g_lastMs = 0;

// INSERT INTO <table> (<fields>) VALUES (?, ...), one row per call of `row`.
bool fill(sqlite3* db, TableId table, const QStringList& fields, int count,
          const std::function<void(sqlite3_stmt*, int)>& row)
{
    // One mark per field: two fields A and B give "INSERT INTO t (A, B) VALUES (?, ?)".
    QStringList marks;
    for (int i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tableDef(table).diskName, fields.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    // Rows count from 1, so the callbacks can use i as the record number. The first failed step
    // ends the loop. sqlite3_reset keeps the old bindings, so a callback has to bind every
    // parameter for each row.
    for (int i = 1; i <= count && ok; ++i) {
        row(s, i);
        ok = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return ok;
}

bool generate()
{
    // Opening each table through the data layer comes first, because the inserts below go straight
    // to SQLite and need the tables to exist.
    for (const TableDef* t : allTables())
        if (g_context->table(t->id).open() != Outcome::Done)
            return false;
    sqlite3* db = g_context->handle();
    // The fixed seed gives the same sequence in each run, so only the current date shifts the
    // data.
    std::mt19937 random(1801);
    // The remainder is 0 to 1094, so a date lies between today and 1094 days back. With today at
    // 81000 the earliest is 79906.
    const auto day = [&] { return g_today - int(random() % 1095); };
    const QByteArray name = QByteArrayLiteral("Horvat Ivana, Ilica 12, Zagreb");
    const auto text = [&](sqlite3_stmt* s, int i) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying the text. That holds because
        // `name` lives until generate returns, and fill finalizes its statement before then.
        sqlite3_bind_text(s, i, name.constData(), int(name.size()), SQLITE_STATIC);
    };
    // One transaction around all 122,250 rows spares a commit per row and lets a failure undo
    // everything.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    bool ok = fill(db, TableId::GGZahtjev, {"BROJZAH", "DATUM", "PODNOSITELJ", "VRSTA", "STATUSZAH"}, 100000,
                   [&](sqlite3_stmt* s, int i) {
                       sqlite3_bind_int64(s, 1, i);
                       sqlite3_bind_int64(s, 2, day());
                       text(s, 3);
                       // Cycles through 10 to 80: i = 7 gives 80, i = 8 gives 10 again.
                       sqlite3_bind_int64(s, 4, 10 * (1 + i % 8));
                       // Most requests are answered long ago.
                       sqlite3_bind_int64(s, 5, i % 20 == 0 ? 20 : (i % 2 ? 40 : 50));
                   });
    ok = ok && fill(db, TableId::GGIncident, {"BROJINC", "DATUM", "OPIS", "PRIJAVAAZOP", "DATUMPRIJAVE"},
                    10000, [&](sqlite3_stmt* s, int i) {
                        // Drawn once per row, because DATUMPRIJAVE is counted from the same day as
                        // DATUM.
                        const qint32 d = day();
                        sqlite3_bind_int64(s, 1, i);
                        sqlite3_bind_int64(s, 2, d);
                        text(s, 3);
                        // Every tenth incident gets 1. Every thirtieth, always one of those, keeps
                        // DATUMPRIJAVE at 0, which makes 333 of the 10,000; the others get the
                        // incident's day plus 2.
                        sqlite3_bind_int64(s, 4, i % 10 == 0 ? 1 : 2);
                        sqlite3_bind_int64(s, 5, i % 30 == 0 ? 0 : d + 2);
                    });
    ok = ok && fill(db, TableId::GGRadnik, {"SRADNIK", "PREZIMEIME", "STATUSRAD", "OSPOSOBLJEN"}, 250,
                    [&](sqlite3_stmt* s, int i) {
                        sqlite3_bind_int64(s, 1, i);
                        text(s, 2);
                        sqlite3_bind_int64(s, 3, 1);
                        // Every fifth employee gets 2, which is 50 of the 250.
                        sqlite3_bind_int64(s, 4, i % 5 == 0 ? 2 : 1);
                    });
    ok = ok && fill(db, TableId::GGPrivola, {"BROJPRI", "DATUM", "PREZIMEIME", "STATUSPRI"}, 10000,
                    [&](sqlite3_stmt* s, int i) {
                        sqlite3_bind_int64(s, 1, i);
                        sqlite3_bind_int64(s, 2, day());
                        text(s, 3);
                        // Spreads the statuses 10, 20, 30 and 40 evenly, 2,500 consents each.
                        sqlite3_bind_int64(s, 4, 10 * (1 + i % 4));
                    });
    ok = ok && fill(db, TableId::GGUgovor, {"BROJUGO", "DATUM", "UGOSUBJEKT", "STATUSUGO"}, 2000,
                    [&](sqlite3_stmt* s, int i) {
                        sqlite3_bind_int64(s, 1, i);
                        sqlite3_bind_int64(s, 2, day());
                        text(s, 3);
                        sqlite3_bind_int64(s, 4, 10 * (1 + i % 4));
                    });
    // Once a fill has failed, the `ok &&` chain skips the later ones, and the rollback leaves none
    // of the rows behind.
    sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

void readOverview(benchmark::State& state)
{
    int lines = 0;
    for (auto _ : state) {
        const obligations::Overview o = obligations::read(*g_context, g_today);
        if (o.failed)
            state.SkipWithError("read failed");
        // Keeps the count of the last read, reported as "lines" so that the time can be judged
        // against the amount found.
        lines = o.dueOrOverdue();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
}

class LimitReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                g_lastMs = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf(
            "\nPregled obveza over 100,000 requests and 10,000 incidents: %.1f ms (limit %.0f ms) %s\n",
            g_lastMs, LimitMs, g_lastMs <= LimitMs ? "ok" : "OVER");
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    g_context = std::make_unique<DataContext>(
        g_messages, store::Location::embedded(dir.filePath(QStringLiteral("kalvion.db"))));
    // Must be set before generate(), whose dates count back from it. readOverview uses the same
    // value, so a run across midnight still reads against the day the data was made for.
    g_today = dates::today();
    if (!generate()) {
        std::fprintf(stderr, "could not generate the data\n");
        return 1;
    }
    benchmark::RegisterBenchmark("PregledObveza/read", readOverview)->Unit(benchmark::kMillisecond);
    LimitReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The context goes before `dir`, which removes the database file when main ends.
    g_context.reset();
    return 0;
}

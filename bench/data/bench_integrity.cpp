// The integrity check at open: SQLite's full check and its quick check on a file of about 125,000
// records (100,000 consents and the other registers), with the file's page count, so that the
// page count up to which the full check is used can be chosen against real figures.
#include "generator.h"
#include "support/bench_support.h"

#include "data/records/context.h"
#include "data/store/collation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

using namespace kalvion;
using bench::PrintedMessages;

namespace {

sqlite3* g_db = nullptr;

qint64 pageCount(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    qint64 n = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
}

void check(benchmark::State& state, const char* pragma)
{
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(g_db, pragma, -1, &s, nullptr) != SQLITE_OK) {
            state.SkipWithError("prepare failed");
            return;
        }
        while (sqlite3_step(s) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    state.counters["pages"] = double(pageCount(g_db));
}

void BM_IntegrityCheck(benchmark::State& state)
{
    check(state, "PRAGMA integrity_check(1)");
}
void BM_QuickCheck(benchmark::State& state)
{
    check(state, "PRAGMA quick_check(1)");
}
BENCHMARK(BM_IntegrityCheck)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QuickCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("kalvion.db");
    {
        PrintedMessages messages;
        DataContext context(messages, store::Location::embedded(path));
        if (!bench::Generator(context).fill(bench::Scale{}))
            return 1;
    }
    if (sqlite3_open_v2(path.toUtf8().constData(), &g_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        !store::registerCollation(g_db))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sqlite3_close(g_db);
    return 0;
}

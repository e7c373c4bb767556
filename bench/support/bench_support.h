// What the benchmarks share: a message service that prints, the heap a step holds, the raw
// SQLite side of the "…/raw" twins, and a reporter that keeps each benchmark's time.
#pragma once

#include "data/messages/messages.h"
#include "data/records/context.h"

#include <QDir>
#include <QString>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace kalvion::bench {

// Messages go to stderr and are answered Ok: a benchmark has no one to ask.
class PrintedMessages : public MessageService
{
public:
    Answer show(const ShownMessage& m) override
    {
        std::fprintf(stderr, "message %d: %s\n", m.number, m.text.toUtf8().constData());
        return Answer::Ok;
    }
};

// The heap in use now, after what is free has been given back.
inline size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// A prepared statement, finalized with its scope.
struct Stmt
{
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "prepare failed: %s\n%s\n", sqlite3_errmsg(db), sql);
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
};

// Reads the rows of a statement as a program would keep them; the bytes read.
inline int readRows(sqlite3_stmt* s)
{
    int chars = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            chars += sqlite3_column_bytes(s, i);
    sqlite3_reset(s);
    return chars;
}

// The first column of the statement's first row.
inline long long single(sqlite3_stmt* s)
{
    long long v = 0;
    if (sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    sqlite3_reset(s);
    return v;
}

// kalvion.db in `folder` (made if missing) with the store's tables and keys, as opening `table`
// through a data context makes them; its path, or an empty string when that failed.
inline QString createStore(const QString& folder, TableId table)
{
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("kalvion.db"));
    PrintedMessages m;
    DataContext c(m, store::Location::embedded(file));
    if (!ok(c.table(table).open()))
        return {};
    c.table(table).close();
    return file;
}

// Inserts rows 1 … `count` with one prepared statement in one transaction, `bind` setting row
// i's parameters; false when a row could not be stored.
inline bool insertRows(sqlite3* db, const char* sql, int count,
                       const std::function<void(sqlite3_stmt*, int)>& bind)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    bool stored = true;
    {
        Stmt insert(db, sql);
        stored = insert.s != nullptr;
        for (int i = 1; i <= count && stored; ++i) {
            bind(insert.s, i);
            stored = sqlite3_step(insert.s) == SQLITE_DONE;
            sqlite3_reset(insert.s);
        }
    }
    sqlite3_exec(db, stored ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return stored;
}

// The console report, keeping each benchmark's real time per iteration in seconds for the
// comparisons printed at the end.
class TimeReporter : public benchmark::ConsoleReporter
{
public:
    TimeReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    // The seconds of this benchmark, or -1 when it did not run.
    double of(const std::string& name) const
    {
        const auto it = seconds.find(name);
        return it == seconds.end() ? -1 : it->second;
    }
};

// What a benchmark must reach: at most `ratio` times its raw twin, and at most `seconds` per
// iteration (0: no such limit).
struct Goal
{
    double ratio = 0;
    double seconds = 0;
};

// The console report, then a table of each "NAME/kalvion…" benchmark's time per iteration beside
// its "NAME/raw…" twin, their ratio and the goal set for it; `rawTitle` heads the twin's column
// ("raw sqlite"). A goal is set with the name without "/kalvion" ("FirstRows/100000").
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(const char* rawTitle) : m_rawTitle(rawTitle) {}
    void setGoal(const std::string& name, Goal goal) { m_goals[name] = goal; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                m_times[r.benchmark_name()] = {r.GetAdjustedRealTime(), r.real_accumulated_time / double(r.iterations)};
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-36s %14s %14s %8s  %-22s %s\n", "work", "kalvion", m_rawTitle, "ratio", "goal", "met");
        for (const auto& [name, time] : m_times) {
            const auto slash = name.find("/kalvion");
            if (slash == std::string::npos)
                continue;
            const std::string base = name.substr(0, slash);
            const std::string rest = name.substr(slash + 8);
            const auto raw = m_times.find(base + "/raw" + rest);
            if (raw == m_times.end())
                continue;
            const double ratio = time.shown / raw->second.shown;
            const std::string work = base + rest;
            std::string goal;
            std::string met;
            if (const auto g = m_goals.find(work); g != m_goals.end()) {
                char text[64] = "";
                bool reached = true;
                if (g->second.ratio > 0) {
                    std::snprintf(text, sizeof text, "<= %.2fx", g->second.ratio);
                    reached = reached && ratio <= g->second.ratio;
                }
                if (g->second.seconds > 0) {
                    char limit[32];
                    std::snprintf(limit, sizeof limit, "%s<= %g ms", text[0] ? ", " : "", g->second.seconds * 1000);
                    std::strncat(text, limit, sizeof text - std::strlen(text) - 1);
                    reached = reached && time.seconds <= g->second.seconds;
                }
                goal = text;
                met = reached ? "yes" : "NO";
            }
            std::printf("%-36s %14.3f %14.3f %8.2f  %-22s %s\n", work.c_str(), time.shown, raw->second.shown, ratio,
                        goal.c_str(), met.c_str());
        }
        std::fflush(stdout);
    }

private:
    struct Times
    {
        double shown = 0;   // in the benchmark's unit
        double seconds = 0; // per iteration
    };
    const char* m_rawTitle;
    std::map<std::string, Times> m_times;
    std::map<std::string, Goal> m_goals;
};

// The folder where generated data files are kept between runs (under the build folder, so
// that a large fixture is made once), or a temporary one when the build gives none.
inline QString fixtureFolder(const QString& name)
{
#ifdef KALVION_BENCH_DATA
    const QString folder = QDir(QStringLiteral(KALVION_BENCH_DATA)).filePath(name);
#else
    const QString folder = QDir::temp().filePath(QStringLiteral("kalvion-bench-data/") + name);
#endif
    QDir().mkpath(folder);
    return folder;
}

} // namespace kalvion::bench

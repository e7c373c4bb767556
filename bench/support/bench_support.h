// What the benchmarks share: a message service that prints, the heap a step holds, the raw
// SQLite side of the "…/raw" twins, and a reporter that keeps each benchmark's time.
#pragma once

#include "data/context.h"
#include "data/messages.h"

#include <QDir>
#include <QString>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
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

// The console report, then a table of each "NAME/kalvion…" benchmark's time per iteration beside
// its "NAME/raw…" twin and their ratio; `rawTitle` heads the twin's column ("raw sqlite").
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(const char* rawTitle) : m_rawTitle(rawTitle) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-36s %14s %14s %8s\n", "work", "kalvion", m_rawTitle, "ratio");
        for (const auto& [name, time] : m_times) {
            const auto slash = name.find("/kalvion");
            if (slash == std::string::npos)
                continue;
            const std::string base = name.substr(0, slash);
            const auto raw = m_times.find(base + "/raw" + name.substr(slash + 8));
            if (raw == m_times.end())
                continue;
            std::printf("%-36s %14.3f %14.3f %8.2f\n", base.c_str(), time, raw->second, time / raw->second);
        }
        std::fflush(stdout);
    }

private:
    const char* m_rawTitle;
    std::map<std::string, double> m_times;
};

} // namespace kalvion::bench

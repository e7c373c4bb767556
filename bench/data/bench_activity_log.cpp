// What the activity log costs a single-record store: an insert and a change of one request,
// each in its own transaction, with the log record written (as the program stores) and without
// it, on the same file in the same run. The limit: logged within 1.3x of unlogged.
#include "support/bench_support.h"

#include "data/program/globals.h"
#include "data/records/context.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace kalvion;
using bench::PrintedMessages;

namespace {

// The highest logged-to-unlogged ratio that Finalize still prints as "ok". A ratio equal to it
// passes, and "OVER" changes the printed table only, not the exit code.
constexpr double Limit = 1.3;

PrintedMessages g_messages;
// Declared after g_messages, which it is built with, so it is destroyed first even when main
// returns early.
std::unique_ptr<DataContext> g_context;
// Raised before each use and shared by all the benchmarks, so no request number comes up twice in
// the file, however often the library calls a function again to settle its iteration count.
quint32 g_next = 0;

// Everything but the number is constant, so logged and unlogged runs store records of the same
// content.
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

void insertOne(benchmark::State& state, bool logged)
{
    // Set outside the timed loop, so the switch itself costs the measurement nothing.
    g_context->setActivityLogged(logged);
    TableManager& t = g_context->table(TableId::GGZahtjev);
    for (auto _ : state) {
        t.prime();
        fillRequest(t.record(), ++g_next);
        if (t.insert() != Outcome::Done)
            state.SkipWithError("insert failed");
    }
    g_context->setActivityLogged(true);
}

// A change of one field of the same stored request, back and forth.
void changeOne(benchmark::State& state, bool logged)
{
    g_context->setActivityLogged(logged);
    TableManager& t = g_context->table(TableId::GGZahtjev);
    // The request to be changed is stored before the loop and stays out of the measured time.
    t.prime();
    fillRequest(t.record(), ++g_next);
    if (t.insert() != Outcome::Done) {
        state.SkipWithError("insert failed");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        // The record starts with status 10 and then goes 20, 30, 20 and so on, so each change
        // really alters the stored value.
        t.record().set(GGZAH::STATUSZAH, (flip = !flip) ? 20 : 30);
        if (t.change() != Outcome::Done)
            state.SkipWithError("change failed");
    }
    g_context->setActivityLogged(true);
}

class LimitReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Only error-free iteration runs are kept, and a repeated run replaces the earlier time.
        // "Insert/logged/min_time:1.000" is cut to "Insert/logged", the key Finalize looks up;
        // without that suffix find gives npos and the whole name stays.
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                m_times[r.benchmark_name().substr(0, r.benchmark_name().find("/min_time"))] =
                    r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-12s %14s %14s %8s %8s\n", "store", "logged", "unlogged", "ratio", "limit");
        // A store lacking either time, because it failed or was filtered out, gets no row. With
        // 390 logged and 300 unlogged the ratio is 1.30.
        for (const char* work : {"Insert", "Change"}) {
            const auto logged = m_times.find(std::string(work) + "/logged");
            const auto unlogged = m_times.find(std::string(work) + "/unlogged");
            if (logged == m_times.end() || unlogged == m_times.end())
                continue;
            const double ratio = logged->second / unlogged->second;
            std::printf("%-12s %14.3f %14.3f %8.2f %8.2f %s\n", work, logged->second, unlogged->second, ratio,
                        Limit, ratio <= Limit ? "ok" : "OVER");
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    g_context = std::make_unique<DataContext>(
        g_messages, store::Location::embedded(dir.filePath(QStringLiteral("kalvion.db"))));
    // Both tables are opened here, so no benchmark pays for opening them.
    if (g_context->table(TableId::GGZahtjev).open() != Outcome::Done ||
        g_context->table(TableId::GGLog).open() != Outcome::Done)
        return 1;
    AKTIVNIKORISNIK = 3;

    using benchmark::kMicrosecond;
    // Alternating, so that a file growing during the run weighs on both alike.
    for (const char* work : {"Insert", "Change"}) {
        const bool insert = std::string(work) == "Insert";
        for (bool logged : {false, true}) {
            const std::string name = std::string(work) + (logged ? "/logged" : "/unlogged");
            auto* b = insert ? benchmark::RegisterBenchmark(name.c_str(), insertOne, logged)
                             : benchmark::RegisterBenchmark(name.c_str(), changeOne, logged);
            b->Unit(kMicrosecond)->MinTime(1.0);
        }
    }
    LimitReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Releases the context while the temporary directory still exists.
    g_context.reset();
    return 0;
}

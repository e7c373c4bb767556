// Moving a step in a process of 150 steps, and renumbering such a process, each as the one
// transaction the steps tab runs (limit 20 ms each). The renumbering starts from ordinals with
// gaps (2, 4, 6 ...), so that every step is written.
#include "support/bench_support.h"
#include "registers/processes/step_order.h"

#include "data/records/context.h"
#include "data/records/table_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace kalvion;
using bench::PrintedMessages;

namespace {

// Steps per process; with the two neighbours the table holds 450.
constexpr int Steps = 150;
constexpr quint32 Process = 7;

// Members are destroyed in reverse order, so the context goes before the messages it was given and
// the folder holding its file. `steps` points to a table obtained from the context and is closed
// first, in the destructor body.
struct Fixture
{
    QTemporaryDir dir;
    PrintedMessages messages;
    std::unique_ptr<DataContext> context;
    TableManager* steps = nullptr;

    Fixture()
    {
        context = std::make_unique<DataContext>(
            messages, store::Location::embedded(dir.filePath(QStringLiteral("kalvion.db"))));
        steps = &context->table(TableId::GGKorak);
        steps->open();
        Transaction tx(*context);
        // Runs on across the processes while RBR restarts at 1: process 6 gets 1 to 150, process 7
        // gets 151 to 300, process 8 gets 301 to 450.
        quint32 number = 1;
        for (quint32 process : {Process - 1, Process, Process + 1}) // neighbours on both sides
            for (int i = 1; i <= Steps; ++i) {
                steps->prime();
                steps->record().set(GGKO::BROJPR, process);
                steps->record().set(GGKO::BROJKO, number++);
                steps->record().set(GGKO::RBR, i);
                steps->record().set(GGKO::NAZIV, QStringLiteral("Korak %1").arg(i));
                steps->record().set(GGKO::SMJERNICE, QStringLiteral("Smjernice koraka. ").repeated(40));
                steps->insert();
            }
        tx.commit();
    }
    ~Fixture() { steps->close(); }

    // Turns a position into the step's own number; 0 means no such position, as numbers start at
    // 1.
    quint32 numberOfOrdinal(int ordinal)
    {
        for (const Record& r : processes::stepsOf(*steps, Process))
            if (r.get(GGKO::RBR) == ordinal)
                return r.get(GGKO::BROJKO);
        return 0;
    }
};

// Built on the first call, inside main, and shared by both benchmarks, so each one finds the
// ordinals the other left.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_MoveStep150(benchmark::State& state)
{
    Fixture& f = fixture();
    // Position 75, well away from both ends; on the fresh fixture this is step 225.
    const quint32 step = f.numberOfOrdinal(Steps / 2);
    bool up = true;
    for (auto _ : state) {
        // Alternating the direction keeps the step near the middle, however many iterations run.
        const processes::StepMove m = up ? processes::moveStepUp(*f.steps, step) : processes::moveStepDown(*f.steps, step);
        if (!m.moved)
            state.SkipWithError("the step did not move");
        up = !up;
    }
    state.SetLabel("limit 20 ms");
}

void BM_Renumber150(benchmark::State& state)
{
    Fixture& f = fixture();
    QSqlQuery spread(f.context->database());
    spread.prepare(QStringLiteral("UPDATE GGKORAK SET RBR = RBR * 2 WHERE BROJPR = ?"));
    // The bound value stays in place for every exec() below.
    spread.addBindValue(Process);
    for (auto _ : state) {
        // Doubling the ordinals is preparation and stays out of the measured time.
        state.PauseTiming();
        spread.exec();
        // The UPDATE went straight to the connection, past the TableManager, so the context is
        // told before the steps are used again.
        f.context->touch();
        state.ResumeTiming();
        if (!ok(processes::renumberSteps(*f.steps, Process)))
            state.SkipWithError("renumbering failed");
    }
    state.SetLabel("limit 20 ms");
}

} // namespace

BENCHMARK(BM_MoveStep150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Renumber150)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must exist before the fixture opens its database, as Qt loads SQL drivers through the
    // application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

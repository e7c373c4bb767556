// A backup of a store with 100,000 consents against copying the file: "FileCopy" copies the
// checkpointed kalvion.db with QFile::copy, which writes it in the kernel (sendfile) and puts
// it on the disk (fdatasync) before it names it, as a copy must be; "Backup" is takeBackup() as
// the menu runs it (the copy of the data file's bytes, its sync with the check meanwhile, the
// rename); "CheckCopy" is that check alone (the quick check of each table and the figures) and
// "FullCheck" the integrity check a restore runs. The data is generated once per run; at the
// end the backup is set against the file copy.
#include "generator.h"
#include "support/bench_support.h"

#include "data/backup/backup.h"
#include "data/records/context.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>

using namespace kalvion;
using bench::PrintedMessages;

namespace {

QTemporaryDir* g_dir = nullptr;
PrintedMessages* g_messages = nullptr;
DataContext* g_context = nullptr;
int g_copy = 0;

QString nextTarget()
{
    return g_dir->filePath(QStringLiteral("kopija-%1.db").arg(++g_copy));
}

void fileCopy(benchmark::State& state)
{
    for (auto _ : state) {
        const QString target = nextTarget();
        if (!QFile::copy(g_context->databaseFile(), target))
            state.SkipWithError("copy failed");
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}

void onlineBackup(benchmark::State& state)
{
    for (auto _ : state) {
        const backup::BackupResult r = backup::takeBackup(*g_context, nextTarget());
        if (!r.ok)
            state.SkipWithError(r.problem.toUtf8().constData());
        state.PauseTiming();
        QFile::remove(r.file);
        state.ResumeTiming();
    }
}

// Quick: the check the backup runs on the copy it wrote; Full: the one a restore runs.
void checkCopy(benchmark::State& state, backup::CheckDepth depth)
{
    const backup::BackupResult r = backup::takeBackup(*g_context, nextTarget());
    const backup::CopyFigures figures = backup::checkCopy(r.file, depth).figures;
    for (auto _ : state)
        if (!(depth == backup::CheckDepth::Quick ? backup::checkFreshCopy(r.file, figures)
                                                 : backup::checkCopy(r.file, depth))
                 .sound)
            state.SkipWithError("check failed");
    QFile::remove(r.file);
}

// Mean wall time per benchmark, by name, for the comparison printed at the end.
class Figures : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.iterations > 0 && !run.error_occurred)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    PrintedMessages messages;
    DataContext context(messages, store::Location::embedded(dir.filePath(QStringLiteral("kalvion.db"))));
    g_dir = &dir;
    g_messages = &messages;
    g_context = &context;
    bench::Generator generator(context);
    if (!generator.fill(bench::Scale{}))
        return 1;
    // The file alone holds everything: what a plain copy needs to be a copy at all.
    sqlite3_exec(context.handle(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    std::fprintf(stderr, "kalvion.db: %.1f MiB\n",
                 double(QFileInfo(context.databaseFile()).size()) / (1 << 20));

    benchmark::RegisterBenchmark("Backup100kConsents/FileCopy", fileCopy)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("Backup100kConsents/Backup", onlineBackup)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("Backup100kConsents/CheckCopy", checkCopy, backup::CheckDepth::Quick)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("Backup100kConsents/FullCheck", checkCopy, backup::CheckDepth::Full)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    Figures figures;
    benchmark::RunSpecifiedBenchmarks(&figures);
    const auto time = [&](const char* name) {
        const auto it = figures.times.find(std::string("Backup100kConsents/") + name);
        return it == figures.times.end() ? 0.0 : it->second;
    };
    const double backupTime = time("Backup");
    const double copyTime = time("FileCopy");
    if (backupTime > 0 && copyTime > 0)
        std::fprintf(stderr, "Backup %.0f ms against FileCopy %.0f ms: %.2f× (limit 1.5×, %s)\n", backupTime,
                     copyTime, backupTime / copyTime, backupTime <= 1.5 * copyTime ? "met" : "missed");
    benchmark::Shutdown();
    return 0;
}

// A backup of a store with 100,000 consents against copying the file: "FileCopy" copies the
// checkpointed kalvion.db with QFile::copy; "Backup" is takeBackup() as the menu runs it (the
// online copy and its verification); "CheckCopy" is the verification alone (integrity check and
// row counts), so Backup − CheckCopy is the copy itself. The data is generated once per run.
#include "generator.h"
#include "support/bench_support.h"

#include "data/backup/backup.h"
#include "data/context.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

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

void checkCopy(benchmark::State& state)
{
    const backup::BackupResult r = backup::takeBackup(*g_context, nextTarget());
    for (auto _ : state)
        if (!backup::checkCopy(r.file, r.rows).sound)
            state.SkipWithError("check failed");
    QFile::remove(r.file);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    PrintedMessages messages;
    DataContext context(messages, dir.filePath(QStringLiteral("kalvion.db")));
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
    benchmark::RegisterBenchmark("Backup100kConsents/CheckCopy", checkCopy)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A backup of a store with 100,000 consents against copying the file: "FileCopy" copies the
// checkpointed kalvion.db with QFile::copy, which writes it in the kernel (sendfile) and puts
// it on the disk (fdatasync) before it names it, as a copy must be; "Backup" is takeBackup() as
// the menu runs it (the copy of the data file's bytes while those bytes are checked in the data
// file, the comparison of the copy with them, the stamp, the sync, the rename, the log record and
// the anchor); "CheckCopy" is the check of a copy whose pages came through SQLite's backup API
// (the quick check of each table of the copy and the figures) and "FullCheck" the integrity
// check a restore runs. "FolderBackupFirst" and "FolderBackupLater"
// are takeFolderBackup() with the 21 copies a folder keeps already in kopije/ (the rotation
// looks at every one): the first backup of a process, and a later one, which knows the copies
// it has read before. The data is generated once per run; at the end each backup is set against
// the file copy.
#include "generator.h"
#include "support/bench_support.h"

#include "data/backup/backup.h"
#include "data/backup/known_copies.h"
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
#include <unistd.h>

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

// A folder in the rotation's steady state: the copies of the ten days before `day` and of the
// eleven months before those, as a daily copy leaves them.
QDate g_day;

bool fillCopiesFolder()
{
    g_day = QDate::currentDate();
    const QString folder = backup::copiesFolder(g_context->databaseFile());
    QDir().mkpath(folder);
    QList<QDateTime> times;
    for (int d = 1; d <= backup::KeptDays; ++d)
        times.append(QDateTime(g_day.addDays(-d), QTime(9, 0)));
    const QDate older = g_day.addDays(-backup::KeptDays - 1);
    for (int m = 1; m < backup::KeptMonths; ++m) {
        const QDate month = QDate(older.year(), older.month(), 1).addMonths(-m);
        times.append(QDateTime(month.addDays(14), QTime(9, 0)));
    }
    for (const QDateTime& t : times)
        if (!backup::takeBackup(*g_context, QDir(folder).filePath(backup::copyName(t)), t).ok)
            return false;
    return true;
}

// Each run takes the next day's copy, which pushes an old one out: the folder stays about as full.
void folderBackup(benchmark::State& state, bool first)
{
    // Filled once, before the first of these runs, and on the disk before it: the other
    // benchmarks do not share the disk with the writing of these copies.
    static const bool filled = fillCopiesFolder();
    if (!filled) {
        state.SkipWithError("the copies folder could not be filled");
        return;
    }
    ::sync();
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            backup::forgetCheckedCopies();
            state.ResumeTiming();
        }
        const backup::BackupResult r = backup::takeFolderBackup(*g_context, QDateTime(g_day, QTime(9, 0)));
        g_day = g_day.addDays(1);
        if (!r.ok || !r.notes.isEmpty())
            state.SkipWithError(qPrintable(r.ok ? r.notes.join(QLatin1Char(' ')) : r.problem));
    }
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
    benchmark::RegisterBenchmark("Backup100kConsents/FolderBackupFirst", folderBackup, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("Backup100kConsents/FolderBackupLater", folderBackup, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    Figures figures;
    benchmark::RunSpecifiedBenchmarks(&figures);
    const auto time = [&](const char* name) {
        const auto it = figures.times.find(std::string("Backup100kConsents/") + name);
        return it == figures.times.end() ? 0.0 : it->second;
    };
    const double copyTime = time("FileCopy");
    for (const char* name : {"Backup", "FolderBackupFirst", "FolderBackupLater"}) {
        const double backupTime = time(name);
        if (backupTime > 0 && copyTime > 0)
            std::fprintf(stderr, "%-17s %5.0f ms against FileCopy %.0f ms: %.2f×%s\n", name, backupTime,
                         copyTime, backupTime / copyTime,
                         std::string(name) == "Backup"
                             ? (backupTime <= 1.5 * copyTime ? " (limit 1.5×, met)" : " (limit 1.5×, missed)")
                             : "");
    }
    benchmark::Shutdown();
    return 0;
}

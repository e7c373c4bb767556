// The program's start on a data folder of 100,000 records in every register whose kalvion.db is
// not in the OS cache: the time from the start (Program::startUp, the path main() takes, on the
// offscreen platform) to the first window shown (the login), and separately to the end of the
// check at open, each "…/kalvion" beside a "…/raw" twin with the sqlite3 C API on the same file:
//   FirstWindow  opens the file, reads the organisation and counts the employees who can log in;
//   CheckEnd     opens the file and runs the same check (integrity or quick check by page count).
// "…/check_at_open" runs the program with the check before the first connection is used, as the
// tools still run it, to show what the check on a worker thread gains.
// "Not in the OS cache" here: before each run kalvion.db and its -wal are written out (fsync) and
// dropped from the page cache (posix_fadvise POSIX_FADV_DONTNEED), so that the run reads them
// from the disk (or from the disk's own cache, which nothing here can empty).
// The folder is generated once through the data layer and kept under the build folder
// (bench-data/startup-100000) for the next run; the table at the end gives the goal (≤ 1 s).
#include "data/generator.h"
#include "support/bench_support.h"

#include "app/login.h"
#include "app/platform.h"
#include "app/startup.h"
#include "data/program/globals.h"
#include "data/store/collation.h"
#include "data/store/guard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace kalvion;
using bench::PrintedMessages;

namespace {

constexpr int Records = 100000;

QString g_file;

bench::Scale everyRegister()
{
    bench::Scale s;
    s.employees =
        250; // the rest are copies (see moreEmployees): each stored employee counts the administrators
    s.collections = Records;
    s.risks = Records;
    s.processes = Records;
    s.stepsPerProcess = 1;
    s.consents = Records;
    s.requests = Records;
    s.contracts = Records;
    s.incidents = Records;
    s.busyRecords = 10000;
    return s;
}

long long countOf(sqlite3* db, const char* table)
{
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
    bench::Stmt s(db, sql.c_str());
    return s.s ? bench::single(s.s) : -1;
}

// The employees after the generated ones, copies of them without a user name, up to Records.
bool moreEmployees()
{
    sqlite3* db = nullptr;
    bool stored =
        sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        store::registerCollation(db);
    const std::string sql =
        "INSERT INTO GGRADNIK (SRADNIK, PREZIMEIME, PREBIVALISTE, STATUSRAD, OBUKADATUM, OSPOSOBLJEN, "
        "RAZINAOVLASTI) "
        "WITH RECURSIVE n(k) AS (SELECT MAX(SRADNIK) + 1 FROM GGRADNIK UNION ALL SELECT k + 1 FROM n WHERE k "
        "< " +
        std::to_string(Records) +
        ") SELECT k, g.PREZIMEIME, g.PREBIVALISTE, g.STATUSRAD, g.OBUKADATUM, g.OSPOSOBLJEN, g.RAZINAOVLASTI "
        "FROM n JOIN GGRADNIK g ON g.SRADNIK = 1 + k % 250";
    stored = stored && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!stored)
        std::fprintf(stderr, "employees not stored: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return stored;
}

// The folder with its kalvion.db, generated unless an earlier run left it whole.
bool prepareFolder(const QString& folder)
{
    g_file = QDir(folder).filePath(QStringLiteral("kalvion.db"));
    if (QFileInfo::exists(g_file)) {
        sqlite3* db = nullptr;
        bool whole =
            sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
        for (const char* t : {"GGRADNIK", "GGZBIRKA", "GGRIZIK", "GGPROCES", "GGKORAK", "GGPRIVOL",
                              "GGZAHTJE", "GGUGOVOR", "GGINCIDE"})
            whole = whole && countOf(db, t) == Records;
        sqlite3_close(db);
        if (whole)
            return true;
        for (const char* end : {"", "-wal", "-shm"})
            QFile::remove(g_file + QLatin1String(end));
    }
    std::fprintf(stderr, "generating %s (100,000 records in every register) ...\n", qPrintable(g_file));
    {
        PrintedMessages messages;
        DataContext context(messages, store::Location::embedded(g_file));
        if (!bench::Generator(context).fill(everyRegister()))
            return false;
    }
    return moreEmployees();
}

// Writes the file out and drops it from the page cache.
void dropFromCache(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void coldFile()
{
    dropFromCache(g_file);
    dropFromCache(g_file + QStringLiteral("-wal"));
}

class SteadyDrag : public platform::DragFullWindows
{
public:
    std::optional<bool> get() override { return false; }
    bool set(bool) override { return true; }
};

// Notes when the process first knows the file's finding (the check's end), polling from a
// thread of its own so that the program is not touched.
class CheckEndWatch
{
public:
    explicit CheckEndWatch(const QElapsedTimer& clock) : m_clock(clock)
    {
        m_thread = std::thread([this] {
            while (!m_stop && m_clock.elapsed() < 120000) {
                const store::FileState s = store::knownState(g_file);
                if (s == store::FileState::Sound || s == store::FileState::Damaged) {
                    m_seconds = double(m_clock.nsecsElapsed()) / 1e9;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    ~CheckEndWatch()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // The seconds to the check's end (waiting for it), or -1 when it did not end.
    double seconds()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_seconds;
    }

private:
    const QElapsedTimer& m_clock;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_seconds{-1};
    std::thread m_thread;
};

struct StartTimes
{
    double window = -1;
    double check = -1;
};

// One start of the program up to its login window, shown and left with "&Prekini".
StartTimes startOnce(bool checkAtOpen)
{
    coldFile();
    store::remember(g_file, store::FileState::Unchecked);
    AKTIVNIKORISNIK = NoUser;
    StartTimes times;
    PrintedMessages messages;
    SteadyDrag drag;
    QElapsedTimer clock;
    clock.start();
    CheckEndWatch watch(clock);
    app::Program program(
        messages, drag,
        [](const QString&, QMdiArea*, MessageService&, const store::Location&) { return false; });
    program.startUp();
    if (checkAtOpen)
        store::setCheckInBackground(false);
    program.openFrame([&](app::Gate, DataContext& context) {
        app::LoginWindow window(context);
        window.show();
        QCoreApplication::processEvents();
        times.window = double(clock.nsecsElapsed()) / 1e9;
        window.reject();
    });
    times.check = watch.seconds();
    program.shutDown();
    return times;
}

void start(benchmark::State& state, bool checkAtOpen, bool toWindow)
{
    for (auto _ : state) {
        const StartTimes t = startOnce(checkAtOpen);
        const double seconds = toWindow ? t.window : t.check;
        if (seconds < 0) {
            state.SkipWithError("the login window did not show or the check did not end");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

sqlite3* openRaw()
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

void rawFirstWindow(benchmark::State& state)
{
    for (auto _ : state) {
        coldFile();
        QElapsedTimer clock;
        clock.start();
        sqlite3* db = openRaw();
        if (!db) {
            state.SkipWithError("open failed");
            return;
        }
        {
            bench::Stmt organisation(db, "SELECT * FROM GGPODUZE LIMIT 1");
            benchmark::DoNotOptimize(bench::readRows(organisation.s));
            bench::Stmt users(db, "SELECT COUNT(*) FROM GGRADNIK WHERE KORISNIK <> '' AND SIFRA <> ''");
            benchmark::DoNotOptimize(bench::single(users.s));
        }
        sqlite3_close(db);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void rawCheckEnd(benchmark::State& state)
{
    for (auto _ : state) {
        coldFile();
        QElapsedTimer clock;
        clock.start();
        sqlite3* db = openRaw();
        if (!db || !store::registerCollation(db)) {
            sqlite3_close(db);
            state.SkipWithError("open failed");
            return;
        }
        {
            bench::Stmt pages(db, "PRAGMA page_count");
            const bool full = bench::single(pages.s) <= store::FullCheckPages;
            bench::Stmt check(db, full ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)");
            benchmark::DoNotOptimize(bench::readRows(check.s));
        }
        sqlite3_close(db);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void BM_FirstWindowKalvion(benchmark::State& state)
{
    start(state, false, true);
}
void BM_FirstWindowCheckAtOpen(benchmark::State& state)
{
    start(state, true, true);
}
void BM_CheckEndKalvion(benchmark::State& state)
{
    start(state, false, false);
}
void BM_CheckEndCheckAtOpen(benchmark::State& state)
{
    start(state, true, false);
}

void configure(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const QString folder = bench::fixtureFolder(QStringLiteral("startup-100000"));
    if (!prepareFolder(folder))
        return 1;
    QDir::setCurrent(folder);
    std::fprintf(stderr, "%s: %.1f MB\n", qPrintable(g_file), double(QFileInfo(g_file).size()) / 1e6);

    configure(benchmark::RegisterBenchmark("FirstWindow/kalvion", BM_FirstWindowKalvion));
    configure(benchmark::RegisterBenchmark("FirstWindow/raw", rawFirstWindow));
    configure(benchmark::RegisterBenchmark("FirstWindow/kalvion/check_at_open", BM_FirstWindowCheckAtOpen));
    configure(benchmark::RegisterBenchmark("FirstWindow/raw/check_at_open", rawFirstWindow));
    configure(benchmark::RegisterBenchmark("CheckEnd/kalvion", BM_CheckEndKalvion));
    configure(benchmark::RegisterBenchmark("CheckEnd/raw", rawCheckEnd));
    configure(benchmark::RegisterBenchmark("CheckEnd/kalvion/check_at_open", BM_CheckEndCheckAtOpen));
    configure(benchmark::RegisterBenchmark("CheckEnd/raw/check_at_open", rawCheckEnd));

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter("raw sqlite");
    // The work as the table names it: the name without "/kalvion", with the run's settings.
    reporter.setGoal("FirstWindow/iterations:3/manual_time", {0, 1.0});
    reporter.setGoal("FirstWindow/check_at_open/iterations:3/manual_time", {0, 1.0});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

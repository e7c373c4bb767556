// The requests browse narrowed to one kind on its "po vrsti" tab, over 1,000 and 100,000 requests
// spread evenly over the eight kinds: the time from opening the window to the first rows of the
// chosen kind (limit 50 ms at 100,000), and the heap the window holds (flat in the table's size),
// each "…/kalvion" beside a "…/raw" twin doing the same queries with the sqlite3 C API (it opens
// a connection, counts and reads the first tab's page, then counts the kind's rows and reads its
// page). As in the program, a context of the frame's is open on the file throughout. The table at
// the end gives the ratios beside the goal (at most 2x the twin at 100,000).
#include "support/bench_support.h"

#include "data/records/context.h"
#include "registers/registry.h"
#include "windows/browse_window.h"
#include "windows/record_list.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace kalvion;
using bench::heapInUse;
using bench::PrintedMessages;

namespace {

constexpr int VisibleRows = 30;
constexpr int ChosenKind = 30;

struct Register
{
    QString dir;
    int size = 0;

    bool create(const QString& path, int records)
    {
        dir = path;
        size = records;
        const QString file = bench::createStore(path, TableId::GGZahtjev);
        sqlite3* raw = nullptr;
        if (file.isEmpty() ||
            sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return false;
        const std::string text(300, 'o');
        const bool stored = bench::insertRows(
            raw,
            "INSERT INTO GGZAHTJE (BROJZAH, DATUM, UPISAO, VRSTA, PODNOSITELJ, PREBIVALISTE, "
            "OSOBNIPODACI, SVRHA, PRIJEDLOG, STATUSZAH) VALUES (?,?,1,?,?,?,?,?,?,?)",
            records, [&](sqlite3_stmt* s, int i) {
                const std::string name = "Podnositelj " + std::to_string(i);
                sqlite3_bind_int64(s, 1, i);
                sqlite3_bind_int(s, 2, 80000 + i % 3000);
                sqlite3_bind_int(s, 3, (i % 8 + 1) * 10);
                sqlite3_bind_text(s, 4, name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(s, 5, "Riva 5, 21000 Split", -1, SQLITE_STATIC);
                for (int c = 6; c <= 8; ++c)
                    sqlite3_bind_text(s, c, text.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_int(s, 9, (i % 5 + 1) * 10);
            });
        sqlite3_close(raw);
        return stored;
    }
};

Register* g_small = nullptr;
Register* g_big = nullptr;
PrintedMessages* g_messages = nullptr;

Register& reg(const benchmark::State& state)
{
    return state.range(0) == g_big->size ? *g_big : *g_small;
}

int showRows(BrowseWindow* w)
{
    RecordListModel* m = w->list()->listModel();
    int chars = 0;
    for (int row = 0; row < VisibleRows && row < m->rowCount(); ++row)
        for (int col = 0; col < m->columnCount(); ++col)
            chars += int(m->cellText(row, col).size());
    return chars;
}

// Opens the requests browse, goes to "po vrsti" and chooses the kind, as the user does.
BrowseWindow* openOnKind()
{
    BrowseWindow* w =
        BrowseWindow::open(*registers::browseDeclaration(QStringLiteral("BrowseGGZahtjev")),
                           registers::environment(nullptr, *g_messages, store::chosenLocation()));
    w->setCurrentTab(1);
    w->findChild<QRadioButton*>(QStringLiteral("ZAVRSTU=%1").arg(ChosenKind))->click();
    return w;
}

void kindTabKalvion(benchmark::State& state)
{
    QDir::setCurrent(reg(state).dir);
    size_t held = 0;
    int rows = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        BrowseWindow* w = openOnKind();
        benchmark::DoNotOptimize(showRows(w));
        state.PauseTiming();
        rows = w->rowCount();
        held = heapInUse() - before;
        delete w;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["heap_kB"] = double(held) / 1024.0;
}

void kindTabRaw(benchmark::State& state)
{
    const QByteArray file = QDir(reg(state).dir).filePath(QStringLiteral("kalvion.db")).toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // The first tab's count and page, then the kind's count and page.
        for (const char* sql :
             {"SELECT COUNT(*) FROM GGZAHTJE", "SELECT * FROM GGZAHTJE ORDER BY BROJZAH, KV_ID LIMIT 100",
              "SELECT COUNT(*) FROM GGZAHTJE WHERE VRSTA = 30",
              "SELECT * FROM GGZAHTJE WHERE VRSTA = 30 ORDER BY VRSTA, BROJZAH, KV_ID LIMIT 100"}) {
            bench::Stmt s(db, sql);
            benchmark::DoNotOptimize(bench::readRows(s.s));
        }
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

void registerAll()
{
    benchmark::RegisterBenchmark("KindTabFirstRows/kalvion", kindTabKalvion)->Apply(sizes);
    benchmark::RegisterBenchmark("KindTabFirstRows/raw", kindTabRaw)->Apply(sizes);
}

// The frame's own context, open on the register's file while the benchmarks run.
std::unique_ptr<DataContext> openFrame(const Register& r, MessageService& messages)
{
    QDir::setCurrent(r.dir);
    auto c = std::make_unique<DataContext>(messages, store::chosenLocation());
    if (c->table(TableId::GGZahtjev).open() != Outcome::Done)
        return nullptr;
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    PrintedMessages messages;
    g_messages = &messages;
    Register small;
    Register big;
    QElapsedTimer timer;
    timer.start();
    if (!small.create(dir.filePath(QStringLiteral("small")), 1000) ||
        !big.create(dir.filePath(QStringLiteral("big")), 100000)) {
        std::fprintf(stderr, "could not generate the registers\n");
        return 1;
    }
    std::fprintf(stderr, "generated 1,000 and 100,000 requests in %.1f s; limit: first rows <= 50 ms\n",
                 timer.elapsed() / 1000.0);
    g_small = &small;
    g_big = &big;
    {
        std::unique_ptr<DataContext> smallFrame = openFrame(small, messages);
        std::unique_ptr<DataContext> bigFrame = openFrame(big, messages);
        benchmark::Initialize(&argc, argv);
        registerAll();
        bench::RatioReporter reporter("raw sqlite");
        reporter.setGoal("KindTabFirstRows/100000", {2.0, 0.050});
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
    }
    QDir::setCurrent(QDir::tempPath());
    return 0;
}

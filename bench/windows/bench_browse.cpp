// The generic browse over a register of 1,000, 100,000 and 1,000,000 records: the time to the
// first rows of a freshly opened window, a locator jump, a tab switch, and the heap a window
// holds, each "…/kalvion" beside a "…/raw" twin with the sqlite3 C API on the same file. The twins:
//   FirstRows    opens a connection, counts the rows and reads the first page of 100 rows;
//   LocatorJump  counts the rows before the typed prefix and reads the page from it;
//   TabSwitch    counts the rows, finds the highlighted record, counts the rows before it in the
//                other order and reads the page from it;
//   WindowHeap   a connection that counts the rows and keeps the first page of decoded rows.
// As in the program, a context of the frame's is open on the file throughout.
// The table at the end gives the ratios beside the goals. The files are generated once (raw
// inserts) and kept under the build folder (bench-data/) for the next run.
#include "support/bench_support.h"

#include "data/dictionary/dictionary.h"
#include "data/records/context.h"
#include "data/store/collation.h"
#include "windows/browse_window.h"
#include "windows/record_list.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace kalvion;
using bench::heapInUse;
using bench::PrintedMessages;
using bench::readRows;
using bench::single;
using bench::Stmt;

namespace {

const char* const Words[] = {"Požar",   "Poplava", "Krađa",  "Virus",   "Čitanje", "Ćelija", "Džep",  "Đak",
                             "Šifra",   "Žalba",   "Gubitak", "Kvar",   "Lozinka", "Mreža",  "Nadzor", "Otuđenje",
                             "Pristup", "Računalo", "Server", "Telefon", "USB",     "Video",  "Zaposlenik", "Arhiva"};
constexpr int WordCount = int(sizeof(Words) / sizeof(Words[0]));
constexpr int VisibleRows = 30;

std::string nameOf(int i)
{
    return std::string(Words[(i * 7919) % WordCount]) + " " + std::to_string((i * 104729) % 1000003);
}

// A database file with a given number of risks, a context-free raw connection on it.
struct Register
{
    QString dir;
    sqlite3* raw = nullptr;
    int size = 0;

    bool create(const QString& path, int records)
    {
        dir = path;
        size = records;
        const QString file = bench::createStore(path, TableId::GGRizik);
        if (file.isEmpty())
            return false;
        if (sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return false;
        sqlite3_busy_timeout(raw, 10000);
        if (!store::registerCollation(raw))
            return false;
        {
            Stmt count(raw, "SELECT COUNT(*) FROM GGRIZIK");
            const long long have = single(count.s);
            if (have == records)
                return true; // kept from an earlier run
            if (have != 0) {
                Stmt clear(raw, "DELETE FROM GGRIZIK");
                sqlite3_step(clear.s);
            }
        }
        const std::string description(180, 'o');
        return bench::insertRows(raw,
                                 "INSERT INTO GGRIZIK (BROJRIZ, NAZIV, OPIS, BROJPR, BROJZB, OPASNOST, VJEROJATNOST, "
                                 "EVIDENTIRATI, DATUM, UPISAO) VALUES (?,?,?,0,0,?,?,1,?,1)",
                                 records, [&](sqlite3_stmt* s, int i) {
                                     const std::string name = nameOf(i);
                                     sqlite3_bind_int64(s, 1, i);
                                     sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
                                     sqlite3_bind_text(s, 3, description.c_str(), -1, SQLITE_STATIC);
                                     sqlite3_bind_int(s, 4, i % 11);
                                     sqlite3_bind_int(s, 5, i % 101);
                                     sqlite3_bind_int(s, 6, 80000 + i % 3000);
                                 });
    }
    // The frame's own context, open on the file while the program runs, as it is in the program.
    bool openFrame()
    {
        QDir::setCurrent(dir);
        frame = std::make_unique<DataContext>(frameMessages, store::chosenLocation());
        return frame->table(TableId::GGRizik).open() == Outcome::Done;
    }
    PrintedMessages frameMessages;
    std::unique_ptr<DataContext> frame;

    ~Register()
    {
        frame.reset();
        if (raw)
            sqlite3_close(raw);
    }
};

std::vector<std::unique_ptr<Register>>* g_registers = nullptr;
PrintedMessages* g_messages = nullptr;

Register& reg(const benchmark::State& state)
{
    for (auto& r : *g_registers)
        if (r->size == state.range(0))
            return *r;
    return *g_registers->front();
}

BrowseDecl riskBrowse()
{
    BrowseDecl d;
    d.procedure = QStringLiteral("BrowseGGRizik");
    d.title = QStringLiteral("Pregled rizika");
    d.table = TableId::GGRizik;
    d.columnFormat = QStringLiteral("25R(6)|M~Broj~C(0)@n13@158L(1)|M~Naziv rizika~C(0)@s150@189L(1)|M~Opis "
                                    "rizika~C(0)@s255@40R(1)|M~Datum unosa~C(0)@d17@");
    d.columns = {ColumnBinding::of(GGR::BROJRIZ), ColumnBinding::of(GGR::NAZIV), ColumnBinding::of(GGR::OPIS),
                 ColumnBinding::of(GGR::DATUM)};
    d.tabs = {TabDecl{QStringLiteral("po broju"), GGR::KBROJRIZ, LocatorDecl::digitStep(GGR::BROJRIZ.index), {}, {}},
              TabDecl{QStringLiteral("po nazivu"), GGR::KNAZIVBROJRIZ, LocatorDecl::text(GGR::NAZIV.index), {}, {}}};
    return d;
}

WindowEnvironment env()
{
    return WindowEnvironment(*g_messages, store::chosenLocation());
}

// What the list shows once painted: the cells of the rows on screen from the highlighted one.
int showRows(BrowseWindow* w)
{
    RecordListModel* m = w->list()->listModel();
    const int first = qMax(0, w->list()->highlightedRow());
    int chars = 0;
    for (int row = first; row < first + VisibleRows && row < m->rowCount(); ++row)
        for (int col = 0; col < m->columnCount(); ++col)
            chars += int(m->cellText(row, col).size());
    return chars;
}

const char* const SelectColumns = "SELECT KV_ID, KV_REV, BROJRIZ, NAZIV, OPIS, BROJPR, BROJZB, OPASNOST, VJEROJATNOST, "
                                  "SIZBJEGAVANJE, SRJESAVANJE, EVIDENTIRATI, DATUM, UPISAO FROM GGRIZIK ";

// ---------------------------------------------------------------------------------------------

void firstRowsKalvion(benchmark::State& state)
{
    Register& r = reg(state);
    QDir::setCurrent(r.dir);
    for (auto _ : state) {
        BrowseWindow* w = BrowseWindow::open(riskBrowse(), env());
        benchmark::DoNotOptimize(showRows(w));
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}

void firstRowsRaw(benchmark::State& state)
{
    Register& r = reg(state);
    const QByteArray file = QDir(r.dir).filePath(QStringLiteral("kalvion.db")).toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        store::registerCollation(db);
        {
            Stmt count(db, "SELECT COUNT(*) FROM GGRIZIK");
            benchmark::DoNotOptimize(single(count.s));
            Stmt page(db, (std::string(SelectColumns) + "ORDER BY BROJRIZ, KV_ID LIMIT 100").c_str());
            benchmark::DoNotOptimize(readRows(page.s));
        }
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

void locatorJumpKalvion(benchmark::State& state)
{
    Register& r = reg(state);
    QDir::setCurrent(r.dir);
    std::unique_ptr<BrowseWindow> w(BrowseWindow::open(riskBrowse(), env()));
    w->setCurrentTab(1);
    int i = 0;
    for (auto _ : state) {
        w->list()->clearSearch();
        w->list()->locate(QString::fromUtf8(Words[(i++ * 5) % WordCount]).left(3).toLower());
        benchmark::DoNotOptimize(showRows(w.get()));
    }
}

void locatorJumpRaw(benchmark::State& state)
{
    Register& r = reg(state);
    Stmt before(r.raw, "SELECT COUNT(*) FROM GGRIZIK WHERE NAZIV COLLATE KV_HR_CI < ?");
    Stmt page(r.raw, (std::string(SelectColumns) + "WHERE NAZIV COLLATE KV_HR_CI >= ? ORDER BY NAZIV COLLATE KV_HR_CI, BROJRIZ, KV_ID LIMIT 100").c_str());
    int i = 0;
    for (auto _ : state) {
        const std::string prefix = QString::fromUtf8(Words[(i++ * 5) % WordCount]).left(3).toLower().toStdString();
        sqlite3_bind_text(before.s, 1, prefix.c_str(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(single(before.s));
        sqlite3_bind_text(page.s, 1, prefix.c_str(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(readRows(page.s));
    }
}

void tabSwitchKalvion(benchmark::State& state)
{
    Register& r = reg(state);
    QDir::setCurrent(r.dir);
    std::unique_ptr<BrowseWindow> w(BrowseWindow::open(riskBrowse(), env()));
    // A record in the middle of both orders.
    w->list()->highlightRow(w->rowCount() / 2);
    int tab = 0;
    for (auto _ : state) {
        tab = 1 - tab;
        w->setCurrentTab(tab);
        benchmark::DoNotOptimize(showRows(w.get()));
    }
}

void tabSwitchRaw(benchmark::State& state)
{
    // The same work by hand: count, the highlighted record's row in the new order, its page.
    Register& r = reg(state);
    Stmt count(r.raw, "SELECT COUNT(*) FROM GGRIZIK");
    Stmt mid(r.raw, "SELECT NAZIV, BROJRIZ FROM GGRIZIK WHERE BROJRIZ = ?");
    Stmt beforeName(r.raw, "SELECT COUNT(*) FROM GGRIZIK WHERE (NAZIV COLLATE KV_HR_CI, BROJRIZ) < (?, ?)");
    Stmt pageName(r.raw, (std::string(SelectColumns) +
                          "WHERE (NAZIV COLLATE KV_HR_CI, BROJRIZ) >= (?, ?) ORDER BY NAZIV COLLATE KV_HR_CI, BROJRIZ, KV_ID LIMIT 100")
                             .c_str());
    Stmt beforeNumber(r.raw, "SELECT COUNT(*) FROM GGRIZIK WHERE BROJRIZ < ?");
    Stmt pageNumber(r.raw, (std::string(SelectColumns) + "WHERE BROJRIZ >= ? ORDER BY BROJRIZ, KV_ID LIMIT 100").c_str());
    const int number = r.size / 2;
    const std::string name = nameOf(number);
    int tab = 0;
    for (auto _ : state) {
        tab = 1 - tab;
        benchmark::DoNotOptimize(single(count.s));
        if (tab == 1) {
            sqlite3_bind_text(beforeName.s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(beforeName.s, 2, number);
            benchmark::DoNotOptimize(single(beforeName.s));
            sqlite3_bind_text(pageName.s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(pageName.s, 2, number);
            benchmark::DoNotOptimize(readRows(pageName.s));
        } else {
            sqlite3_bind_int(beforeNumber.s, 1, number);
            benchmark::DoNotOptimize(single(beforeNumber.s));
            sqlite3_bind_int(pageNumber.s, 1, number);
            benchmark::DoNotOptimize(readRows(pageNumber.s));
        }
        sqlite3_bind_int(mid.s, 1, number);
        benchmark::DoNotOptimize(single(mid.s));
    }
}

// The heap an open window holds above what it held before it opened: right after its first rows
// (heap_open_kB), and after a scroll through the whole list in screen steps and both tabs
// (heap_kB). SQLite's page cache of the window's connection is part of it; it is bounded by the
// connection's cache size, not by the table.
void windowHeapKalvion(benchmark::State& state)
{
    Register& r = reg(state);
    QDir::setCurrent(r.dir);
    size_t held = 0;
    size_t opened = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        BrowseWindow* w = BrowseWindow::open(riskBrowse(), env());
        benchmark::DoNotOptimize(showRows(w));
        opened = heapInUse() - before;
        const int n = w->rowCount();
        const int step = qMax(1, n / 200);
        for (int row = 0; row < n; row += step) {
            w->list()->highlightRow(row);
            benchmark::DoNotOptimize(showRows(w));
        }
        w->setCurrentTab(1);
        benchmark::DoNotOptimize(showRows(w));
        held = heapInUse() - before;
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
    state.counters["heap_kB"] = double(held) / 1024.0;
    state.counters["heap_open_kB"] = double(opened) / 1024.0;
}

void windowHeapRaw(benchmark::State& state)
{
    // A program on a connection of its own that counts the rows and keeps the first page of
    // decoded rows: the store's page cache filled by the count is part of what it holds.
    Register& r = reg(state);
    const QByteArray file = QDir(r.dir).filePath(QStringLiteral("kalvion.db")).toUtf8();
    size_t held = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        store::registerCollation(db);
        std::vector<std::string> rows;
        {
            Stmt count(db, "SELECT COUNT(*) FROM GGRIZIK");
            benchmark::DoNotOptimize(single(count.s));
            Stmt page(db, (std::string(SelectColumns) + "ORDER BY BROJRIZ, KV_ID LIMIT 100").c_str());
            while (sqlite3_step(page.s) == SQLITE_ROW) {
                std::string row;
                for (int i = 0; i < sqlite3_column_count(page.s); ++i) {
                    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_blob(page.s, i));
                    if (bytes)
                        row.append(bytes, size_t(sqlite3_column_bytes(page.s, i)));
                }
                rows.push_back(std::move(row));
            }
        }
        held = heapInUse() - before;
        benchmark::DoNotOptimize(rows.data());
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["heap_kB"] = double(held) / 1024.0;
}

constexpr int Sizes[] = {1000, 100000, 1000000};

void registerAll()
{
    using Fn = void (*)(benchmark::State&);
    const struct
    {
        const char* work;
        Fn kalvion;
        Fn raw;
        int iterations;
    } works[] = {{"FirstRows", firstRowsKalvion, firstRowsRaw, 0},
                 {"LocatorJump", locatorJumpKalvion, locatorJumpRaw, 0},
                 {"TabSwitch", tabSwitchKalvion, tabSwitchRaw, 0},
                 {"WindowHeap", windowHeapKalvion, windowHeapRaw, 3}};
    for (const auto& w : works) {
        for (const char* side : {"kalvion", "raw"}) {
            for (int size : Sizes) {
                const std::string name = std::string(w.work) + "/" + side;
                auto* b = benchmark::RegisterBenchmark(name.c_str(), side[0] == 'k' ? w.kalvion : w.raw)
                              ->Arg(size)
                              ->Unit(benchmark::kMillisecond);
                if (w.iterations > 0)
                    b->Iterations(w.iterations);
            }
        }
    }
}

void setGoals(bench::RatioReporter& r)
{
    r.setGoal("FirstRows/100000", {2.0, 0.050});
    r.setGoal("FirstRows/1000000", {2.0, 0.050});
    r.setGoal("LocatorJump/1000000", {0, 0.020});
    r.setGoal("TabSwitch/1000000", {0, 0.050});
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrintedMessages messages;
    g_messages = &messages;
    std::vector<std::unique_ptr<Register>> registers;
    QElapsedTimer timer;
    timer.start();
    for (int size : Sizes) {
        registers.push_back(std::make_unique<Register>());
        if (!registers.back()->create(bench::fixtureFolder(QStringLiteral("browse-%1").arg(size)), size) ||
            !registers.back()->openFrame()) {
            std::fprintf(stderr, "could not generate the registers\n");
            return 1;
        }
    }
    std::fprintf(stderr, "registers of 1,000, 100,000 and 1,000,000 risks ready in %.1f s\n",
                 timer.elapsed() / 1000.0);
    g_registers = &registers;
    benchmark::Initialize(&argc, argv);
    registerAll();
    bench::RatioReporter reporter("raw sqlite");
    setGoals(reporter);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    QDir::setCurrent(QDir::tempPath());
    return 0;
}

// Report engine throughput: layout of text-heavy pages and of a 10,000-row list into the page
// model, PDF output of that list, and the same list drawn straight with QPainter into a
// QPdfWriter, with the engine's overhead against the direct drawing printed at the end.
//
//   build/bench/bench_engine [--benchmark_filter=...]
#include "support/bench_support.h"

#include "documents/engine/fonts.h"
#include "documents/engine/page_frame.h"
#include "documents/engine/renderer.h"
#include "documents/engine/report_writer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

using namespace kalvion;
using C = ReportControl;

namespace {

// Times two made-up reports through the engine and one of them through a rival path. A layout and
// a set of values go into a ReportWriter band by band, finish() gives the page model, and
// writePdf() turns that model into a file; separate benchmarks time the first step, the second, or
// both. The direct drawing takes its rows from the same generator and repeats the list layout's
// coordinates by hand, so a change to the list layout must be made there too. main() runs the
// benchmarks and then looks up two of them by name to compare their times.
constexpr int ListRows = 10000;

// Picks 70 words by stepping through the fixed list of 46 in threes from a start that depends on
// the seed: seed 1 takes words 7, 10, 13 and so on. The same seed gives the same text, so runs
// stay comparable. The seed must not be negative, since the index would be too.
QString paragraphText(int seed)
{
    static const QStringList words = QString::fromUtf8(
        "organizacija se obvezuje da će osobnim podacima zaposlenika kupaca i ostalih dionika "
        "postupati s najvećom pažnjom i povjerljivošću te ih prikupljati pohranjivati i obrađivati "
        "pošteno i transparentno u skladu s Uredbom o zaštiti pojedinaca u vezi s obradom osobnih "
        "podataka i o slobodnom kretanju takvih podataka")
                                         .split(QLatin1Char(' '));
    QStringList out;
    for (int i = 0; i < 70; ++i)
        out.append(words[(seed * 7 + i * 3) % words.size()]);
    return out.join(QLatin1Char(' '));
}

// A page of a document: headings on grey boxes and five paragraphs that wrap.
ReportLayout textLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGPoduzece Report");
    layout.body = {240, 542, 7833, 10417};
    applyDocumentFrame(layout);
    Band& band = layout.detail(QStringLiteral("DETAIL"));
    // Two bands of 9948 do not fit in the body height of 10417, so one band amounts to one page,
    // which the pages/s figure relies on.
    band.size = {7802, 9948};
    band.font = FontSpec{QStringLiteral("Arial CE"), 11};
    band.add(C::text({0, 300, 7802, 313}, QStringLiteral("Deklaracija")).size(20).bold().centre());
    for (int i = 0; i < 5; ++i) {
        // Sections are 1800 apart. The last one starts at 8100 and its text block ends at 8100 +
        // 340 + 1300 = 9740, inside the band's 9948.
        const int y = 900 + i * 1800;
        for (const ReportControl& c : headingBox({42, y, 7677, 240}, QStringLiteral("Odjeljak %1").arg(i + 1), 11))
            band.add(c);
        // The names P0 to P4 must match the keys that BM_TextHeavyPages puts in its values.
        band.add(C::textBlock({302, y + 340, 7300, 1300}, QStringLiteral("P%1").arg(i)));
    }
    return layout;
}

// Builds the five-column list. Control positions are relative to the band, so the direct drawing
// adds the body's left edge of 250 to them: DATUM at 542 becomes 792 there.
ReportLayout listLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGZbirka Report");
    layout.body = {250, 1802, 7750, 9250};
    ListFrame f;
    f.title = QStringLiteral("EVIDENCIJA ZAHTJEVA ISPITANIKA");
    f.headings = {{QStringLiteral("Broj"), 125},
                  {QStringLiteral("Datum"), 740},
                  {QStringLiteral("Podnositelj"), 1458},
                  {QStringLiteral("Prebivalište"), 3219},
                  {QStringLiteral("Vrsta"), 5479}};
    applyListFrame(layout, f);
    Band& row = layout.detail(QStringLiteral("DETAIL"));
    row.size = {7740, 240};
    row.font = FontSpec{QStringLiteral("Arial CE"), 9};
    row.add(C::field({10, 21, 271, 177}, QStringLiteral("BROJ"), QStringLiteral("n3")).right());
    row.add(C::field({542, 21, 698, 177}, QStringLiteral("DATUM"), QStringLiteral("d17")));
    row.add(C::field({1438, 21, 1708, 177}, QStringLiteral("PODNOSITELJ"), QStringLiteral("s50")));
    row.add(C::field({3219, 21, 2188, 177}, QStringLiteral("PREBIVALISTE"), QStringLiteral("s100")));
    row.add(C::field({5479, 21, 2208, 177}, QStringLiteral("VRSTA"), QStringLiteral("s60")));
    row.add(C::hline(0, 208, 7740, 5));
    return layout;
}

// Gives the values of row i, keyed by the field names of listLayout(). The number wraps at 1000 to
// stay within three digits, so row 1000 shows 0, and the addresses repeat after 300 rows.
QVariantHash rowValues(int i)
{
    return {{QStringLiteral("BROJ"), i % 1000},
            {QStringLiteral("DATUM"), 80000 + i},
            {QStringLiteral("PODNOSITELJ"), QStringLiteral("Horvat Ivana %1").arg(i)},
            {QStringLiteral("PREBIVALISTE"), QStringLiteral("Ulica kralja Tomislava %1, Zagreb").arg(i % 300)},
            {QStringLiteral("VRSTA"), QStringLiteral("Zahtjev za ispravak")}};
}

// Runs a fresh writer over rows 1 to ListRows. The values are built inside the loop, so their cost
// counts in the timed benchmarks, as it does in the direct drawing.
PageModel layList(const ReportLayout& layout)
{
    ReportWriter writer(layout);
    writer.setValue(QStringLiteral("AKTIVNINAZIV"), QStringLiteral("Šumarija Đakovo d.o.o."));
    for (int i = 1; i <= ListRows; ++i)
        writer.printBand(QStringLiteral("DETAIL"), rowValues(i));
    return writer.finish();
}

// The directory is made on the first call, shared by later calls and removed at program exit. A
// repeated name gives the same path, so each benchmark uses its own.
QString tempFile(const char* name)
{
    static QTemporaryDir dir;
    return dir.filePath(QString::fromLatin1(name));
}

void BM_TextHeavyPages(benchmark::State& state)
{
    const ReportLayout layout = textLayout();
    QVariantHash values;
    for (int i = 0; i < 5; ++i)
        values.insert(QStringLiteral("P%1").arg(i), paragraphText(i));
    const int pagesPerRun = 50;
    int pages = 0;
    for (auto _ : state) {
        ReportWriter writer(layout);
        writer.setValue(QStringLiteral("AKTIVNINAZIV"), QStringLiteral("Šumarija Đakovo d.o.o."));
        for (int p = 0; p < pagesPerRun; ++p)
            writer.printBand(QStringLiteral("DETAIL"), values);
        const PageModel model = writer.finish();
        pages = model.pageCount();
        benchmark::DoNotOptimize(model.pages.data());
    }
    state.counters["pages"] = pages;
    // The rate flag multiplies the value by the iterations and divides by the time, so the figure
    // given is the work of a single iteration.
    state.counters["pages/s"] = benchmark::Counter(double(pagesPerRun), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ListLayout10000(benchmark::State& state)
{
    const ReportLayout layout = listLayout();
    int pages = 0;
    for (auto _ : state) {
        const PageModel model = layList(layout);
        pages = model.pageCount();
        benchmark::DoNotOptimize(model.pages.data());
    }
    state.counters["pages"] = pages;
    state.counters["rows/s"] = benchmark::Counter(double(ListRows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ListPdf10000(benchmark::State& state)
{
    // Layout and PDF output together: what printing the list costs.
    const ReportLayout layout = listLayout();
    const QString file = tempFile("engine.pdf");
    for (auto _ : state) {
        const PageModel model = layList(layout);
        if (!writePdf(model, file))
            state.SkipWithError("PDF not written");
    }
    // Read after the loop, so this is the size of the file the last iteration wrote.
    state.counters["bytes"] = double(QFileInfo(file).size());
}

void BM_ListPdfOnly10000(benchmark::State& state)
{
    // The model is built once before timing starts, so the loop measures PDF output alone.
    const PageModel model = layList(listLayout());
    const QString file = tempFile("render.pdf");
    for (auto _ : state)
        if (!writePdf(model, file))
            state.SkipWithError("PDF not written");
}

// The same list drawn straight: positions computed by hand, no page model.
void BM_DirectPdf10000(benchmark::State& state)
{
    const QString file = tempFile("direct.pdf");
    // Body height over row height from listLayout(), rounded down: 9250 / 240 gives 38 whole rows.
    const int rowsPerPage = 9250 / 240;
    const FontSpec rowSpec{QStringLiteral("Arial CE"), 9};
    const QStringList headings = {QStringLiteral("Broj"), QStringLiteral("Datum"), QStringLiteral("Podnositelj"),
                                  QStringLiteral("Prebivalište"), QStringLiteral("Vrsta")};
    const QList<int> headingX = {125, 740, 1458, 3219, 5479};
    const QImage logo(frame::Logo);
    for (auto _ : state) {
        QPdfWriter writer(file);
        // 1200 dots per inch with the painter scaled by 1.2 makes one unit a thousandth of an
        // inch, the unit of the coordinates below.
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter p(&writer);
        p.scale(1.2, 1.2);
        p.setRenderHint(QPainter::Antialiasing);
        // Fonts are made for this writer, so they are rebuilt in each iteration and counted in its
        // time.
        const QFont rowFont = printFont(rowSpec, &writer);
        const QFont nameFont = printFont(FontSpec{QStringLiteral("Arial CE"), 9, true}, &writer);
        const QFont titleFont = printFont(FontSpec{QStringLiteral("Arial CE"), 14, true}, &writer);
        const QFont pageFont = printFont(FontSpec{QStringLiteral("Arial"), 8}, &writer);
        // Rounds up so that a part-filled last page counts: (10000 + 37) / 38 gives 264, with 6
        // rows on the last page.
        const int pages = (ListRows + rowsPerPage - 1) / rowsPerPage;
        // Declared outside the page loop so that numbering carries on: page 2 starts at row 39.
        int row = 1;
        for (int page = 1; page <= pages; ++page) {
            // The writer already starts on its first page; a call there would leave a blank one in
            // front.
            if (page > 1)
                writer.newPage();
            // Header.
            p.setPen(Qt::black);
            p.setFont(nameFont);
            p.drawText(QRectF(260, 313, 6365, 156), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Šumarija Đakovo d.o.o."));
            p.setPen(QPen(Qt::black, 10));
            p.drawLine(QPointF(271, 469), QPointF(7948, 469));
            p.setFont(titleFont);
            p.setPen(Qt::black);
            p.drawText(QRectF(292, 958, 7615, 229), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("EVIDENCIJA ZAHTJEVA ISPITANIKA"));
            p.setPen(QPen(Qt::black, 5));
            p.setBrush(frame::HeadingGrey);
            p.drawRect(QRectF(271, 1552, 7667, 219));
            p.setBrush(Qt::NoBrush);
            // Stays set for the headings and all the rows below, which set no font themselves.
            p.setFont(rowFont);
            p.setPen(Qt::black);
            // Drawing at a point puts the text's baseline at 1698, inside the grey box, whereas
            // the calls with a rectangle align to its top.
            for (int h = 0; h < headings.size(); ++h)
                p.drawText(QPointF(250 + headingX[h], 1573 + 125), headings[h]);
            // Rows.
            for (int r = 0; r < rowsPerPage && row <= ListRows; ++r, ++row) {
                const QVariantHash v = rowValues(row);
                // The last row of a full page starts at 1802 + 37 * 240 = 10682 and its rule lies
                // at 10890, above the footer line at 11084.
                const qreal y = 1802 + r * 240;
                p.setPen(Qt::black);
                p.drawText(QRectF(260, y + 21, 271, 177), Qt::AlignRight | Qt::AlignTop, QString::number(v.value("BROJ").toInt()));
                p.drawText(QRectF(792, y + 21, 698, 177), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("01.01.2020"));
                p.drawText(QRectF(1688, y + 21, 1708, 177), Qt::AlignLeft | Qt::AlignTop, v.value("PODNOSITELJ").toString());
                p.drawText(QRectF(3469, y + 21, 2188, 177), Qt::AlignLeft | Qt::AlignTop, v.value("PREBIVALISTE").toString());
                p.drawText(QRectF(5729, y + 21, 2208, 177), Qt::AlignLeft | Qt::AlignTop, v.value("VRSTA").toString());
                p.setPen(QPen(Qt::black, 5));
                p.drawLine(QPointF(250, y + 208), QPointF(7990, y + 208));
            }
            // Footer.
            p.setPen(QPen(Qt::black, 10));
            p.drawLine(QPointF(261, 11084), QPointF(7938, 11084));
            if (!logo.isNull())
                p.drawImage(QRectF(271, 11126, 1135, 146), logo);
            p.setFont(pageFont);
            p.setPen(Qt::black);
            p.drawText(QRectF(7271, 11126, 458, 135), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Str. %1").arg(page));
        }
        p.end();
    }
}

BENCHMARK(BM_TextHeavyPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListLayout10000)->Unit(benchmark::kMillisecond);
// A fixed iteration count adds "/iterations:3" to the reported name. main() searches for that full
// name, so changing the count here without changing it there drops the comparison.
BENCHMARK(BM_ListPdfOnly10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListPdf10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DirectPdf10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QGuiApplication, which picks its platform plugin when constructed. A
    // value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Done before the benchmarks run, so that the fonts they create already find the
    // substitutions.
    installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto engine = reporter.seconds.find("BM_ListPdf10000/iterations:3");
    const auto direct = reporter.seconds.find("BM_DirectPdf10000/iterations:3");
    // With a filter that leaves out either benchmark there is nothing to compare, and the line is
    // not printed. The check for a time above zero guards the division.
    if (engine != reporter.seconds.end() && direct != reporter.seconds.end() && direct->second > 0)
        std::printf("\nList of %d rows as PDF: engine (layout + drawing) %.2f s, direct drawing %.2f s, ratio %.2fx\n",
                    ListRows, engine->second, direct->second, engine->second / direct->second);
    benchmark::Shutdown();
    return 0;
}

// The register lists with long texts, each of 10,000 records: the collection list
// (PrintGGZB:Kbrojzb, descriptions of the full 250 characters) and the incident list
// (PrintGGINC:Kbrojinc, descriptions of the full 1000 characters). For each: the whole document
// (pass over the store, layout, PDF), the pass and layout alone, and the same rows read from the
// same file with one query and drawn straight with QPainter into a QPdfWriter, wrapping the
// texts the same way. The direct drawing takes its query, its positions and its page frame from
// the list's own layout, so each list is one entry of `listCases()`. Printed at the end against
// the goals: each list within 1.25x of its direct drawing, the collection list in at most 3 s.
//
//   build/bench/bench_lists [--benchmark_filter=Incident...]
#include "data/dictionary/dictionary.h"
#include "data/records/context.h"
#include "data/values/dates.h"
#include "data/values/picture.h"
#include "documents/catalogue.h"
#include "documents/engine/fonts.h"
#include "documents/engine/page_frame.h"
#include "documents/engine/renderer.h"
#include "documents/lists/register_list.h"
#include "documents/lists/register_lists.h"
#include "documents/runner/program_values.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"
#include "support/bench_support.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace kalvion;
using bench::PrintedMessages;

namespace {

constexpr int Records = 10000;
constexpr double LimitRatio = 1.25;
const QString OrganisationName = QStringLiteral("Jadranka d.o.o.");

PrintedMessages& messages()
{
    static PrintedMessages m;
    return m;
}

// A text of words up to `length` characters, different for each seed.
QString description(int seed, int length)
{
    static const QStringList words =
        QStringLiteral(
            "podaci se prikupljaju i obrađuju isključivo u svrhu zakonitog poslovanja organizacije te se "
            "čuvaju u zaključanom ormaru i na zaštićenom poslužitelju kojem pristup imaju samo ovlašteni "
            "djelatnici službe za ljudske potencijale i računovodstva")
            .split(QLatin1Char(' '));
    QString out;
    for (int i = 0; out.size() < length; ++i)
        out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + words[(seed * 7 + i * 3) % words.size()];
    return out.left(length).trimmed();
}

// One list under measure: its procedure, the register it prints and record i of that register.
struct ListCase
{
    std::string label; // the benchmarks' names: BM_<label>ListPdf10000
    const char* rows;  // the records in the report line: "collections"
    QString procedure;
    TableId table;
    std::function<void(Record&, int)> fill;
    double limitSeconds = 0; // the goal for the whole list to PDF (0: none)
};

const std::vector<ListCase>& listCases()
{
    static const std::vector<ListCase> cases{
        {"Collection", "collections", lists::Collections, TableId::GGZbirka,
         [](Record& r, int i) {
             r.set(GGZB::BROJZB, quint32(i));
             r.set(GGZB::NAZIV, QStringLiteral("Evidencija kupaca web trgovine %1").arg(i));
             r.set(GGZB::OPIS, description(i, 250));
             r.set(GGZB::STATUSZB, 1);
             r.set(GGZB::PTEMELJVRSTA, 1);
         },
         3.0},
        {"Incident", "incidents", lists::Incidents, TableId::GGIncident,
         [](Record& r, int i) {
             r.set(GGINC::BROJINC, quint32(i));
             r.set(GGINC::DATUM, dates::fromDate(QDate(2024, 1, 1).addDays(i % 730)));
             r.set(GGINC::OPIS, description(i, 1000));
             r.set(GGINC::RAZINAINC, 20); // " Srednja", as a new incident starts
         }},
    };
    return cases;
}

// The data folder: kalvion.db with every list's records, made once.
struct Folder
{
    QTemporaryDir dir;
    QString database;
    bool ready = false;

    Folder()
    {
        database = dir.filePath(QStringLiteral("kalvion.db"));
        DataContext context(messages(), store::Location::embedded(database));
        for (const ListCase& list : listCases())
            if (!seed(context, list))
                return;
        ready = true;
    }

    static bool seed(DataContext& context, const ListCase& list)
    {
        TableManager& t = context.table(list.table);
        if (t.open() != Outcome::Done)
            return false;
        for (int start = 1; start <= Records; start += 2000) {
            Transaction tx(context);
            for (int i = start; i < start + 2000 && i <= Records; ++i) {
                t.prime();
                list.fill(t.record(), i);
                if (t.insert() != Outcome::Done)
                    return false;
            }
            if (!tx.commit())
                return false;
        }
        t.close();
        return true;
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

QString tempFile(const std::string& name)
{
    return folder().dir.filePath(QString::fromStdString(name));
}

RunOutcome runList(const ListCase& list)
{
    return DocumentRunner::run(documentRegistry().find(list.procedure), messages(),
                               store::Location::embedded(folder().database));
}

void listLayout(benchmark::State& state, const ListCase& list)
{
    if (!folder().ready)
        return state.SkipWithError("no data");
    int pages = 0;
    for (auto _ : state) {
        const RunOutcome out = runList(list);
        pages = out.model.pageCount();
        benchmark::DoNotOptimize(out.model.pages.data());
    }
    state.counters["pages"] = pages;
}

void listPdf(benchmark::State& state, const ListCase& list)
{
    if (!folder().ready)
        return state.SkipWithError("no data");
    const QString file = tempFile(list.label + "-lista.pdf");
    for (auto _ : state) {
        const RunOutcome out = runList(list);
        if (out.result != RunResult::Model || !writePdf(out.model, file))
            state.SkipWithError("PDF not written");
    }
    state.counters["bytes"] = double(QFileInfo(file).size());
}

// --- The direct drawing -------------------------------------------------------------------------

// What the direct drawing reads from the list's layout: the page frame, the row band, and the
// query that gives the row's values in the list's order.
struct DirectList
{
    ReportLayout layout;
    Band row;
    QString sql;
    QList<int> columns; // per row control: its column in the query, -1 for a line
};

DirectList directList(const ListCase& list)
{
    const DocumentInfo info = documentRegistry().find(list.procedure);
    DirectList d;
    d.layout = info.create()->layout();
    d.row = *d.layout.findDetail(lists::RowBand);
    const TableDef& table = tableDef(list.table);
    QStringList selected;
    for (const ReportControl& c : d.row.controls) {
        const std::optional<FieldLocation> at =
            c.kind == ControlKind::Field ? fieldByName(c.content) : std::nullopt;
        d.columns.append(at ? int(selected.size()) : -1);
        if (at)
            selected.append(table.fields[at->field].name);
    }
    QStringList order;
    if (info.passKey)
        for (int field : keyDef(*info.passKey).components)
            order.append(table.fields[field].name);
    d.sql = QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), table.diskName);
    if (!order.isEmpty())
        d.sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return d;
}

int alignment(Align a)
{
    switch (a) {
    case Align::Centre:
        return Qt::AlignHCenter | Qt::AlignTop;
    case Align::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

QString shown(const ReportControl& c, const QVariant& value)
{
    return c.picture.isEmpty() ? value.toString() : formatPicture(c.picture, value);
}

// The fonts of a band's controls on `writer`.
QList<QFont> fontsOf(const Band& band, const ReportLayout& layout, const QPdfWriter& writer)
{
    QList<QFont> fonts;
    for (const ReportControl& c : band.controls)
        fonts.append(printFont(c.resolvedFont(band.font.value_or(layout.font)), &writer));
    return fonts;
}

// A header or footer band at its place: texts, the organisation's name, the page number, rules,
// boxes and the logo.
void drawFrameBand(QPainter& p, const Band& band, const QList<QFont>& fonts, int page, const QImage& logo)
{
    const QPointF origin = band.origin;
    for (int i = 0; i < band.controls.size(); ++i) {
        const ReportControl& c = band.controls[i];
        const QRectF rect(origin + c.rect.topLeft(), c.rect.size());
        switch (c.kind) {
        case ControlKind::Text:
        case ControlKind::Field:
        case ControlKind::PageNumber: {
            const QString text = c.kind == ControlKind::Text    ? c.content
                                 : c.kind == ControlKind::Field ? shown(c, OrganisationName)
                                                                : shown(c, page);
            p.setFont(fonts[i]);
            p.setPen(c.colour);
            const QRectF at(rect.topLeft(),
                            QSizeF(c.rect.width() > 0 ? rect.width() : band.size.width() - c.rect.x(),
                                   c.rect.height() > 0 ? rect.height() : 1000));
            p.drawText(at, alignment(c.align), text);
            break;
        }
        case ControlKind::Line:
            p.setPen(QPen(Qt::black, c.penWidth));
            p.drawLine(rect.topLeft(), rect.topLeft() + QPointF(c.rect.width(), c.rect.height()));
            break;
        case ControlKind::Box:
        case ControlKind::Ellipse:
            p.setPen(c.border ? QPen(c.borderColour, c.penWidth) : Qt::NoPen);
            p.setBrush(c.fill.isValid() ? QBrush(c.fill) : Qt::NoBrush);
            if (c.kind == ControlKind::Box)
                p.drawRect(rect);
            else
                p.drawEllipse(rect);
            p.setBrush(Qt::NoBrush);
            break;
        case ControlKind::Image:
            if (!logo.isNull())
                p.drawImage(rect, logo);
            break;
        }
    }
}

// The same rows, read with one query and drawn with positions computed here.
void listDirectPdf(benchmark::State& state, const ListCase& list)
{
    if (!folder().ready)
        return state.SkipWithError("no data");
    const QString file = tempFile(list.label + "-direct.pdf");
    const DirectList d = directList(list);
    const QImage logo(frame::Logo);
    const QString connection = QString::fromStdString("direct-" + list.label);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(folder().database);
        db.open();
    }
    const QRectF body = d.layout.body;
    const qreal rowLeft = body.left() + d.row.origin.x();
    // Wrapping texts grow the row; what lies at or below their planned bottom moves down with them.
    QList<bool> grows;
    qreal growBottom = d.row.size.height();
    for (const ReportControl& c : d.row.controls) {
        grows.append(c.kind == ControlKind::Field && c.wrap && !c.shrinkToFit);
        if (grows.last())
            growBottom = std::min<qreal>(growBottom, c.rect.bottom() + 1);
    }
    const int count = d.row.controls.size();
    int pages = 0;
    for (auto _ : state) {
        QSqlQuery q(QSqlDatabase::database(connection));
        q.setForwardOnly(true);
        if (!q.exec(d.sql))
            return state.SkipWithError("query failed");
        QPdfWriter writer(file);
        writer.setResolution(1200);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter p(&writer);
        p.scale(1.2, 1.2);
        p.setRenderHint(QPainter::Antialiasing);
        const QList<QFont> headerFonts = fontsOf(d.layout.header, d.layout, writer);
        const QList<QFont> footerFonts = fontsOf(d.layout.footer, d.layout, writer);
        const QList<QFont> rowFonts = fontsOf(d.row, d.layout, writer);
        // The print fonts are sized in mils, the painter's units.
        QList<QFontMetricsF> metrics;
        for (const QFont& f : rowFonts)
            metrics.append(QFontMetricsF(f, &writer));
        int page = 0;
        qreal y = body.bottom();
        const auto beginPage = [&] {
            if (page > 0) {
                drawFrameBand(p, d.layout.footer, footerFonts, page, logo);
                writer.newPage();
            }
            ++page;
            drawFrameBand(p, d.layout.header, headerFonts, page, logo);
            y = body.top();
        };
        QStringList texts(count);
        QList<qreal> heights(count);
        while (q.next()) {
            qreal growth = 0;
            for (int i = 0; i < count; ++i) {
                const ReportControl& c = d.row.controls[i];
                if (d.columns[i] < 0)
                    continue;
                texts[i] = shown(c, q.value(d.columns[i]));
                heights[i] = c.rect.height();
                if (grows[i]) {
                    heights[i] =
                        metrics[i]
                            .boundingRect(QRectF(0, 0, c.rect.width(), 1e6), Qt::TextWordWrap, texts[i])
                            .height();
                    growth = std::max<qreal>(growth, heights[i] - c.rect.height());
                }
            }
            const qreal height = d.row.size.height() + growth;
            if (y + height > body.bottom())
                beginPage();
            for (int i = 0; i < count; ++i) {
                const ReportControl& c = d.row.controls[i];
                const qreal top = y + c.rect.y() + (c.rect.y() >= growBottom ? growth : 0);
                if (c.kind == ControlKind::Line) {
                    p.setPen(QPen(Qt::black, c.penWidth));
                    p.drawLine(QPointF(rowLeft + c.rect.x(), top),
                               QPointF(rowLeft + c.rect.x() + c.rect.width(), top + c.rect.height()));
                    continue;
                }
                if (d.columns[i] < 0)
                    continue;
                p.setFont(rowFonts[i]);
                p.setPen(c.colour);
                // Width 0: the value's natural width.
                const qreal width = c.rect.width() > 0 ? c.rect.width() : d.row.size.width() - c.rect.x();
                p.drawText(QRectF(rowLeft + c.rect.x(), top, width, heights[i]),
                           alignment(c.align) | (grows[i] ? int(Qt::TextWordWrap) : 0), texts[i]);
            }
            y += height;
        }
        if (page > 0)
            drawFrameBand(p, d.layout.footer, footerFonts, page, logo);
        p.end();
        pages = page;
    }
    state.counters["pages"] = pages;
}

std::string benchmarkName(const ListCase& list, const char* what)
{
    return "BM_" + list.label + "List" + what + std::to_string(Records);
}

void registerBenchmarks()
{
    using Measure = void (*)(benchmark::State&, const ListCase&);
    const std::pair<const char*, Measure> measures[] = {
        {"Layout", listLayout}, {"Pdf", listPdf}, {"DirectPdf", listDirectPdf}};
    for (const ListCase& list : listCases())
        for (const auto& [what, measure] : measures)
            benchmark::RegisterBenchmark(benchmarkName(list, what).c_str(), measure, list)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
}

// Each list's time to PDF and its ratio to the direct drawing, beside the limits.
void reportLimits(const bench::TimeReporter& reporter)
{
    for (const ListCase& list : listCases()) {
        const double pdf = reporter.of(benchmarkName(list, "Pdf") + "/iterations:3");
        const double direct = reporter.of(benchmarkName(list, "DirectPdf") + "/iterations:3");
        if (pdf < 0 || direct <= 0)
            continue;
        const double ratio = pdf / direct;
        if (list.limitSeconds > 0)
            std::printf("\n%s list of %d %s to PDF: %.2f s (limit %.1f s) %s\n", list.label.c_str(), Records,
                        list.rows, pdf, list.limitSeconds, pdf <= list.limitSeconds ? "ok" : "OVER");
        else
            std::printf("\n%s list of %d %s to PDF: %.2f s\n", list.label.c_str(), Records, list.rows, pdf);
        std::printf("Against the same rows drawn directly (%.2f s): %.2fx (limit %.1fx) %s\n", direct, ratio,
                    LimitRatio, ratio <= LimitRatio ? "ok" : "OVER");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    registerAllDocuments(documentRegistry());
    setProgramValue(frame::NameField, OrganisationName);
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reportLimits(reporter);
    benchmark::Shutdown();
    return 0;
}

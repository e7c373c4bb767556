// The collection list (PrintGGZB:Kbrojzb) of 10,000 collections with descriptions of the full
// 250 characters: the whole document (pass over the store, layout, PDF), the pass and layout
// alone, and the same rows read from the same file and drawn straight with QPainter into a
// QPdfWriter (wrapping the descriptions the same way). Printed at the end against the limits:
// at most 3 s for the list to PDF, and within 1.5x of the direct drawing.
//
//   build/bench/bench_lists [--benchmark_filter=...]
#include "data/context.h"
#include "data/dictionary.h"
#include "documents/catalogue.h"
#include "documents/engine/fonts.h"
#include "documents/engine/page_frame.h"
#include "documents/engine/renderer.h"
#include "documents/lists/register_lists.h"
#include "documents/runner/program_values.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"
#include "support/bench_support.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

using namespace kalvion;
using bench::PrintedMessages;

namespace {

constexpr int Collections = 10000;
constexpr double LimitSeconds = 3.0;
constexpr double LimitRatio = 1.5;

PrintedMessages& messages()
{
    static PrintedMessages m;
    return m;
}

QString description(int seed)
{
    static const QStringList words =
        QStringLiteral(
            "podaci se prikupljaju i obrađuju isključivo u svrhu zakonitog poslovanja organizacije te se "
            "čuvaju u zaključanom ormaru i na zaštićenom poslužitelju kojem pristup imaju samo ovlašteni "
            "djelatnici službe za ljudske potencijale i računovodstva")
            .split(QLatin1Char(' '));
    QString out;
    for (int i = 0; out.size() < 250; ++i)
        out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + words[(seed * 7 + i * 3) % words.size()];
    return out.left(250).trimmed();
}

// The data folder: kalvion.db with the collections, made once.
struct Folder
{
    QTemporaryDir dir;
    QString database;
    bool ready = false;

    Folder()
    {
        database = dir.filePath(QStringLiteral("kalvion.db"));
        DataContext context(messages(), database);
        TableManager& t = context.table(TableId::GGZbirka);
        if (t.open() != Outcome::Done)
            return;
        for (int start = 1; start <= Collections; start += 2000) {
            Transaction tx(context);
            for (int i = start; i < start + 2000 && i <= Collections; ++i) {
                t.prime();
                t.record().set(GGZB::BROJZB, quint32(i));
                t.record().set(GGZB::NAZIV, QStringLiteral("Evidencija kupaca web trgovine %1").arg(i));
                t.record().set(GGZB::OPIS, description(i));
                t.record().set(GGZB::STATUSZB, 1);
                t.record().set(GGZB::PTEMELJVRSTA, 1);
                if (t.insert() != Outcome::Done)
                    return;
            }
            if (!tx.commit())
                return;
        }
        t.close();
        ready = true;
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

QString tempFile(const char* name)
{
    return folder().dir.filePath(QString::fromLatin1(name));
}

RunOutcome runList()
{
    return DocumentRunner::run(documentRegistry().find(lists::Collections), messages(), folder().database);
}

void BM_CollectionListLayout10000(benchmark::State& state)
{
    if (!folder().ready)
        return state.SkipWithError("no data");
    int pages = 0;
    for (auto _ : state) {
        const RunOutcome out = runList();
        pages = out.model.pageCount();
        benchmark::DoNotOptimize(out.model.pages.data());
    }
    state.counters["pages"] = pages;
}

void BM_CollectionListPdf10000(benchmark::State& state)
{
    if (!folder().ready)
        return state.SkipWithError("no data");
    const QString file = tempFile("lista.pdf");
    for (auto _ : state) {
        const RunOutcome out = runList();
        if (out.result != RunResult::Model || !writePdf(out.model, file))
            state.SkipWithError("PDF not written");
    }
    state.counters["bytes"] = double(QFileInfo(file).size());
}

// The same rows, read with one query and drawn with positions computed here.
void BM_CollectionListDirectPdf10000(benchmark::State& state)
{
    if (!folder().ready)
        return state.SkipWithError("no data");
    const QString file = tempFile("direct.pdf");
    const QImage logo(frame::Logo);
    const QString connection = QStringLiteral("direct");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(folder().database);
        db.open();
    }
    const QRectF body(250, 1833, 7750, 9281);
    int pages = 0;
    for (auto _ : state) {
        QSqlQuery q(QSqlDatabase::database(connection));
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT BROJZB, NAZIV, OPIS FROM GGZBIRKA ORDER BY BROJZB"));
        QPdfWriter writer(file);
        writer.setResolution(1200);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter p(&writer);
        p.scale(1.2, 1.2);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont rowFont = printFont(FontSpec{QStringLiteral("Arial CE"), 9}, &writer);
        const QFont nameFont = printFont(FontSpec{QStringLiteral("Arial CE"), 9, true}, &writer);
        const QFont titleFont = printFont(FontSpec{QStringLiteral("Arial CE"), 14, true}, &writer);
        const QFont pageFont = printFont(FontSpec{QStringLiteral("Arial"), 8}, &writer);
        p.setFont(rowFont);
        // The print fonts are sized in mils, the painter's units.
        const QFontMetricsF metrics(rowFont, &writer);
        int page = 0;
        qreal y = body.bottom();
        const auto endPage = [&] {
            p.setPen(QPen(Qt::black, 10));
            p.drawLine(QPointF(261, 11084), QPointF(7938, 11084));
            if (!logo.isNull())
                p.drawImage(QRectF(271, 11126, 1135, 146), logo);
            p.setFont(pageFont);
            p.setPen(Qt::black);
            p.drawText(QRectF(7271, 11126, 458, 135), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("Str. %1").arg(page));
            p.setFont(rowFont);
        };
        const auto beginPage = [&] {
            if (page > 0) {
                endPage();
                writer.newPage();
            }
            ++page;
            p.setFont(nameFont);
            p.setPen(Qt::black);
            p.drawText(QRectF(260, 313, 6365, 156), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("Jadranka d.o.o."));
            p.setPen(QPen(Qt::black, 10));
            p.drawLine(QPointF(271, 469), QPointF(7948, 469));
            p.setFont(titleFont);
            p.setPen(Qt::black);
            p.drawText(QRectF(250, 896, 8000, 229), Qt::AlignHCenter | Qt::AlignTop,
                       QStringLiteral("ISPIS EVIDENCIJE ZBIRKI OSOBNIH PODATAKA"));
            p.setPen(QPen(Qt::black, 5));
            p.setBrush(frame::HeadingGrey);
            p.drawRect(QRectF(271, 1615, 7667, 219));
            p.setBrush(Qt::NoBrush);
            p.setFont(rowFont);
            p.setPen(Qt::black);
            p.drawText(QPointF(354, 1636 + 125), QStringLiteral("Broj "));
            p.drawText(QPointF(823, 1636 + 125), QStringLiteral("Naziv zbirke"));
            p.drawText(QPointF(3969, 1636 + 125), QStringLiteral("Opis zbirke"));
            y = body.top();
        };
        while (q.next()) {
            const QString number = q.value(0).toString();
            const QString name = q.value(1).toString();
            const QString text = q.value(2).toString();
            const qreal nameHeight =
                metrics.boundingRect(QRectF(0, 0, 2979, 1e6), Qt::TextWordWrap, name).height();
            const qreal textHeight =
                metrics.boundingRect(QRectF(0, 0, 3927, 1e6), Qt::TextWordWrap, text).height();
            // The row is 240 high with its line at 208; a text taller than its 177 grows both.
            const qreal growth = std::max<qreal>(0, std::max(nameHeight, textHeight) - 177);
            const qreal height = 240 + growth;
            if (y + height > body.bottom())
                beginPage();
            p.setPen(Qt::black);
            p.drawText(QRectF(250, y + 21, 354, 177), Qt::AlignRight | Qt::AlignTop, number);
            p.drawText(QRectF(823, y + 21, 2979, nameHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       name);
            p.drawText(QRectF(3969, y + 21, 3927, textHeight),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            p.setPen(QPen(Qt::black, 5));
            p.drawLine(QPointF(250, y + 208 + growth), QPointF(7990, y + 208 + growth));
            y += height;
        }
        if (page > 0)
            endPage();
        p.end();
        pages = page;
    }
    state.counters["pages"] = pages;
}

BENCHMARK(BM_CollectionListLayout10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CollectionListPdf10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CollectionListDirectPdf10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    registerAllDocuments(documentRegistry());
    setProgramValue(QStringLiteral("AKTIVNINAZIV"), QStringLiteral("Jadranka d.o.o."));
    benchmark::Initialize(&argc, argv);
    bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto list = reporter.seconds.find("BM_CollectionListPdf10000/iterations:3");
    const auto direct = reporter.seconds.find("BM_CollectionListDirectPdf10000/iterations:3");
    if (list != reporter.seconds.end() && direct != reporter.seconds.end() && direct->second > 0) {
        const double ratio = list->second / direct->second;
        std::printf("\nCollection list of %d collections to PDF: %.2f s (limit %.1f s) %s\n", Collections,
                    list->second, LimitSeconds, list->second <= LimitSeconds ? "ok" : "OVER");
        std::printf("Against the same rows drawn directly (%.2f s): %.2fx (limit %.1fx) %s\n", direct->second,
                    ratio, LimitRatio, ratio <= LimitRatio ? "ok" : "OVER");
    }
    benchmark::Shutdown();
    return 0;
}

// One risk sheet, from the stored risk to a PDF file: the run (records read, bands laid into the
// page model) and the drawing of the page with its coloured matrix. Limit: 100 ms for both.
//
//   build/bench/bench_risk_sheet
#include "support/bench_support.h"

#include "data/dictionary/dictionary.h"
#include "data/program/globals.h"
#include "data/records/context.h"
#include "documents/catalogue.h"
#include "documents/engine/fonts.h"
#include "documents/engine/renderer.h"
#include "documents/risk_sheet/risk_sheet.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace kalvion;

namespace {

// Compared only with the printed figure in main; going over it changes the text of that line, not
// the exit code.
constexpr double LimitMs = 100;

// Answers Ok without printing, so that console output doesn't enter the timed loop.
class SilentMessages : public MessageService
{
public:
    Answer show(const ShownMessage&) override
    {
        ++shown;
        return Answer::Ok;
    }
    int shown = 0;
};

// Each call opens a context of its own at the chosen location, so the current directory must
// already be set. The record is primed before `fill` sets its fields, so the values from `fill`
// are the ones inserted.
bool store(TableId id, const std::function<void(Record&)>& fill)
{
    SilentMessages m;
    DataContext context(m, store::chosenLocation());
    TableManager& t = context.table(id);
    if (!ok(t.open()))
        return false;
    t.prime();
    fill(t.record());
    return ok(t.insert());
}

// An employee, a process, a collection and a risk with long texts.
bool seed()
{
    // The sentence has 58 characters with its trailing space: 16 copies, trimmed, give a
    // description of 927, and 10 copies give 579 for each of the two longer texts.
    const QString sentence = QStringLiteral("Podaci o kupcima mogli bi doći u ruke neovlaštenoj osobi. ");
    return store(TableId::GGRadnik,
                 [](Record& r) {
                     r.set(GGRAD::SRADNIK, 1);
                     r.set(GGRAD::PREZIMEIME, QStringLiteral("Ana Babić"));
                     r.set(GGRAD::STATUSRAD, 1);
                     r.set(GGRAD::RAZINAOVLASTI, 5);
                 }) &&
           store(TableId::GGProces,
                 [](Record& r) {
                     r.set(GGPR::BROJPR, 1);
                     r.set(GGPR::NAZIV, QStringLiteral("Prodaja na terenu"));
                     r.set(GGPR::STATUSGDPR, 30);
                 }) &&
           store(TableId::GGZbirka,
                 [](Record& r) {
                     r.set(GGZB::BROJZB, 1);
                     r.set(GGZB::NAZIV, QStringLiteral("Popis kupaca"));
                     r.set(GGZB::STATUSZB, 1);
                     r.set(GGZB::PTEMELJVRSTA, 1);
                 }) &&
           store(TableId::GGRizik, [&](Record& r) {
               r.set(GGR::BROJRIZ, 1);
               r.set(GGR::NAZIV, QStringLiteral("Krađa prijenosnog računala"));
               r.set(GGR::OPIS, sentence.repeated(16).trimmed());
               // These two numbers, and UPISAO below, refer to the process, collection and
               // employee stored above; change them together.
               r.set(GGR::BROJPR, 1);
               r.set(GGR::BROJZB, 1);
               r.set(GGR::OPASNOST, 7);
               r.set(GGR::VJEROJATNOST, 35);
               r.set(GGR::SIZBJEGAVANJE, sentence.repeated(10).trimmed());
               r.set(GGR::SRJESAVANJE, sentence.repeated(10).trimmed());
               r.set(GGR::UPISAO, 1);
           });
}

void BM_RiskSheetToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // Must come before seed(). The library may call this function several times to settle the
    // iteration count, and a fresh folder each time lets the same record numbers be inserted
    // again.
    QDir::setCurrent(dir.path());
    if (!seed()) {
        state.SkipWithError("data not stored");
        QDir::setCurrent(previous);
        return;
    }
    // The run takes no risk number as an argument; this global must match the BROJRIZ that seed()
    // stored.
    IspisBrojRIZ = 1;
    const DocumentInfo& info = documentRegistry().find(risksheet::Name);
    const QString file = dir.filePath(QStringLiteral("rizik.pdf"));
    for (auto _ : state) {
        SilentMessages messages;
        const RunOutcome out = DocumentRunner::run(info, messages, store::chosenLocation());
        // The PDF is written only when the run gave a model, and each iteration writes to the same
        // path.
        if (out.result != RunResult::Model || !writePdf(out.model, file)) {
            state.SkipWithError("sheet not printed");
            break;
        }
    }
    // Leave the temporary folder before `dir` goes out of scope and removes it.
    QDir::setCurrent(previous);
}

BENCHMARK(BM_RiskSheetToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform is read when the application object is built, so it is set first; a value from
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    registerAllDocuments(documentRegistry());
    benchmark::Initialize(&argc, argv);
    bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter gives seconds, so 0.085 prints as 85.0 ms. A benchmark that was filtered out
    // gives -1, hence -1000 here, and prints nothing.
    if (const double ms = 1000.0 * reporter.of("BM_RiskSheetToPdf"); ms >= 0)
        std::printf("\nRisk sheet to PDF: %.1f ms (limit %.0f ms)%s\n", ms, LimitMs,
                    ms <= LimitMs ? "" : "  OVER THE LIMIT");
    benchmark::Shutdown();
    return 0;
}

// The run of both process documents: the process by IspisBrojPR, its bands, then its steps in
// key order (process number, ordinal) until the first step of another process.
#include "process_sheet.h"

#include "data/records/context.h"
#include "documents/runner/document.h"
#include "documents/runner/registry.h"

namespace kalvion {

namespace process_sheet {

namespace {

class ProcessDocument : public Document
{
public:
    explicit ProcessDocument(bool sheet) : m_sheet(sheet) {}

    ReportLayout layout() const override { return m_sheet ? sheetLayout() : proceduresLayout(); }

    void endOfPass(DocumentRun& run) override
    {
        const quint32 wanted = run.number(QStringLiteral("IspisBrojPR"));
        // Not found: the process prints empty, and the steps of process 0 follow.
        const Record process = run.fetchByNumber(GGPR::KBROJPR, wanted);
        QVariantHash values = recordValues(process);
        if (m_sheet) {
            values.insert(QStringLiteral("STATUSGDPR"), complianceText(process.get(GGPR::STATUSGDPR)));
            run.print(QStringLiteral("DETAIL"), values);
            run.print(QStringLiteral("OPIS"), values);
            run.print(QStringLiteral("USKLADENOST"), values);
        } else {
            run.print(QStringLiteral("DETAIL"), values);
        }
        printSteps(run, process.get(GGPR::BROJPR));
    }

private:
    static void printSteps(DocumentRun& run, quint32 process)
    {
        TableManager& steps = run.table(TableId::GGKorak);
        steps.record().clear();
        steps.record().set(GGKO::BROJPR, process);
        steps.record().set(GGKO::RBR, 0);
        steps.setPosition(GGKO::KBROJPRRBR);
        bool headed = false;
        while (ok(steps.next())) {
            const Record& step = steps.record();
            if (step.get(GGKO::BROJPR) != process)
                break;
            // The heading stands in front of step 1, once (a second step numbered 1 is
            // printed without it).
            if (step.get(GGKO::RBR) == 1 && !headed) {
                run.print(QStringLiteral("KORACI"));
                headed = true;
            }
            run.print(QStringLiteral("KORACIRBR"), recordValues(step));
        }
    }

    bool m_sheet;
};

DocumentInfo info(const QString& name, bool sheet)
{
    DocumentInfo i;
    i.name = name;
    i.caption = QStringLiteral("Ispis procesa");
    i.progressKind = ProgressKind::Plain;
    i.progressSize = {142, 72};
    i.handOver = {QStringLiteral("IspisBrojPR")};
    i.passTable = TableId::GGRadnik;
    i.tables = {TableId::GGProces, TableId::GGKorak};
    if (sheet)
        i.tables.append(TableId::GGZbirka); // opened as the sheet always has; nothing prints from it
    i.create = [sheet] { return std::make_unique<ProcessDocument>(sheet); };
    return i;
}

} // namespace

} // namespace process_sheet

void registerProcessDocuments(DocumentRegistry& registry)
{
    registry.add(process_sheet::info(process_sheet::SheetName, true));
    registry.add(process_sheet::info(process_sheet::ProceduresName, false));
}

} // namespace kalvion

// A document procedure: its declaration (DocumentInfo) and the hooks one run of it fills in
// (Document). The runner (runner.h) calls the hooks in this order, on the run's worker thread:
//
//   1. init(run)          open any further tables the document reads (the runner opens the
//                         pass table and DocumentInfo::tables itself), read the hand-over values
//                         from run.value(); single documents may fetch their record and fill
//                         their locals here.
//   2. reportOpened(run)  the report is open (run.report() exists); nothing to do for most.
//   3. record(run)        once per record of the pass (run.pass().record()); lists test their
//                         condition and print their DETAIL band.
//   4. endOfPass(run)     single documents fetch their record (if not done in init), fill
//                         their locals and print their bands.
//   5. closing(run)       close the tables the document opened. Called whenever init was
//                         called, also after a cancel, a failure or an empty pass.
//
// When the pass table is empty the runner raises Poruka25 after init and goes straight to
// closing: no report, no page model.
//
// Hand-over values (IspisBrojZB, IspisNazivPOD, ODDATUM ... and the AKTIVNI values the headers
// show) are captured once when the pass starts, so a second start from the same register cannot
// change a document already running; run.value() returns the captured copy. The captured values
// are also given to the report writer, so fields named after them print without more code.
#pragma once

#include "data/dictionary/types.h"
#include "data/records/context.h"
#include "documents/engine/report.h"
#include "documents/engine/report_writer.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>
#include <functional>
#include <memory>
#include <optional>

namespace kalvion {

class DocumentRun;

class Document
{
public:
    virtual ~Document() = default;

    // The layout; asked once per run, after init.
    virtual ReportLayout layout() const = 0;

    // False when the document cannot run (a table would not open; already reported).
    virtual bool init(DocumentRun& run)
    {
        (void)run;
        return true;
    }
    virtual void reportOpened(DocumentRun& run) { (void)run; }
    virtual void record(DocumentRun& run) { (void)run; }
    virtual void endOfPass(DocumentRun& run) { (void)run; }
    virtual void closing(DocumentRun& run) { (void)run; }
};

enum class ProgressKind {
    Plain,  // caption, thermometer, "<n>% Complete", "Prekini"
    Period, // plus "Od datuma :", "Do datuma :" and "Ispiši"/"Pauziraj"/"Ponovi"; the pass starts
            // only when the user presses "Ispiši" (DocumentRunner::begin())
};

struct DocumentInfo
{
    QString name;    // procedure name: "IspisDeklaracije", "PrintGGRAD:Ksradnik"
    QString caption; // progress-window caption: "Ispis deklaracije"
    ProgressKind progressKind = ProgressKind::Plain;
    QSize progressSize{142, 59}; // dialog units (142 x 72 for some, 142 x 108 for period lists)
    // The four documents that keep their progress window's position in NIVASK.INI under `name`.
    bool remembersPosition = false;
    // The program-wide values the register sets before the start ("IspisBrojRAD",
    // "IspisNazivPOD"); empty for lists. kalvion-print fills the first from --broj or --naziv.
    QStringList handOver;

    // The pass: one table in the order of `passKey`, or in stored order without a key.
    TableId passTable = TableId::GGRadnik;
    std::optional<KeyRef> passKey;
    // Further tables the document reads; the runner opens them after the pass table and closes
    // them when the run ends.
    QList<TableId> tables;

    // Makes the hooks of one run.
    std::function<std::unique_ptr<Document>()> create;

    bool isValid() const { return !name.isEmpty() && bool(create); }
};

// What the hooks of one run work with. Lives on the run's worker thread.
class DocumentRun
{
public:
    DocumentRun(const DocumentInfo& info, DataContext& context, const QVariantHash& captured);
    ~DocumentRun();
    DocumentRun(const DocumentRun&) = delete;
    DocumentRun& operator=(const DocumentRun&) = delete;

    const DocumentInfo& info() const { return m_info; }
    DataContext& context() { return m_context; }
    Messages& messages() { return m_context.messages(); }
    TableManager& table(TableId id) { return m_context.table(id); }
    // The pass table; during record() its buffer holds the record just read.
    TableManager& pass() { return m_context.table(m_info.passTable); }

    // A captured program-wide value (program_values.h names); invalid when unknown.
    QVariant value(const QString& name) const { return m_captured.value(name); }
    quint32 number(const QString& name) const { return m_captured.value(name).toUInt(); }
    qint32 day(const QString& name) const { return m_captured.value(name).toInt(); }
    QString text(const QString& name) const { return m_captured.value(name).toString(); }
    const QVariantHash& captured() const { return m_captured; }

    // The report; valid from reportOpened() on.
    ReportWriter& report() { return *m_writer; }
    bool hasReport() const { return bool(m_writer); }
    // Shorthand for report().printBand(); false before the report is open.
    bool print(const QString& band, const QVariantHash& values = {})
    {
        return m_writer && m_writer->printBand(band, values);
    }

    // Fetches one record by `key` after `setKey` has set the key's components in the cleared
    // buffer. A record that is not found leaves the buffer cleared, so its fields print empty;
    // that is not an error and shows no message.
    const Record& fetchOrEmpty(KeyRef key, const std::function<void(Record&)>& setKey);
    // The same by a key on one number field: the record numbered `number` (a hand-over number, or
    // a number a fetched record refers to), or an empty one.
    const Record& fetchByNumber(KeyRef key, qint64 number);
    // The program's own organisation: the one with the OIB the document captured (AKTIVNIOIB),
    // found by its OIB rather than by its name; an empty record when there is none.
    const Record& fetchOwnOrganisation();

    // How many records the pass has read so far.
    qint64 recordsRead() const { return m_recordsRead; }

private:
    friend class RunExecution;
    const DocumentInfo& m_info;
    DataContext& m_context;
    QVariantHash m_captured;
    std::unique_ptr<ReportWriter> m_writer;
    qint64 m_recordsRead = 0;
};

// Field values of a record for printBand(): every field under its qualified name
// ("GGPOD:MJESTO"). Dates are day numbers, as formatPicture expects.
QVariantHash recordValues(const Record& record);

} // namespace kalvion

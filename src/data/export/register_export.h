// Export of the registers, driven by the dictionary: every table (or one) with its fields under
// their Croatian prompts, dates as dates ("02.09.2019."), coded fields and check boxes as their
// texts; and the record of processing activities (each collection with the processes tied to it
// through its risks and consents, with each process's latest impact assessment: obligatory,
// finished, its date) as one table. CSV (see csv_file.h) or JSON, one array of objects per
// register. Password hashes are never exported. Files are written through the private writer
// (private_files.h): 0600, never through a link, each under its name only when complete; the
// folder is made 0700.
#pragma once

#include "../dictionary/types.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace kalvion {
class DataContext;
class Record;
struct FieldDef;
struct TableDef;
} // namespace kalvion

namespace kalvion::exporting {

enum class Format { Csv, Json };

// The name of the record of processing activities for --register and its file.
inline constexpr const char* ActivitiesName = "evidencija";
inline constexpr const char* ActivitiesFile = "EvidencijaObrade";

// One exported column: a field of a table under its header.
struct Column
{
    QString header;
    TableId table;
    int field;
};

// The exported columns of a table, in field order; a header that would repeat one before it
// is followed by the field's name ("Datum početka (GGPOD:SDATUMPOC)").
QList<Column> columnsOf(const TableDef& table, QStringList* taken = nullptr);
// A check box (a one-byte field whose prompt asks a question): 1 is written "Da", 2 "Ne".
bool isCheckBox(const FieldDef& field);
// A field's value as exported: a text, a number, or null for no date or time.
QJsonValue exportValue(const Record& record, int field);
// The same as one CSV field's text.
QString exportText(const QJsonValue& value);

struct ExportResult
{
    bool ok = false;
    QString problem; // in Croatian
    QStringList files;
    QStringList notes; // in Croatian: leftovers of a stopped export removed
};

// `only`: a table's label or disk name (case ignored) or "evidencija"; empty for everything.
// An unknown name is refused before anything is written.
ExportResult exportRegisters(DataContext& context, Format format, const QString& folder,
                             const QString& only = {});

// The names `only` accepts, for messages.
QStringList registerNames();

} // namespace kalvion::exporting

// Import of the registers from the files export writes, or from a spreadsheet an office kept:
// columns under the prompts export writes (any order), dates as "02.09.2019.", "2.9.2019" or
// "2019-09-02", coded fields and check boxes as their texts, numbers as digits. Each row becomes
// a new record checked by the same rules as a form; an empty record number takes the next free
// number as "Dodaj" does, a number already stored is refused, and the collections, processes and
// risks a row names must be stored or come earlier in the same import. Employees come in without
// user names and passwords; the activity log is never imported; the organisation's one record is
// completed from its file rather than doubled.
//
// All or nothing: every bad cell of every file is reported at once, as file, row, column and
// the field's own message, and then nothing is stored. A good import is one transaction, with one
// activity log record per file besides the records of the inserts themselves.
#pragma once

#include "../dictionary/types.h"
#include "../export/register_export.h"
#include "table_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kalvion {
class DataContext;
}

namespace kalvion::importing {

struct ImportOptions
{
    exporting::Format format = exporting::Format::Csv;
    QString only;                 // one register's label or disk name; empty: from the file names
    bool dryRun = false;          // check and report, store nothing
    Encoding encoding = Encoding::Detect;
    bool ignoreUnknown = false;   // unknown columns are noted and left out instead of refused
};

struct ImportedFile
{
    QString file; // the file's name
    TableId table;
    int rows = 0;
};

struct ImportResult
{
    bool ok = false;      // every row is good (and, unless a dry run, stored)
    bool stored = false;
    QStringList errors;   // in Croatian: `privole.csv, redak 17, "Datum": 31.02.2024 nije ispravan datum`
    QStringList notes;    // in Croatian: files or columns left out, and why
    QList<ImportedFile> files;
    int rows() const;
};

// The register a file's name names ("GGPrivola.csv", "ggprivol.json"); nothing for another name.
std::optional<TableId> registerOfFile(const QString& fileName);

// Imports `path`: one file (its register from options.only or from its name), or every file of
// the format in a folder, each named as export names it. The context gives the store; the import
// works on a connection of its own.
ImportResult importPath(DataContext& context, const QString& path, const ImportOptions& options);

// Imports one file into `table` (a browse's "Uvoz").
ImportResult importFile(DataContext& context, const QString& path, TableId table, const ImportOptions& options);

} // namespace kalvion::importing

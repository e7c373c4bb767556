// "Uvoz" of a browse: new records of the browse's register from a CSV file (as export writes it,
// or as an office kept it in a spreadsheet). The file is checked first, every row by the data
// layer's rules (data/import/register_import.h); then the user is asked whether to store the
// records, and only on Da are they stored, all in one transaction. When any cell is bad nothing
// is stored and every bad cell is listed in a report window that scrolls.
#pragma once

#include "data/dictionary/types.h"

#include <QDialog>
#include <QString>

class QWidget;

namespace kalvion {

class DataContext;

// The report of an import that stored nothing: every bad cell, one per line.
class ImportReport final : public QDialog
{
public:
    ImportReport(QWidget* parent, const QString& file, const QStringList& errors, const QStringList& notes);
};

// Checks `path` for `table`, asks, and stores. True when records were stored. Messages and the
// question go through the context's message service; a report window is opened on `parent`
// when cells are bad.
bool importIntoRegister(QWidget* parent, DataContext& context, TableId table, const QString& path);

} // namespace kalvion

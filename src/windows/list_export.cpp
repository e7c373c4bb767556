#include "list_export.h"

#include "list_model.h"

#include "data/export/csv_file.h"

#include <QDir>

namespace kalvion {

bool exportListToCsv(RecordListModel& model, const QString& path, QString& error)
{
    exporting::CsvFile file;
    const int columns = model.columnCount();
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers.append(model.headerData(c, Qt::Horizontal).toString().trimmed());
    bool written = file.open(path) && file.writeRow(headers);
    for (int r = 0; written && r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells.append(model.cellText(r, c));
        written = file.writeRow(cells);
    }
    written = file.close() && written;
    if (!written)
        error = QStringLiteral("Datoteka %1 se ne može zapisati: %2")
                    .arg(QDir::toNativeSeparators(path), file.error());
    return written;
}

} // namespace kalvion

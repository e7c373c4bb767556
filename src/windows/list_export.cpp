/*
 * Writes the model's rows to a CSV file cell by cell, taking each cell's text from the model so
 * that the file matches the list. Every step feeds one success flag, and the first failure stops
 * the rows but not the closing.
 */
#include "list_export.h"

#include "list_model.h"

#include "data/export/csv_file.h"
#include "data/values/picture.h"

#include <QDir>

namespace kalvion {

bool exportListToCsv(RecordListModel& model, const QString& path, QString& error, QString* note)
{
    exporting::CsvFile file;
    const int columns = model.columnCount();
    QStringList headers;
    QList<bool> text; // the columns shown as texts; numbers and dates are written as shown
    for (int c = 0; c < columns; ++c) {
        headers.append(model.headerData(c, Qt::Horizontal).toString().trimmed());
        text.append(Picture::parse(model.columnFormats().value(c).picture).kind == Picture::Kind::Text);
    }
    bool written = file.open(path) && file.writeRow(headers);
    for (int r = 0; written && r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells.append(text[c] ? exporting::guardedText(model.cellText(r, c)) : model.cellText(r, c));
        written = file.writeRow(cells);
    }
    // close() stands first so that it runs after a failed row too; a failure in closing itself
    // also counts as not written.
    written = file.close() && written;
    // Told whether or not the writing succeeded.
    if (note && file.leftoverRemoved())
        *note = QStringLiteral("Uklonjen je ostatak prekinutog izvoza: %1.")
                    .arg(QDir::toNativeSeparators(path + QStringLiteral(".nepotpuna")));
    if (!written)
        error = QStringLiteral("Datoteka %1 se ne može zapisati: %2")
                    .arg(QDir::toNativeSeparators(path), file.error());
    return written;
}

} // namespace kalvion

// Whether a file is a sound copy of this program's data: a SQLite file that passes the
// integrity check, holds every table of the dictionary with all its columns, is not of a newer
// schema than this program's, and (when asked) holds the expected number of rows per table.
// Taking a copy checks what it wrote; restoring checks the copy before it touches anything.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace kalvion::backup {

// Rows per table, by disk name, in the dictionary's order.
using RowCounts = QList<QPair<QString, qint64>>;

struct CopyCheck
{
    bool sound = false;
    QString problem; // in Croatian, for the user: why the file is not a usable copy
    RowCounts rows;
};

// Reads `file` without changing it. With `expected`, the copy's row counts must equal them.
CopyCheck checkCopy(const QString& file, const std::optional<RowCounts>& expected = std::nullopt);

} // namespace kalvion::backup

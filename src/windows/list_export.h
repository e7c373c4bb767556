// "Izvoz" of a browse's list: the rows in the list's order and range, each column as the list
// shows it, under the list's headers, into a CSV file for Croatian spreadsheets
// (data/export/csv_file.h). Every register's browse has it, from its own declaration.
#pragma once

#include <QString>

namespace kalvion {

class RecordListModel;

// False, with `error` set, when the file cannot be written; nothing is then left under `path`
// but what was there before. `note` tells of a stopped export's temporary file removed.
bool exportListToCsv(RecordListModel& model, const QString& path, QString& error, QString* note = nullptr);

} // namespace kalvion

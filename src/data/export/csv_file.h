// CSV as Croatian spreadsheet users open it: UTF-8 with a byte-order mark (so that Calc and
// Excel read č, ć, đ, š, ž right), semicolons between fields (the comma is the decimal mark),
// CRLF after every row, and a field quoted when it holds a semicolon, a quote, a line break or
// leading or trailing spaces (quotes inside doubled). The file is created private (0600).
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace kalvion::exporting {

// One field as it is written.
QString csvField(const QString& value);
// One row with its CRLF.
QString csvRow(const QStringList& fields);

class CsvFile
{
public:
    // Creates (or empties) `path` and writes the byte-order mark. False, with error(), when not.
    bool open(const QString& path);
    bool writeRow(const QStringList& fields);
    // Flushes and closes; false when anything could not be written.
    bool close();
    QString error() const { return m_file.errorString(); }

private:
    QFile m_file;
    bool m_ok = true;
};

} // namespace kalvion::exporting

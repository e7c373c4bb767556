// CSV as Croatian spreadsheet users open it: UTF-8 with a byte-order mark (so that Calc and
// Excel read č, ć, đ, š, ž right), semicolons between fields (the comma is the decimal mark),
// CRLF after every row, and a field quoted when it holds a semicolon, a quote, a line break or
// leading or trailing spaces (quotes inside doubled). The file is written through the private
// writer (private_files.h): 0600, under its name only when complete.
//
// A text cell is written so that a spreadsheet keeps it as the text it is (guardedText): a text
// a spreadsheet would evaluate as a formula, or read as a number and so lose its leading zeros
// (an OIB, a telephone number, a postal code), gets a leading apostrophe. Numbers and dates the
// program writes are left as they are.
#pragma once

#include "../files/private_files.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kalvion::exporting {

// The one rule for text cells, and its inverse for reading them back. A text that begins with
// "=", "+", "-", "@", a tab, a carriage return or an apostrophe, or that is all digits, gets one
// apostrophe before it; unguardedText() takes one leading apostrophe off, so every text comes
// back as it was.
QString guardedText(const QString& text);
QString unguardedText(const QString& cell);

// One field as it is written (quoting only; guarding is the caller's, per column).
QString csvField(const QString& value);
// One row with its CRLF.
QString csvRow(const QStringList& fields);

class CsvFile
{
public:
    // Starts `path` (in a temporary file beside it) and writes the byte-order mark. False, with
    // error(), when not.
    bool open(const QString& path);
    bool writeRow(const QStringList& fields);
    // Completes the file under its name; false when anything could not be written, and then
    // nothing is left under the name but what was there before.
    bool close();
    QString error() const;
    // A temporary file of an export that was stopped was found and removed.
    bool leftoverRemoved() const { return m_writer && m_writer->leftoverRemoved(); }

private:
    std::unique_ptr<PrivateFileWriter> m_writer;
    bool m_ok = true;
    QString m_error;
};

} // namespace kalvion::exporting

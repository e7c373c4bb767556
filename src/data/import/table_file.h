// Reading a register's file as a table of texts: the header and its rows, whatever a spreadsheet
// on Windows or Linux saved. CSV in UTF-8 (with or without a byte-order mark), UTF-16 with its
// mark, or Windows-1250 (taken when the bytes are not UTF-8, or when asked for); ";", "," or a tab
// between cells, whichever the header line holds most of outside quotes; CRLF, LF or CR; cells in
// quotes may hold separators, doubled quotes and line breaks. JSON as export writes it: one array
// of objects whose members are named by the headers.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kalvion::importing {

enum class Encoding { Detect, Utf8, Windows1250 };

// "utf-8", "utf8", "windows-1250", "cp1250" (case ignored); false for anything else.
bool encodingByName(const QString& name, Encoding& encoding);

struct TableRow
{
    int number = 0;     // the row as a spreadsheet counts it: the header is row 1
    QStringList cells;  // CSV: the cell texts as written; JSON: the values as texts
    QList<bool> given;  // JSON: false where a member was missing or null
};

struct TableFile
{
    QString problem;    // in Croatian; the file could not be read as a table at all
    QStringList header;
    QList<TableRow> rows;
    bool guarded = false; // CSV: text cells may carry export's leading apostrophe
};

// Files larger than this are refused before they are read.
inline constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

// Rows whose every cell is empty (what a spreadsheet saves below its data) are left out.
TableFile readCsv(const QByteArray& bytes, Encoding encoding = Encoding::Detect);
TableFile readJson(const QByteArray& bytes);

} // namespace kalvion::importing

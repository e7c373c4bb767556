// The column-format strings of the register lists, e.g.
//   "23R(6)|M~Šifra~C(0)@n13@87L(1)|M~Prezime i ime~C(2)@s60@..."
//   "...@s200@E(,0DFEAFFH,,)49C(1)|M~Datum unosa~C(0)@d17@..."
// Each column: width in dialog units, alignment L/C/R with an optional indent "(n)", then
// flags after "|" (M resizable, J icon before the text, E(...) fixed colours), the header text
// between tildes with its own alignment and indent, and the display picture between "@".
// An E attribute written before a column's width belongs to the column before it.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace kalvion {

struct ColumnFormat
{
    int width = 0; // dialog units
    Qt::Alignment alignment = Qt::AlignLeft;
    int indent = 0; // dialog units from the aligned side
    bool resizable = false;
    bool icon = false; // "J": an icon precedes the text
    QString header;
    Qt::Alignment headerAlignment = Qt::AlignLeft;
    int headerIndent = 0;
    QString picture;     // without the "@"s, e.g. "n13", "s60", "d17", "n6~.~"
    QColor foreground;   // E(fg,bg,selFg,selBg); invalid when not given
    QColor background;
    QColor selectedForeground;
    QColor selectedBackground;
};

struct ColumnFormatParse
{
    QList<ColumnFormat> columns;
    QString error; // empty on success; otherwise what was wrong and where
    bool ok() const { return error.isEmpty(); }
};

ColumnFormatParse parseColumnFormat(QStringView format);

// "0DFEAFFH" (0BBGGRRh, blue-green-red, hexadecimal) -> colour; nullopt when not a colour.
std::optional<QColor> parseBgrColour(QStringView text);

} // namespace kalvion

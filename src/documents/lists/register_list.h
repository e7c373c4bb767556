// The register lists: one pass over a register's table, one row per record that meets the list's
// condition, under a page header with the list's title, an optional period line and the grey
// column-heading bar. Every list is a ListDecl (register_lists.cpp declares the seven); this
// machinery turns a declaration into its layout and its document procedure.
//
//   ListDecl d;
//   d.name = "PrintGGZB:Kbrojzb";  d.caption = "Ispis liste zbirki";
//   d.table = TableId::GGZbirka;   d.key = GGZB::KBROJZB;
//   d.title = "ISPIS EVIDENCIJE ZBIRKI OSOBNIH PODATAKA";
//   d.barY = 1365;                 d.body = {250, 1833, 7750, 9281};
//   d.columns = {ListColumn::number("Broj ", 104, GGZB::BROJZB, 0, 333), ...};
//   registerList(registry, d);
//
// Columns print the same way in every list:
//   - numbers are right-aligned in a column at least NumberColumnWidth wide (five digits, the
//     registers' highest number 99999), starting at the declared x; a longer number prints in a
//     smaller size and, past the readable floor, the column widens: no number is cut, broken or
//     shown as "###";
//   - dates print through "d17", times of day as "HH:mm:ss";
//   - texts wrap inside their column and grow the row (the row line moves down with them); a
//     row that no longer fits the page moves to the next one. Nothing a user typed is cut.
#pragma once

#include "data/dictionary/types.h"
#include "documents/engine/report.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

namespace kalvion {

class DocumentRegistry;

namespace lists {

// Wide enough for 99999 in the row font ("Arial CE" 9).
constexpr Mils NumberColumnWidth = 354;
inline const QString RowBand = QStringLiteral("DETAIL");

struct ListColumn
{
    enum class Kind { Number, Date, Time, Text };

    QString heading;
    Mils headingX = 0; // where the heading starts on the bar, band-relative
    Kind kind = Kind::Text;
    int field = -1;  // field index in the pass table; -1: the list's code text (ListCodeText)
    QString picture; // texts: the designed picture ("s200"); empty prints the whole text
    Mils x = 0;
    Mils width = 0; // 0: the value's natural width (numbers: NumberColumnWidth)
    Align align = Align::Left;

    static ListColumn number(const QString& heading, Mils headingX, U32Field f, Mils x, Mils width);
    static ListColumn number(const QString& heading, Mils headingX, I32Field f, Mils x, Mils width);
    static ListColumn date(const QString& heading, Mils headingX, DateField f, Mils x, Mils width,
                           Align align = Align::Left);
    // A time of day, printed as "HH:mm:ss".
    static ListColumn time(const QString& heading, Mils headingX, TimeField f, Mils x, Mils width);
    static ListColumn text(const QString& heading, Mils headingX, TextField f, const QString& picture, Mils x,
                           Mils width);
    // The list's code text (ListDecl::codeText).
    static ListColumn codeText(const QString& heading, Mils headingX, const QString& picture, Mils x,
                               Mils width);
};

// A word printed for a code, filled before each row: the list's own texts, or (texts empty)
// the texts of the field's value list without their leading space; "???" for any other code.
struct ListCodeText
{
    QString local; // the value's name in the row: "VRSTAZAH", "STATUSRAD"
    int field = -1;
    QList<QPair<int, QString>> texts;

    QString textOf(qint64 code, TableId table) const;
};

enum class ListCondition {
    Every,    // every record
    Ticked,   // the check box `conditionField` is 1
    InPeriod, // ODDATUM <= the date `conditionField` <= DODATUM, both ends included
};

struct ListDecl
{
    QString name;    // procedure name
    QString caption; // progress-window caption
    TableId table = TableId::GGZbirka;
    std::optional<KeyRef> key; // the pass's order; none: the order the records were stored
    ListCondition condition = ListCondition::Every;
    int conditionField = -1;

    QString title;
    QPoint headerOrigin{250, 250};
    QRect titleRect{42, 646, 7615, 229};
    std::optional<Mils> periodY; // the period line "od datuma : ... do datuma : ..." (period lists)
    Mils barY = 1302;            // the heading bar, header-relative
    QRect body;                  // the header ends where the body starts
    // The row band: 7740 wide, fields at fieldY, fieldHeight high, the row line at lineY.
    Mils rowHeight = 240;
    Mils fieldY = 21;
    Mils fieldHeight = 177;
    Mils lineY = 208;

    QList<ListColumn> columns;
    std::optional<ListCodeText> codeText;
};

ReportLayout listLayout(const ListDecl& list);

// Registers the list's document procedure: plain progress window, or the period window
// (142 x 108) for lists limited to a period.
void registerList(DocumentRegistry& registry, const ListDecl& list);

} // namespace lists
} // namespace kalvion

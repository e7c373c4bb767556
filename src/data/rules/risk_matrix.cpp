/*
 * Turns a danger and a probability into a cell of the matrix, its class, its colours and the place
 * of the marker. dangerRow() and probabilityColumn() check the ranges, and the other functions
 * reach the table through them. The form and the sheet differ only in grid, marker size, colours
 * and in what they give for an unrated risk; markerIn() does the placing for both.
 */
#include "risk_matrix.h"

#include <algorithm>

namespace kalvion::riskmatrix {

namespace {

constexpr CellClass G = CellClass::Green;
constexpr CellClass Y = CellClass::Yellow;
constexpr CellClass R = CellClass::Red;
constexpr CellClass P = CellClass::Purple;

// Rows from the top (danger 9 - 10), columns from the lowest probability.
constexpr std::array<std::array<CellClass, Columns>, Rows> Classes{{
    {Y, Y, R, R, P},
    {Y, Y, Y, R, R},
    {G, Y, Y, Y, R},
    {G, G, Y, Y, Y},
    {G, G, G, Y, Y},
}};

constexpr int MaxDanger = 10;
constexpr int MaxProbability = 100;

} // namespace

CellClass cellClass(int row, int column)
{
    // at() throws on an index outside the grid; a negative one turns into a huge size_t and throws
    // as well.
    return Classes.at(size_t(row)).at(size_t(column));
}

std::optional<int> dangerRow(int danger)
{
    if (danger < 1 || danger > MaxDanger)
        return std::nullopt;
    // Dangers pair up and rows count from the top: 1 and 2 give 4 - 0 = 4, 9 and 10 give 4 - 4 =
    // 0.
    return Rows - 1 - (danger - 1) / 2;
}

std::optional<int> probabilityColumn(int probability)
{
    if (probability < 1 || probability > MaxProbability)
        return std::nullopt;
    // Subtracting 1 keeps the upper edge in its band: 20 gives column 0, 21 column 1, 100 column
    // 4.
    return (probability - 1) / 20;
}

bool isRated(int danger, int probability)
{
    return dangerRow(danger) && probabilityColumn(probability);
}

QPoint markerIn(const QRect& cell, int size, int danger, int probability)
{
    // Off the grid line by a fourteenth of the marker: one dialog unit on the form, 21 mils (more
    // than the sheet's lines are thick) on paper.
    const int Clear = std::max(1, size / 14);
    // The room left for moving. A form cell of 42 by 21 with a marker of 14 and a clearance of 1
    // leaves 26 across and 5 down; a cell too small gives 0 and the marker stays put.
    const int travelX = std::max(0, cell.width() - size - 2 * Clear);
    const int travelY = std::max(0, cell.height() - size - 2 * Clear);
    // The ratings' places inside their bands: 0 .. 19 of the twenty percentages of a column,
    // 0 .. 1 of the two dangers of a row.
    const int inColumn = std::clamp(probability - 1, 0, MaxProbability - 1) % 20;
    // The clamp keeps the remainder from going negative for a rating of 0.
    const int inRow = std::clamp(danger - 1, 0, MaxDanger - 1) % 2;
    // Adding 9 before dividing by 19 rounds to the nearest unit. With 26 to travel, 41 % gives 0,
    // 50 % gives 243 / 19 = 12 and 60 % the full 26.
    const int x = cell.left() + Clear + (travelX * inColumn + 19 / 2) / 19;
    const int y = cell.top() + Clear + travelY - travelY * inRow;
    return QPoint(x, y);
}

std::optional<CellClass> classOf(int danger, int probability)
{
    // The optionals below are dereferenced unchecked, so this test has to come first.
    if (!isRated(danger, probability))
        return std::nullopt;
    return cellClass(*dangerRow(danger), *probabilityColumn(probability));
}

QString classText(CellClass c)
{
    switch (c) {
    case CellClass::Green:
        return QStringLiteral("nizak");
    case CellClass::Yellow:
        return QStringLiteral("srednji");
    case CellClass::Red:
        return QStringLiteral("visok");
    case CellClass::Purple:
        return QStringLiteral("najviši");
    }
    return {};
}

Rgb formColour(CellClass c)
{
    switch (c) {
    case CellClass::Green:
        return {202, 233, 165};
    case CellClass::Yellow:
        return {255, 255, 128};
    case CellClass::Red:
        return {255, 0, 0};
    case CellClass::Purple:
        // Purple leaves the switch and takes the final return, which also serves values outside
        // the enum.
        break;
    }
    return {232, 0, 232};
}

Rgb sheetColour(CellClass c)
{
    switch (c) {
    case CellClass::Green:
        return {128, 255, 128};
    case CellClass::Yellow:
        return {255, 255, 128};
    case CellClass::Red:
        return {255, 128, 128};
    case CellClass::Purple:
        break;
    }
    return {255, 128, 255};
}

namespace form {

QRect cell(int row, int column)
{
    const int x = ColumnX.at(size_t(column));
    const int y = RowY.at(size_t(row));
    // The edge arrays hold one entry more than there are cells, so the last column and row have an
    // end too. Sizes come from neighbouring edges: the top rows are 21 high, the last one 22.
    return QRect(x, y, ColumnX.at(size_t(column) + 1) - x, RowY.at(size_t(row) + 1) - y);
}

std::optional<QPoint> marker(int danger, int probability)
{
    if (!isRated(danger, probability))
        return std::nullopt;
    return markerIn(cell(*dangerRow(danger), *probabilityColumn(probability)), MarkerSize, danger, probability);
}

} // namespace form

namespace sheet {

QRect cell(int row, int column)
{
    const int x = ColumnX.at(size_t(column));
    const int y = RowY.at(size_t(row));
    return QRect(x, y, ColumnX.at(size_t(column) + 1) - x, RowY.at(size_t(row) + 1) - y);
}

QPoint mark(int danger, int probability)
{
    if (!isRated(danger, probability))
        return UnratedMark;
    return markerIn(cell(*dangerRow(danger), *probabilityColumn(probability)), MarkSize, danger, probability);
}

} // namespace sheet

} // namespace kalvion::riskmatrix

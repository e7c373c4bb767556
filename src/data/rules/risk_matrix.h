// The risk matrix: five probability columns by five danger rows, the colour class of each cell,
// and where the marker of a rated risk goes, both on the risk form (dialog units) and on the
// risk sheet (mils). No widgets and no painting: the form's matrix widget and the risk sheet's
// layout draw from these numbers, so both always agree.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <optional>

namespace kalvion::riskmatrix {

constexpr int Rows = 5;    // danger bands, row 0 at the top ("9 - 10")
constexpr int Columns = 5; // probability bands, column 0 at the left ("1% - 20%")

enum class CellClass { Green, Yellow, Red, Purple };

// The class of a cell; row 0 is the top (highest danger), column 0 the lowest probability.
CellClass cellClass(int row, int column);

// The band a rating falls into: danger 1-2 is row 4 ... 9-10 row 0; probability 1-20 is column
// 0 ... 81-100 column 4. nullopt for 0 (not rated) and for values outside the range.
std::optional<int> dangerRow(int danger);
std::optional<int> probabilityColumn(int probability);

// Where a rated risk's marker goes: its top-left corner inside `cell`, so that a marker of
// `size` lies wholly inside the cell of the risk's bands, clear of the grid lines, and
// moves within it in proportion to the ratings (the lowest probability of the band at the left,
// the highest at the right; the higher danger of the band at the top). A reader always sees the
// cell of the risk's band, also at a band's edge (danger 9, probability 41 %).
QPoint markerIn(const QRect& cell, int size, int danger, int probability);

// The risk's cell class; nullopt when either rating is 0 or out of range.
std::optional<CellClass> classOf(int danger, int probability);

// The class in words, as the impact assessment names a risk's place: "nizak", "srednji",
// "visok", "najviši".
QString classText(CellClass c);

// Both ratings are non-zero and within their ranges (danger 1-10, probability 1-100).
bool isRated(int danger, int probability);

struct Rgb
{
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The colours of the two drawings.
Rgb formColour(CellClass c);
Rgb sheetColour(CellClass c);
// The sheet's purple cell also has a border of its own colour.
inline constexpr Rgb SheetPurpleBorder{255, 0, 255};

namespace form {
// The grid in the form's dialog units.
inline constexpr std::array<int, Columns + 1> ColumnX{351, 393, 435, 477, 519, 561};
inline constexpr std::array<int, Rows + 1> RowY{103, 124, 145, 166, 187, 209};
inline constexpr int MarkerSize = 14;
QRect cell(int row, int column);
// Top-left corner of the 14 x 14 marker inside the risk's cell (markerIn). nullopt (marker
// hidden) while a rating is 0 or out of its range.
std::optional<QPoint> marker(int danger, int probability);
} // namespace form

namespace sheet {
// The grid in mils, relative to the sheet's OPIS band.
inline constexpr std::array<int, Columns + 1> ColumnX{2698, 3510, 4313, 5104, 5917, 6729};
inline constexpr std::array<int, Rows + 1> RowY{4104, 4500, 4896, 5302, 5698, 6115};
inline constexpr int MarkSize = 300;
// Where the mark lies while the risk is not rated: left of the matrix.
inline constexpr QPoint UnratedMark{2156, 3740};
QRect cell(int row, int column);
// Top-left corner of the 300 x 300 mark inside the risk's cell (markerIn); UnratedMark while a
// rating is 0 or out of its range.
QPoint mark(int danger, int probability);
} // namespace sheet

} // namespace kalvion::riskmatrix

// Units of the report engine. Every position and size of a layout and of the page model is in
// thousandths of an inch ("mils"), measured from the page's top-left corner (page model) or from
// the top-left corner of a band (layout). Fonts keep their sizes in points (1 pt = 1000/72 mils).
#pragma once

#include <QSize>
#include <QtGlobal>

namespace kalvion {

using Mils = int;

inline constexpr Mils MilsPerInch = 1000;
// A4 portrait, 210 x 297 mm.
inline constexpr Mils A4Width = 8268;
inline constexpr Mils A4Height = 11693;
inline constexpr QSize A4Portrait{A4Width, A4Height};

inline constexpr qreal milsPerPoint() { return 1000.0 / 72.0; }
inline constexpr qreal pointsToMils(qreal points) { return points * milsPerPoint(); }
inline constexpr qreal milsToPoints(qreal mils) { return mils / milsPerPoint(); }
// Device pixels per mil at `dpi` dots per inch.
inline constexpr qreal pixelsPerMil(qreal dpi) { return dpi / MilsPerInch; }

} // namespace kalvion

// Fonts of the documents. The layouts name "Arial CE", "Arial" and "MS Sans Serif"; the program
// prints them in Liberation Sans (fonts-liberation2), which has Arial's metrics, so that layouts
// given in mils come out as designed.
#pragma once

#include "page_model.h"

#include <QFont>
#include <QString>

class QPaintDevice;

namespace kalvion {

// Registers the substitutions with Qt (QFont::insertSubstitution). Called once at start by the
// program and by kalvion-print; harmless to call again.
void installFontSubstitutions();

// The installed family that prints a layout's family ("Arial CE" -> "Liberation Sans"); other
// families are returned as they are.
QString mappedFamily(const QString& family);

// A QFont for a FontSpec, with the family mapped, sized for `device` (nullptr: for measuring in
// mils, as on a device of 1000 dots per inch).
QFont printFont(const FontSpec& spec, const QPaintDevice* device = nullptr);

// A device of 1000 dots per inch on which font metrics come out in mils. Thread-safe: each
// thread gets its own.
const QPaintDevice* milDevice();

} // namespace kalvion

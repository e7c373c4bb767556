// Draws the page model with QPainter on any paint device: the preview widget, a QPrinter, a
// QPdfWriter or a QImage. Safe to use on any thread whose device allows painting there (QImage,
// QPdfWriter).
#pragma once

#include "page_model.h"

#include <QList>
#include <QRectF>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace kalvion {

// Draws `page` in mils: the caller's painter transform maps one unit to one mil (for a device at
// `dpi` dots per inch with the page at its origin: painter.scale(dpi / 1000, dpi / 1000)).
void drawPage(QPainter& painter, const Page& page);

// Draws page `index` of `model` scaled into `target` (device coordinates), keeping the page's
// proportions; the page's white paper is filled first when `paper` is true.
void drawPage(QPainter& painter, const PageModel& model, int index, const QRectF& target, bool paper = true);

// Pages numbered from 1. The range `first`..`last` (last -1 = to the end) is clipped to the model.
QList<int> pageRange(const PageModel& model, int first = 1, int last = -1);

// Paints the given pages (numbers from 1) on a paged device (QPrinter, QPdfWriter), one device
// page each, A4 portrait without margins. False when the device cannot be painted on.
bool paintPages(QPagedPaintDevice& device, const PageModel& model, const QList<int>& pages);

// Writes the pages first..last of `model` as a PDF file (A4 portrait, 1200 dpi, no margins,
// the model's name as the title). False, with `error` set, when the file cannot be written or the
// range holds no page.
bool writePdf(const PageModel& model, const QString& file, int first = 1, int last = -1, QString* error = nullptr);
// The same for the given pages (numbers from 1, in the order given; numbers outside the model are
// skipped), as chosen in "Strane za ispis". An earlier file of that name is replaced only when
// the new one is complete.
bool writePdf(const PageModel& model, const QString& file, const QList<int>& pages, QString* error = nullptr);

} // namespace kalvion

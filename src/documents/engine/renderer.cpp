/*
 * Paints page models through QPainter, in mils, and saves them as PDF. The inner drawPage draws
 * one page's items in list order; the other overload fits a page into a rectangle, while
 * paintPages scales by the device's resolution and puts one page on each sheet. writePdf filters
 * the page numbers, runs paintPages on a temporary PDF writer and commits the file only after
 * painting has succeeded. The image cache is the only state shared between calls, and a mutex
 * guards it.
 */
#include "renderer.h"

#include "fonts.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "data/files/private_files.h"
#include <QSaveFile>

namespace kalvion {

namespace {

// Images by resource path, loaded once per process.
QImage cachedImage(const QString& path)
{
    static QMutex mutex;
    static QHash<QString, QImage> cache;
    // Held while the image loads too, so two threads asking for the same path do not both read it.
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(path);
    if (it != cache.constEnd())
        return *it;
    QImage image(path);
    // A failed load is stored as a null image, so a missing resource is not tried again and
    // drawPage skips it.
    cache.insert(path, image);
    return image;
}

Qt::Alignment alignmentOf(Align a)
{
    switch (a) {
    case Align::Centre:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

QPen penOf(const QColor& colour, Mils width)
{
    QPen pen(colour);
    if (width > 0) {
        pen.setWidthF(width);
    } else {
        // A cosmetic pen of width 0 stays one device pixel wide at any scale, whereas the widths
        // above are in mils and scale with the page.
        pen.setWidth(0);
        pen.setCosmetic(true);
    }
    // Flat caps end a line exactly at its end points; Qt's default square cap would lengthen it by
    // half the pen width at each end.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void drawText(QPainter& painter, const PageItem& item)
{
    painter.setFont(printFont(item.font, painter.device()));
    painter.setPen(item.colour);
    QRectF area = item.rect;
    if (item.rotation == 90) {
        painter.save();
        // Moves the origin to the bottom left corner, so that after the turn x runs up the page
        // and y to the right. A rectangle 100 wide and 600 high at (50, 200) puts the origin at
        // (50, 800) and gives a text area 600 wide and 100 high.
        painter.translate(area.left(), area.bottom());
        painter.rotate(-90);
        area = QRectF(0, 0, item.rect.height(), item.rect.width());
    }
    const int flags = int(alignmentOf(item.align) | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine);
    const Mils lh = item.lineHeight > 0 ? item.lineHeight : Mils(area.height());
    const QStringList lines = item.text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // An empty line is not drawn but still counts in `i`, so it keeps its space: with a line
        // height of 150 the third line starts 300 below the top.
        if (lines[i].isEmpty())
            continue;
        const QRectF lineRect(area.left(), area.top() + qreal(i) * lh, area.width(), lh);
        painter.drawText(lineRect, flags, lines[i]);
    }
    if (item.rotation == 90)
        painter.restore();
}

} // namespace

void drawPage(QPainter& painter, const Page& page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case ItemKind::Text:
            drawText(painter, item);
            break;
        case ItemKind::Line: {
            painter.setPen(penOf(item.borderColour, item.penWidth));
            const QRect& r = item.rect;
            // Adds width and height itself because QRect::right() and bottom() lie one unit short
            // of the true end.
            painter.drawLine(QPointF(r.x(), r.y()), QPointF(r.x() + r.width(), r.y() + r.height()));
            break;
        }
        case ItemKind::Box:
        case ItemKind::Ellipse:
            painter.setPen(item.border ? penOf(item.borderColour, item.penWidth) : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            if (item.kind == ItemKind::Box)
                painter.drawRect(QRectF(item.rect));
            else
                painter.drawEllipse(QRectF(item.rect));
            painter.setBrush(Qt::NoBrush);
            break;
        case ItemKind::Image: {
            const QImage image = cachedImage(item.image);
            if (!image.isNull())
                painter.drawImage(QRectF(item.rect), image);
            break;
        }
        }
    }
    painter.restore();
}

void drawPage(QPainter& painter, const PageModel& model, int index, const QRectF& target, bool paper)
{
    // The empty-size test also keeps the divisions below from dividing by zero.
    if (index < 0 || index >= model.pages.size() || model.pageSize.isEmpty())
        return;
    // The smaller ratio makes the whole page fit: a page of 8000 x 11000 in a target of 400 x 1100
    // gets min(0.05, 0.1) = 0.05. It sits at the target's top left, not centred.
    const qreal scale = std::min(target.width() / model.pageSize.width(), target.height() / model.pageSize.height());
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    if (paper)
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(model.pageSize)), Qt::white);
    drawPage(painter, model.pages[index]);
    painter.restore();
}

QList<int> pageRange(const PageModel& model, int first, int last)
{
    QList<int> pages;
    const int count = model.pageCount();
    // With 5 pages, 0..9 becomes 1..5, while 4..2 gives an empty list.
    if (last < 0 || last > count)
        last = count;
    for (int n = std::max(first, 1); n <= last; ++n)
        pages.append(n);
    return pages;
}

bool paintPages(QPagedPaintDevice& device, const PageModel& model, const QList<int>& pages)
{
    // Set before the painter begins, so that the first page already has this layout.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const qreal scale = pixelsPerMil(device.logicalDpiX());
    const qreal scaleY = pixelsPerMil(device.logicalDpiY());
    bool first = true;
    for (int n : pages) {
        if (n < 1 || n > model.pageCount())
            continue;
        // The device starts with a page open, so a new one is needed only between drawn pages. For
        // {0, 2, 3} the 0 is skipped, 2 goes on the open page and 3 on a new one.
        if (!first)
            device.newPage();
        first = false;
        painter.save();
        painter.scale(scale, scaleY);
        drawPage(painter, model.pages[n - 1]);
        painter.restore();
    }
    return painter.end();
}

bool writePdf(const PageModel& model, const QString& file, int first, int last, QString* error)
{
    return writePdf(model, file, pageRange(model, first, last), error);
}

bool writePdf(const PageModel& model, const QString& file, const QList<int>& pages, QString* error)
{
    QList<int> chosen;
    // Filtered here as well as in paintPages, so that a choice with no valid page fails before a
    // file is opened.
    for (int n : pages)
        if (n >= 1 && n <= model.pageCount())
            chosen.append(n);
    if (chosen.isEmpty()) {
        if (error)
            *error = QStringLiteral("Nema strana za ispis.");
        return false;
    }
    const auto failed = [&](const QString& why) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("Datoteka %1 se ne može zapisati.").arg(file)
                                   : QStringLiteral("Datoteka %1 se ne može zapisati: %2.").arg(file, why);
        return false;
    };
    // A document holds personal data: private from its creation, never written through a link,
    // and renamed over the target only when complete, so a failed save (a full disk) never
    // leaves a broken file in place of an earlier one.
    PrivateFileWriter out(file);
    if (!out.open())
        return failed(out.error());
    bool painted = false;
    {
        QPdfWriter writer(out.device());
        // Must precede paintPages, which takes its scale from the device: 1200 dpi is 1.2 units
        // per mil.
        writer.setResolution(1200);
        writer.setTitle(model.name);
        writer.setCreator(QStringLiteral("Kalvion"));
        painted = paintPages(writer, model, chosen);
    } // the writer ends the PDF here
    if (!painted || out.device()->size() == 0)
        return failed(out.writeFailure());
    // A false from commit() still counts as success when committed() is true.
    if (!out.commit() && !out.committed())
        return failed(out.error());
    return true;
}

} // namespace kalvion

/*
 * Lays out numbered pages on a canvas inside a scroll area and paints them from cached images. A
 * change of zoom, first page or, in the fitted modes, window size runs relayout(), which sizes the
 * canvas, asks for a repaint and emits changed(). While painting, the canvas reads the mode, first
 * page and page size back from the view, and pageImage() renders a page when it has no image of it
 * yet. Page numbers start at 1, but the renderer and the image cache are indexed from 0.
 */
#include "page_view.h"

#include "documents/engine/renderer.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <cmath>

namespace kalvion {

namespace {

constexpr int Gap = 12; // pixels around and between pages

} // namespace

class PageView::Canvas : public QWidget
{
public:
    explicit Canvas(PageView* view) : QWidget(view), m_view(view)
    {
        setObjectName(QStringLiteral("pageCanvas"));
        // Qt doesn't clear the background of an opaque widget, so paintEvent() must fill the
        // exposed area itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), palette().color(QPalette::Dark));
        const QSize size = m_view->pageSize();
        const int across = m_view->m_mode == Mode::Pages ? m_view->m_across : 1;
        for (int page = m_view->m_first; page <= m_view->lastPage(); ++page) {
            // Slots fill row by row: with 2 across and first page 3, page 5 has slot 2, so column
            // 0 of row 1.
            const int slot = page - m_view->m_first;
            const QRect target(Gap + (slot % across) * (size.width() + Gap), Gap + (slot / across) * (size.height() + Gap),
                               size.width(), size.height());
            if (!target.intersects(event->rect()))
                continue;
            p.fillRect(target.translated(3, 3), QColor(0, 0, 0, 90));
            p.drawImage(target.topLeft(), m_view->pageImage(page - 1, size));
        }
    }

private:
    PageView* m_view;
};

PageView::PageView(const PageModel& model, QWidget* parent) : QScrollArea(parent), m_model(model)
{
    setObjectName(QStringLiteral("pageView"));
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    m_canvas = new Canvas(this);
    setWidget(m_canvas);
    setWidgetResizable(false);
    relayout();
}

int PageView::lastPage() const
{
    return qMin(pageCount(), m_first + pagesShown() - 1);
}

void PageView::setFirstPage(int page)
{
    page = qBound(1, page, qMax(1, pageCount()));
    if (page == m_first)
        return;
    m_first = page;
    relayout();
    verticalScrollBar()->setValue(0);
}

void PageView::setPages(int across, int down)
{
    m_mode = Mode::Pages;
    m_across = qBound(1, across, 8);
    m_down = qBound(1, down, 8);
    relayout();
}

void PageView::setPageWidth()
{
    m_mode = Mode::PageWidth;
    relayout();
}

void PageView::setPercent(int percent)
{
    m_mode = Mode::Percent;
    m_percent = qBound(10, percent, 800);
    relayout();
}

QSize PageView::pageSize() const
{
    const QSizeF mils = m_model.pageSize;
    const qreal aspect = mils.height() / mils.width();
    const QSize room = viewport()->size() - QSize(2 * Gap, 2 * Gap);
    switch (m_mode) {
    case Mode::Pages: {
        // Example: a room of 812 x 900 with 2 across, 1 down and aspect 1.5 gives w = 400 and h =
        // 900. The height would allow a width of 600, so the smaller 400 wins and the page becomes
        // 400 x 600.
        const qreal w = (room.width() - (m_across - 1) * Gap) / qreal(m_across);
        const qreal h = (room.height() - (m_down - 1) * Gap) / qreal(m_down);
        const qreal width = qMax<qreal>(40, qMin(w, h / aspect));
        return QSize(int(width), int(width * aspect));
    }
    case Mode::PageWidth: {
        // Leave room for the vertical scroll bar, which a page this wide always needs.
        const int width = qMax(40, room.width() - verticalScrollBar()->sizeHint().width());
        return QSize(width, int(width * aspect));
    }
    case Mode::Percent:
        break;
    }
    const qreal dpi = logicalDpiX();
    const qreal scale = dpi / MilsPerInch * m_percent / 100.0;
    return QSize(int(mils.width() * scale), int(mils.height() * scale));
}

void PageView::relayout()
{
    const QSize size = pageSize();
    // The cache is keyed by page index alone, so images of another size must be dropped here or
    // they would be drawn at the wrong size.
    if (size != m_imageSize) {
        m_images.clear();
        m_imageSize = size;
    }
    // At least 1, since an empty document would otherwise make across 0 and the row count would
    // divide by it.
    const int shown = qMax(1, lastPage() - m_first + 1);
    const int across = m_mode == Mode::Pages ? qMin(m_across, shown) : 1;
    // Rounds up: 5 pages with 2 across need 3 rows.
    const int rows = (shown + across - 1) / across;
    m_canvas->resize(Gap + across * (size.width() + Gap), Gap + rows * (size.height() + Gap));
    m_canvas->update();
    emit changed();
}

// The reference points into the cache and holds only until the next call, which may insert or
// clear.
const QImage& PageView::pageImage(int index, const QSize& size)
{
    auto it = m_images.find(index);
    if (it != m_images.end())
        return *it;
    // Keep only the pages around the ones shown.
    if (m_images.size() > 32)
        m_images.clear();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        drawPage(p, m_model, index, QRectF(QPointF(0, 0), QSizeF(size)), true);
    }
    return *m_images.insert(index, image);
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A percent zoom doesn't depend on the window size, so its layout and images can stay.
    if (m_mode != Mode::Percent)
        relayout();
}

} // namespace kalvion

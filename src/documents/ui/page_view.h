// The pages of the print preview: one page at a zoom (scrolling when it is larger than the
// window), the page's width fitted to the window, or several pages (across x down) fitted into
// the window. Pages are drawn from the page model by the engine's renderer and kept as images
// while the zoom and the window size stay the same.
#pragma once

#include "documents/engine/page_model.h"

#include <QHash>
#include <QImage>
#include <QScrollArea>

namespace kalvion {

class PageView : public QScrollArea
{
    Q_OBJECT
public:
    enum class Mode {
        Pages,     // across x down pages fitted into the window
        PageWidth, // one page as wide as the window
        Percent,   // one page at percent() of its real size
    };

    explicit PageView(const PageModel& model, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    int percent() const { return m_percent; }
    int across() const { return m_across; }
    int down() const { return m_down; }
    void setPages(int across, int down); // switches to Mode::Pages
    void setPageWidth();
    void setPercent(int percent); // 10 .. 800

    int pageCount() const { return m_model.pageCount(); }
    // Pages shown (numbers from 1): first .. last.
    int firstPage() const { return m_first; }
    int lastPage() const;
    void setFirstPage(int page);
    int pagesShown() const { return m_mode == Mode::Pages ? m_across * m_down : 1; }

    // The size of one page on screen at the current zoom, in pixels.
    QSize pageSize() const;

signals:
    void changed(); // zoom, layout or pages shown changed

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Canvas;
    friend class Canvas;
    void relayout();
    const QImage& pageImage(int index, const QSize& size);

    const PageModel& m_model;
    Canvas* m_canvas = nullptr;
    Mode m_mode = Mode::PageWidth;
    int m_percent = 100;
    int m_across = 1;
    int m_down = 1;
    int m_first = 1;
    QSize m_imageSize;
    QHash<int, QImage> m_images;
};

} // namespace kalvion

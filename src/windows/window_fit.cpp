#include "window_fit.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace kalvion {

namespace {

// Asks for the whole content (a plain scroll area caps its wish at a few dozen lines) and gives
// way down to a small minimum, below which nothing but scrolling is sensible.
class FittingScrollArea final : public QScrollArea
{
public:
    explicit FittingScrollArea(QWidget* parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("fittingScroll"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
        // Wherever the focus goes inside (Tab, a click, a shortcut, the program putting it back
        // after a message), the control with it is scrolled into view.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now || !widget() || !widget()->isAncestorOf(now))
                return;
            showFocused(now);
            QPointer<QWidget> later(now);
            QTimer::singleShot(0, this, [this, later] {
                if (later && later->hasFocus())
                    showFocused(later);
            });
        });
    }

    void showFocused(QWidget* w)
    {
        if (!w->isVisibleTo(this))
            return;
        // A tall control (a multi-line text) shows at least its top.
        const int margin = qMin(fontMetrics().height(), viewport()->height() / 4);
        ensureWidgetVisible(w, margin, margin);
    }

    QSize sizeHint() const override
    {
        const QWidget* content = widget();
        if (!content)
            return QScrollArea::sizeHint();
        const QMargins m = contentsMargins();
        return content->sizeHint().expandedTo(content->minimumSizeHint()) +
               QSize(m.left() + m.right(), m.top() + m.bottom());
    }

    QSize minimumSizeHint() const override
    {
        const int line = fontMetrics().height();
        return {line * 6, line * 4};
    }
};

// Watches an MDI area's viewport: where it shrinks (the frame settling after it opened maximised,
// its toolbar captions going to two lines, the user making it smaller), every window that no
// longer fits is made smaller and moved inside, its contents scrolling.
class AreaKeeper final : public QObject
{
public:
    explicit AreaKeeper(QMdiArea* area) : QObject(area), m_area(area)
    {
        setObjectName(QStringLiteral("areaKeeper"));
        area->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == m_area->viewport())
            keepInside();
        return false;
    }

private:
    void keepInside()
    {
        const QRect room = m_area->viewport()->rect();
        const QList<QMdiSubWindow*> subs = m_area->subWindowList();
        for (QMdiSubWindow* sub : subs) {
            if (sub->isMaximized() || sub->isMinimized() || liesInside(sub->geometry(), room))
                continue;
            const QRect placed = placedInside(sub->geometry(), room);
            const QSize less = sub->size() - placed.size();
            if (QWidget* window = sub->widget())
                window->setMinimumSize(window->minimumSize().boundedTo(window->size() - less));
            sub->setMinimumSize(sub->minimumSize().boundedTo(placed.size()));
            sub->setGeometry(placed);
        }
    }

    QMdiArea* m_area;
};

} // namespace

QSize fittedSize(QSize wanted, QSize room)
{
    return wanted.boundedTo(room).expandedTo(QSize(0, 0));
}

QRect placedInside(QRect rect, QRect area)
{
    if (!area.isValid())
        return rect;
    rect.setSize(fittedSize(rect.size(), area.size()));
    if (rect.right() > area.right())
        rect.moveRight(area.right());
    if (rect.bottom() > area.bottom())
        rect.moveBottom(area.bottom());
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    return rect;
}

bool liesInside(QRect rect, QRect area)
{
    return rect.isValid() && area.isValid() && area.contains(rect);
}

QRect workingAreaAt(QPoint point)
{
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool storedRectFits(QRect rect)
{
    if (!rect.isValid())
        return false;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (liesInside(rect, screen->availableGeometry()))
            return true;
    }
    return false;
}

QScrollArea* scrollingFrame(QWidget* content, QWidget* parent)
{
    auto* frame = new FittingScrollArea(parent);
    content->setAutoFillBackground(false);
    frame->setWidget(content);
    return frame;
}

QWidget* scrollingBody(QWidget* window)
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("body"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollingFrame(body, window));
    return body;
}

void fitIntoArea(QMdiSubWindow* sub, QMdiArea* area)
{
    QWidget* window = sub->widget();
    if (!window || !area)
        return;
    sub->ensurePolished();
    const QMargins frame = sub->contentsMargins();
    const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize room = area->viewport()->size() - decoration;

    // The designed size is the window's minimum where it fits; where it does not, the window
    // takes what there is and its contents scroll.
    const QSize designedMinimum = window->minimumSize();
    const QSize minimum = fittedSize(designedMinimum, room);
    window->setMinimumSize(minimum);
    sub->setMinimumSize(minimum + decoration);

    const QSize wanted = window->size().expandedTo(designedMinimum).expandedTo(window->sizeHint());
    sub->resize(fittedSize(wanted, room) + decoration);
    if (!area->findChild<QObject*>(QStringLiteral("areaKeeper"), Qt::FindDirectChildrenOnly))
        new AreaKeeper(area);
}

QString inTwoLines(const QString& caption)
{
    const qsizetype middle = caption.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char(' ') && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
            best = i;
    }
    if (best <= 0 || best >= caption.size() - 1)
        return caption;
    QString lines = caption;
    lines[best] = QLatin1Char('\n');
    return lines;
}

void fitToolbarCaptions(QToolBar* toolbar, int width)
{
    if (!toolbar)
        return;
    const QList<QAction*> actions = toolbar->actions();
    // The button shows the icon text; the action's own text (and the button's accessible
    // name) keeps the caption on one line.
    auto show = [&](bool twoLines) {
        for (QAction* a : actions) {
            if (a->isSeparator())
                continue;
            const QString caption = twoLines ? inTwoLines(a->text()) : a->text();
            if (a->iconText() != caption)
                a->setIconText(caption);
        }
    };
    show(false);
    if (toolbar->sizeHint().width() > width)
        show(true);
}

} // namespace kalvion

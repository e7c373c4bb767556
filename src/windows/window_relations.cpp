#include "window_relations.h"

#include "window_fit.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>
#include <QWidget>

namespace kalvion {

namespace {

const char* const DisabledBy = "kalvionDisabledBy";

// Lives as a child of the child window: re-enables the caller's frame window when the child
// goes away (or when released early).
class CallerRelease : public QObject
{
public:
    CallerRelease(QWidget* frameWindow, QObject* parent) : QObject(parent), m_window(frameWindow)
    {
        setObjectName(QStringLiteral("kalvionCallerRelease"));
        if (m_window) {
            const int n = m_window->property(DisabledBy).toInt() + 1;
            m_window->setProperty(DisabledBy, n);
            m_window->setEnabled(false);
        }
    }
    ~CallerRelease() override { release(); }

    void release()
    {
        if (!m_window)
            return;
        const int n = m_window->property(DisabledBy).toInt() - 1;
        m_window->setProperty(DisabledBy, qMax(0, n));
        if (n <= 0)
            m_window->setEnabled(true);
        m_window.clear();
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

QMdiSubWindow* showWindow(QWidget* window, QMdiArea* area)
{
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(window->windowIcon());
        fitIntoArea(sub, area);
        sub->show();
        // The area places new windows where they overlap least; never beyond its viewport.
        sub->setGeometry(placedInside(sub->geometry(), area->viewport()->rect()));
        area->setActiveSubWindow(sub);
        window->show();
        return sub;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window, true);
    window->show();
    window->activateWindow();
    return nullptr;
}

QWidget* frameWindowOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
        if (w->isWindow())
            return w;
    }
    return widget;
}

void disableUntilClosed(QWidget* caller, QWidget* child)
{
    if (!caller || !child)
        return;
    new CallerRelease(frameWindowOf(caller), child);
}

void releaseCaller(QWidget* child)
{
    if (!child)
        return;
    for (QObject* o : child->children()) {
        if (o->objectName() == QLatin1String("kalvionCallerRelease"))
            static_cast<CallerRelease*>(o)->release();
    }
}

void closeWindow(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

} // namespace kalvion

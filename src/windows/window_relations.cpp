/*
 * Shows windows inside an MDI area or on their own, and keeps a caller's frame window disabled
 * while windows opened from it are up. The tie is a small object owned by the child window: it
 * disables the caller when created and enables it again when released or destroyed. Closing a
 * caller uses the same objects to find the windows it waits for and closes those first.
 */
#include "window_relations.h"

#include "window_fit.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>
#include <QWidget>

namespace kalvion {

namespace {

// The property holds a count of the releases still holding the window, not a reference to who
// disabled it.
const char* const DisabledBy = "kalvionDisabledBy";
const char* const ReleaseName = "kalvionCallerRelease";

// Lives as a child of the child window: re-enables the caller's frame window when the child
// goes away (or when released early).
class CallerRelease : public QObject
{
public:
    CallerRelease(QWidget* frameWindow, QObject* parent) : QObject(parent), m_window(frameWindow)
    {
        setObjectName(QLatin1String(ReleaseName));
        if (m_window) {
            // An unset property reads as 0. With two children the count goes 0, 1, 2; the first
            // release leaves 1 and the window disabled, the second reaches 0 and enables it.
            const int n = m_window->property(DisabledBy).toInt() + 1;
            m_window->setProperty(DisabledBy, n);
            m_window->setEnabled(false);
        }
    }
    ~CallerRelease() override { release(); }

    void release()
    {
        // Null after an earlier release or once the caller is destroyed, so the destructor never
        // counts down twice.
        if (!m_window)
            return;
        const int n = m_window->property(DisabledBy).toInt() - 1;
        m_window->setProperty(DisabledBy, qMax(0, n));
        if (n <= 0)
            m_window->setEnabled(true);
        m_window.clear();
    }

    QWidget* window() const { return m_window; }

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
    // The subwindow test stops the climb before the main frame, so only the caller's own MDI
    // window gets disabled.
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
    // The released object stays until the child is destroyed, but its window is null, so
    // closeWaitingWindows no longer matches it.
    for (QObject* o : child->children()) {
        if (o->objectName() == QLatin1String(ReleaseName))
            static_cast<CallerRelease*>(o)->release();
    }
}

bool closeWindow(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub->close();
    return window->close();
}

bool closeWaitingWindows(QWidget* caller)
{
    QWidget* frameWindow = frameWindowOf(caller);
    if (!frameWindow)
        return true;
    // A waiting window carries the release of the window it disabled; it lives in the MDI area
    // of the caller's frame, or on its own at the top.
    QList<QPointer<QWidget>> waiting;
    const QList<QWidget*> tops = QApplication::topLevelWidgets();
    for (QWidget* top : tops) {
        const QList<QObject*> releases = top->findChildren<QObject*>(QLatin1String(ReleaseName));
        for (QObject* o : releases) {
            auto* release = static_cast<CallerRelease*>(o);
            auto* child = qobject_cast<QWidget*>(release->parent());
            // A window parented to another one is found from both tops, hence the duplicate check.
            if (child && release->window() == frameWindow && !waiting.contains(child))
                waiting.append(child);
        }
    }
    // Last found closes first. One refusal stops the loop, and windows already closed stay closed;
    // the QPointer skips those destroyed meanwhile.
    for (auto it = waiting.crbegin(); it != waiting.crend(); ++it) {
        if (*it && !closeWindow(*it))
            return false;
    }
    return true;
}

} // namespace kalvion

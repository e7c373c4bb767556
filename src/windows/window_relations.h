// Where child windows open and who waits for them: a form or select browse opened from a
// window disables that window only (its MDI subwindow, or the window itself) until the child
// closes. Children open as subwindows of the MDI area, or as top-level tool windows when there
// is none.
#pragma once

#include <QPointer>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace kalvion {

// Shows `window` (deleted when closed) as a subwindow of `area` or, without one, as a
// top-level window. Returns the subwindow, or nullptr without an area.
QMdiSubWindow* showWindow(QWidget* window, QMdiArea* area);

// The widget that stands for `widget` among the frame's windows: its MDI subwindow, or its
// top-level window.
QWidget* frameWindowOf(QWidget* widget);

// Disables the frame window of `caller` until `child` is destroyed (or released).
void disableUntilClosed(QWidget* caller, QWidget* child);
// Enables the caller of `child` again at once (the child is closing).
void releaseCaller(QWidget* child);

// Closes a window shown by showWindow (its subwindow, when it has one); false when the window
// kept itself open (a form whose changes the user chose to keep).
bool closeWindow(QWidget* window);

// Closes the windows that `caller` waits for (its open form, a lookup browse), newest first,
// each asking what it asks on its own; false, with the rest left open, as soon as one stays.
bool closeWaitingWindows(QWidget* caller);

} // namespace kalvion

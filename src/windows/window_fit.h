// Windows that fit the screen they open on: a register window or form opens inside the frame's
// MDI area at its designed size where that fits, smaller with its contents scrolling where it
// does not, and never reaching under the area's scroll bars; a position kept in NIVASK.INI is
// used only where the whole window lands inside the screen's working area.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QScrollArea;
class QToolBar;
class QWidget;

namespace kalvion {

// `wanted` made no larger than `room`, side by side.
QSize fittedSize(QSize wanted, QSize room);
// `rect` made no larger than `area` and moved the least distance that brings it wholly inside.
QRect placedInside(QRect rect, QRect area);
// True when `rect` is a valid rectangle lying wholly inside `area`.
bool liesInside(QRect rect, QRect area);

// The working area (screen less panels and task bars) of the screen that holds `point`, or of
// the primary screen when none does.
QRect workingAreaAt(QPoint point);
// True when a stored window rectangle lies wholly inside the working area of some screen.
bool storedRectFits(QRect rect);

// A scroll area around `content` that asks for the content's whole size (so that a window built
// around it opens at its natural size) and scrolls only once it is given less. It takes no
// focus of its own and keeps the control with the focus in view, however the focus got there.
QScrollArea* scrollingFrame(QWidget* content, QWidget* parent);
// A body widget for `window`, filling it inside a scrolling frame: the window's layout goes on
// the body.
QWidget* scrollingBody(QWidget* window);

// Sizes and places `sub` (holding a window of designed minimum and opening size) inside the
// viewport of `area`: designed size where it fits, else as large as the viewport allows, with
// the window's minimum lowered to match (its contents then scroll). From then on, windows that no
// longer fit a shrinking viewport are made smaller and moved inside it.
void fitIntoArea(QMdiSubWindow* sub, QMdiArea* area);

// `caption` on two lines, broken at the space nearest its middle; one word stays as it is.
QString inTwoLines(const QString& caption);
// The captions of a toolbar's buttons on one line where the toolbar fits `width`, else the
// captions of several words on two, so that no button goes behind the overflow arrow.
void fitToolbarCaptions(QToolBar* toolbar, int width);

} // namespace kalvion

// What the user asks of a register list: its keys (Insert, Delete, Ctrl+Enter, Enter,
// the moving keys, typing for the locators), the double-click and the pop-up menu,
// each reported as a request the owning window routes.
#include "record_list.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace kalvion {

// With no filter set, the request goes out unchecked.
void RecordList::request(ListAction a)
{
    if (m_available && !m_available(a))
        return;
    emit actionRequested(a);
}

// The enabled state is fixed when the menu is built, but a chosen entry still goes through
// request(), which asks the filter again.
QMenu* RecordList::buildMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent ? parent : this);
    menu->setObjectName(QStringLiteral("listMenu"));
    struct Entry
    {
        ListAction action;
        const char* text;
        const char* name;
    };
    const Entry entries[] = {{ListAction::Insert, "&Insert", "menuInsert"},
                             {ListAction::Change, "&Change", "menuChange"},
                             {ListAction::Delete, "&Delete", "menuDelete"},
                             {ListAction::Select, "&Select", "menuSelect"}};
    for (const Entry& e : entries) {
        if (e.action == ListAction::Select && !m_selectMode)
            continue;
        QAction* act = menu->addAction(QString::fromLatin1(e.text));
        act->setObjectName(QString::fromLatin1(e.name));
        act->setEnabled(!m_available || m_available(e.action));
        // The lambda needs its own copy, because the entries array is gone by the time the user
        // picks something.
        const ListAction a = e.action;
        connect(act, &QAction::triggered, this, [this, a] { request(a); });
    }
    return menu;
}

void RecordList::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = buildMenu(this);
    // popup() returns at once, so the menu has to delete itself on closing; otherwise each
    // right-click would leave another one owned by the list.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void RecordList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex i = indexAt(event->position().toPoint());
    if (!i.isValid() || listRow(i.row()) < 0) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    // The highlight moves before the request is sent, so whoever handles it finds the clicked
    // record highlighted.
    highlightRow(listRow(i.row()));
    event->accept();
    request(m_selectMode ? ListAction::Select : ListAction::Change);
}

void RecordList::keyPressEvent(QKeyEvent* event)
{
    // Keys on the numeric keypad carry their own modifier; without masking it, keypad Enter and
    // arrows would fail the comparisons below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier) {
            event->accept();
            request(ListAction::Insert);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (mods == Qt::NoModifier) {
            event->accept();
            request(ListAction::Delete);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::ControlModifier) {
            event->accept();
            request(ListAction::Change);
            return;
        }
        if (mods == Qt::NoModifier && m_selectMode) {
            event->accept();
            request(ListAction::Select);
            return;
        }
        // Other Enter combinations are left unaccepted, so the event can pass on to the parent
        // widget.
        event->ignore();
        return;
    case Qt::Key_Backspace:
        event->accept();
        // Each press shortens the search text and locates again: "12" becomes "1", and in a number
        // column the emptied text then locates 0.
        if (m_locator.kind == LocatorDecl::Kind::Incremental && !m_search.isEmpty()) {
            m_search.chop(1);
            emit searchTextChanged(m_search);
            locateIncremental();
        }
        return;
    case Qt::Key_Escape:
        event->ignore();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // The moving keys are worked out here in rows of the whole list, since the view's own
        // handling knows just the rows in its window. Ctrl makes no difference to them.
        if (mods == Qt::NoModifier || mods == Qt::ControlModifier) {
            const int n = rows();
            if (n > 0) {
                // A page is one row less than the screen holds: with 10 visible rows, Page Down
                // from row 20 goes to row 29.
                const int page = qMax(1, visibleRows() - 1);
                int row = highlightedRow() < 0 ? 0 : highlightedRow();
                switch (event->key()) {
                case Qt::Key_Up:
                    row -= 1;
                    break;
                case Qt::Key_Down:
                    row += 1;
                    break;
                case Qt::Key_PageUp:
                    row -= page;
                    break;
                case Qt::Key_PageDown:
                    row += page;
                    break;
                case Qt::Key_Home:
                    row = 0;
                    break;
                default:
                    row = n - 1;
                    break;
                }
                // Moves past either end stop at the first or last row.
                highlightRow(qBound(0, row, n - 1));
            }
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    const QString text = event->text();
    // Printable text, a space included, goes to the locator and is accepted even when the locator
    // finds nothing; Ctrl and Alt combinations fall through to the view.
    if (!text.isEmpty() && text.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        locate(text);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace kalvion

// A register list: the table view over a RecordListModel with the sort-order locators, the
// list's keys (Insert, Delete, Ctrl+Enter, Enter, double-click) and the pop-up menu
// ("&Insert", "&Change", "&Delete", "&Select"). The list only reports what the user asked for;
// the window that owns it routes each request through its button's own code path.
// The browse window uses one; a form can embed one for a child list (process steps).
//
// The view holds only the rows on screen: its own model is a window onto the list model, moved
// by the list's scroll bar, so that nothing in the list grows with the table (a view's header
// keeps an entry per row). Rows are addressed by their number in the whole list everywhere in
// this interface; model() is the window, listModel() the whole list.
#pragma once

#include "column_format.h"
#include "declarations.h"
#include "list_model.h"

#include <QTableView>

class QScrollBar;

class QMenu;
#include <functional>
#include <optional>

namespace kalvion {

enum class ListAction { Insert, Change, Delete, Select };

class RecordList : public QTableView
{
    Q_OBJECT
public:
    explicit RecordList(TableManager& table, QWidget* parent = nullptr);

    // Columns from the column-format string; false (and `error`) when it does not parse.
    bool setColumns(const QString& columnFormat, const QList<ColumnBinding>& bindings,
                    const QStringList& iconNames = {}, QString* error = nullptr);

    // Order, locator and range; the list is read anew and keeps its highlighted record where
    // that record is still listed (otherwise the first row is highlighted).
    void setOrder(KeyRef key, const LocatorDecl& locator, const QList<qint64>& range = {});
    // Re-reads the rows (same order), keeping the highlighted record where possible.
    void reread();
    // Re-reads and highlights the row of this record (stored identity or values), or the row
    // where its key value would stand.
    void rereadAt(const Record& record);

    RecordListModel* listModel() const { return m_model; }
    std::optional<Record> highlighted() const;
    // The highlighted record read afresh from the table.
    std::optional<Record> highlightedFresh();
    int highlightedRow() const;
    void highlightRow(int row);
    int rows() const { return m_model->rowCount(); }
    // The first row on screen, and how many rows the screen holds.
    int firstVisibleRow() const { return m_offset; }
    int visibleRows() const;
    // The screen's row `viewRow` as a row of the whole list (-1 outside it).
    int listRow(int viewRow) const;
    QScrollBar* rowScrollBar() const { return m_scroll; }

    // The search text of an incremental locator ("Traži :" entry).
    QString searchText() const { return m_search; }
    void clearSearch();
    // Locating as typing does: text (or digits) for an incremental locator, one character
    // for the step locators.
    void locate(const QString& typed);

    // Which pop-up entries and keys act: asked each time.
    void setActionFilter(std::function<bool(ListAction)> available) { m_available = std::move(available); }
    // Whether the list shows "&Select" in its pop-up menu.
    void setSelectMode(bool on) { m_selectMode = on; }
    bool selectMode() const { return m_selectMode; }

    // The pop-up menu as right-click opens it ("&Insert", "&Change", "&Delete", "&Select"),
    // each entry enabled as its action is available and going through actionRequested.
    QMenu* buildMenu(QWidget* parent = nullptr);

    void keyboardSearch(const QString& search) override;

signals:
    void actionRequested(kalvion::ListAction action);
    void searchTextChanged(const QString& text);
    void highlightChanged();
    void rowsChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void request(ListAction a);
    void locateIncremental();
    void locateRow(int row);
    void locateDigitStep(int digit);
    void locateStartsWith(QChar c);
    void applyColumnWidths();
    int headerWidth(int column) const;
    int fullDateWidth(const ColumnFormat& format) const;
    int fullNumberWidth(int column) const;
    void setOffset(int offset);
    void syncWindow();
    void updateScrollBar();

    RecordListModel* m_model;
    class WindowModel* m_window;
    QScrollBar* m_scroll;
    int m_offset = 0;
    int m_current = -1; // highlighted row of the whole list
    bool m_syncing = false;
    TableManager& m_table;
    LocatorDecl m_locator;
    QString m_search;
    bool m_selectMode = false;
    std::function<bool(ListAction)> m_available;
};

} // namespace kalvion

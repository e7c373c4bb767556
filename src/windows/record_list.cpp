#include "record_list.h"

#include "dialog_units.h"
#include "icons.h"

#include "data/dictionary/dictionary.h"
#include "data/rules/numbering.h"
#include "data/values/dates.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace kalvion {

namespace {

// Draws a cell with its column's indent from the aligned side.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int indent = index.data(Qt::UserRole + 1).toInt();
        if (indent <= 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem full(option);
        initStyleOption(&full, index);
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : nullptr;
        if (style)
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &full, painter, w);
        QStyleOptionViewItem inner(option);
        const Qt::Alignment a = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        if (a & Qt::AlignRight)
            inner.rect.adjust(0, 0, -indent, 0);
        else if (!(a & Qt::AlignHCenter))
            inner.rect.adjust(indent, 0, 0, 0);
        QStyledItemDelegate::paint(painter, inner, index);
    }
};

} // namespace

// The rows on screen: rows offset .. offset+size-1 of the whole list.
class WindowModel : public QAbstractTableModel
{
public:
    explicit WindowModel(RecordListModel* full, QObject* parent) : QAbstractTableModel(parent), m_full(full)
    {
        connect(full, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(full, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    }

    // Moves the window and tells the view in row signals, each sent while the model still
    // reports the state it describes: the rows that leave or join at the end are removed or
    // inserted, and the rows that stay show other records when the offset moved.
    void setWindow(int offset, int size)
    {
        if (offset == m_offset && size == m_size)
            return;
        const int oldRows = rowCount();
        const int newRows = qBound(0, m_full->rowCount() - offset, size);
        const bool moved = offset != m_offset;
        if (newRows < oldRows) {
            beginRemoveRows({}, newRows, oldRows - 1);
            m_offset = offset;
            m_size = size;
            endRemoveRows();
        } else if (newRows > oldRows) {
            beginInsertRows({}, oldRows, newRows - 1);
            m_offset = offset;
            m_size = size;
            endInsertRows();
        } else {
            m_offset = offset;
            m_size = size;
        }
        const int kept = qMin(oldRows, newRows);
        if (moved && kept > 0 && columnCount() > 0) {
            emit dataChanged(index(0, 0), index(kept - 1, columnCount() - 1));
            emit headerDataChanged(Qt::Vertical, 0, kept - 1);
        }
    }
    int offset() const { return m_offset; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid())
            return 0;
        return qBound(0, m_full->rowCount() - m_offset, m_size);
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_full->columnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        return m_full->data(m_full->index(m_offset + index.row(), index.column()), role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal)
            return m_full->headerData(section, orientation, role);
        return QAbstractTableModel::headerData(m_offset + section, orientation, role);
    }

private:
    RecordListModel* m_full;
    int m_offset = 0;
    int m_size = 1;
};

RecordList::RecordList(TableManager& table, QWidget* parent)
    : QTableView(parent), m_model(new RecordListModel(table, this)), m_table(table)
{
    m_window = new WindowModel(m_model, this);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("rows"));
    m_scroll->setAccessibleName(QStringLiteral("Pomicanje po popisu"));
    setObjectName(QStringLiteral("list"));
    setModel(m_window);
    setItemDelegate(new IndentDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone); // a row wider than its column is cut
    setAlternatingRowColors(false);
    // The scroll area keeps the strip of its own vertical bar; the row bar takes that bar's
    // place there, and the view's own bar (which only knows the window) stays hidden.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    addScrollBarWidget(m_scroll, Qt::AlignTop);
    verticalScrollBar()->hide();
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setAutoScroll(false); // the window moves, never the view inside it
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        updateScrollBar();
        emit rowsChanged();
    });
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_syncing)
            setOffset(v);
    });
    updateScrollBar();
}

int RecordList::visibleRows() const
{
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    return qMax(1, viewport()->height() / rowHeight);
}

int RecordList::listRow(int viewRow) const
{
    if (viewRow < 0 || viewRow >= m_window->rowCount())
        return -1;
    return m_offset + viewRow;
}

void RecordList::updateScrollBar()
{
    const int n = rows();
    const int page = visibleRows();
    m_syncing = true;
    m_scroll->setRange(0, qMax(0, n - page));
    m_scroll->setPageStep(page);
    m_scroll->setSingleStep(1);
    m_scroll->setValue(m_offset);
    m_syncing = false;
    m_scroll->setEnabled(n > page);
}

void RecordList::setOffset(int offset)
{
    const int n = rows();
    const int page = visibleRows();
    offset = qBound(0, offset, qMax(0, n - page));
    m_offset = offset;
    syncWindow();
}

// Shows rows m_offset.. on screen and marks the highlighted row there, if it is on screen.
void RecordList::syncWindow()
{
    m_syncing = true;
    m_window->setWindow(m_offset, visibleRows() + 1);
    verticalScrollBar()->setValue(0);
    m_scroll->setValue(m_offset);
    const int viewRow = m_current - m_offset;
    if (m_current >= 0 && viewRow >= 0 && viewRow < m_window->rowCount()) {
        const QModelIndex i = m_window->index(viewRow, qMax(0, currentIndex().column()));
        setCurrentIndex(i);
        selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selectionModel()->clear();
    }
    m_syncing = false;
}

void RecordList::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    updateScrollBar();
    setOffset(m_offset);
}

void RecordList::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 40; // three rows a notch
    if (steps != 0) {
        setOffset(m_offset - steps);
        event->accept();
        return;
    }
    QTableView::wheelEvent(event);
}

bool RecordList::setColumns(const QString& columnFormat, const QList<ColumnBinding>& bindings,
                            const QStringList& iconNames, QString* error)
{
    const ColumnFormatParse parsed = parseColumnFormat(columnFormat);
    if (!parsed.ok()) {
        if (error)
            *error = parsed.error;
        return false;
    }
    QList<QIcon> icons;
    for (const QString& n : iconNames)
        icons.append(iconByName(n));
    m_model->setColumns(parsed.columns, bindings, icons, DialogUnits::of(this));
    applyColumnWidths();
    return true;
}

// The designed widths, set with the columns only: re-sorting and re-reading keep the header's
// sections, so a width the user dragged stays for the life of the list.
void RecordList::applyColumnWidths()
{
    const DialogUnits du = DialogUnits::of(this);
    const auto& formats = m_model->columnFormats();
    QHeaderView* h = horizontalHeader();
    h->setMinimumSectionSize(4);
    for (int i = 0; i < formats.size(); ++i) {
        h->setSectionResizeMode(i, formats[i].resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
        h->resizeSection(i, std::max({4, du.x(formats[i].width), fullDateWidth(formats[i]), fullNumberWidth(i),
                                      headerWidth(i)}));
    }
}

// A column is never narrower than its heading: the designed widths were made for a smaller font,
// and at a larger one (or at 150 %) the heading would lose its ends.
int RecordList::headerWidth(int column) const
{
    const QHeaderView* h = horizontalHeader();
    const QString text = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (text.isEmpty())
        return 0;
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    return h->fontMetrics().horizontalAdvance(text) + 2 * margin + 4;
}

// A date column is never narrower than a whole date ("02.09.2019.") with its indent: the designed
// widths were made for the shorter dates of the old short date form.
int RecordList::fullDateWidth(const ColumnFormat& format) const
{
    if (!format.picture.startsWith(QLatin1Char('d')))
        return 0;
    const int text = fontMetrics().horizontalAdvance(dates::formatDate(dates::fromDate(QDate(2000, 10, 28))));
    const int margins = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 4;
    return text + DialogUnits::of(this).x(format.indent) + margins;
}

// A number column is never narrower than its widest number with its indent, so that no digit is
// lost at the left of a right-aligned number: a record number stops at its register's ceiling;
// other numbers (the activity log's) are given seven digits.
int RecordList::fullNumberWidth(int column) const
{
    const ColumnFormat& format = m_model->columnFormats().at(column);
    const int field = m_model->columnBindings().value(column).field;
    if (!format.picture.startsWith(QLatin1Char('n')) || field < 0)
        return 0;
    const quint32 highest = highestNumberIn(m_table.id(), field);
    const QString widest = highest > 0 ? QString::number(highest) : QStringLiteral("9999999");
    const int text = fontMetrics().horizontalAdvance(QString(widest.size(), QLatin1Char('0')));
    const int margins = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 4;
    return text + DialogUnits::of(this).x(format.indent) + margins;
}

void RecordList::setOrder(KeyRef key, const LocatorDecl& locator, const QList<qint64>& range)
{
    const std::optional<Record> before = highlighted();
    m_locator = locator;
    clearSearch();
    m_model->setOrder(key, range);
    int row = before ? m_model->rowOfRecord(*before) : -1;
    locateRow(row < 0 ? 0 : row);
}

void RecordList::reread()
{
    const std::optional<Record> before = highlighted();
    const int oldRow = highlightedRow();
    m_model->reread();
    int row = before ? m_model->rowOfRecord(*before) : -1;
    if (row < 0)
        row = qMin(qMax(oldRow, 0), rows() - 1);
    highlightRow(row);
}

void RecordList::rereadAt(const Record& record)
{
    m_model->reread();
    int row = m_model->rowOfRecord(record);
    if (row < 0)
        row = qMin(m_model->rowOf(record), rows() - 1);
    locateRow(row);
}

std::optional<Record> RecordList::highlighted() const
{
    const int row = highlightedRow();
    if (row < 0)
        return std::nullopt;
    return m_model->recordAt(row);
}

std::optional<Record> RecordList::highlightedFresh()
{
    const int row = highlightedRow();
    if (row < 0)
        return std::nullopt;
    const std::optional<Record> cached = m_model->recordAt(row);
    std::optional<Record> fresh = m_model->freshRecordAt(row);
    // Another user may have added or removed rows before this one: the cached copy is then
    // the record the user saw.
    if (fresh && cached && cached->rowId() != 0 && fresh->rowId() != cached->rowId())
        return cached;
    return fresh ? fresh : cached;
}

int RecordList::highlightedRow() const
{
    if (m_current < 0 || m_current >= m_model->rowCount())
        return -1;
    return m_current;
}

void RecordList::highlightRow(int row)
{
    const int n = rows();
    if (n == 0) {
        m_current = -1;
        m_offset = 0;
        syncWindow();
        updateScrollBar();
        emit highlightChanged();
        return;
    }
    row = qBound(0, row, n - 1);
    m_current = row;
    const int page = visibleRows();
    int offset = m_offset;
    if (row < offset)
        offset = row;
    else if (row >= offset + page)
        offset = row - page + 1;
    offset = qBound(0, offset, qMax(0, n - page));
    m_offset = offset;
    syncWindow();
    updateScrollBar();
    emit highlightChanged();
}

void RecordList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_syncing || !current.isValid())
        return;
    // The user picked a row on screen.
    const int row = listRow(current.row());
    if (row < 0)
        return;
    if (row >= m_offset + visibleRows()) {
        highlightRow(row); // the partly shown row: the window moves to show it whole
        return;
    }
    if (row != m_current) {
        m_current = row;
        emit highlightChanged();
    }
}

} // namespace kalvion

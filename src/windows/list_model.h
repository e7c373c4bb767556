// The rows of one table in the order of one key, read a page at a time through the table
// manager (count, readPage, rowsBefore) and never as a whole table. A tab may narrow the rows
// to those whose leading key components equal given numbers (a range): rows are then counted
// and addressed within the range.
#pragma once

#include "column_format.h"
#include "declarations.h"
#include "dialog_units.h"

#include "data/records/table_manager.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <optional>

namespace kalvion {

class RecordListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int PageSize = 100;
    static constexpr int MaxPages = 4; // the cache never holds more rows than this many pages

    explicit RecordListModel(TableManager& table, QObject* parent = nullptr);

    // Columns from a parsed column format and their bindings (one per column); widths and
    // indents convert through `units`. Icons are numbered from 1 for the "J" columns.
    void setColumns(const QList<ColumnFormat>& formats, const QList<ColumnBinding>& bindings,
                    const QList<QIcon>& icons, const DialogUnits& units);
    const QList<ColumnFormat>& columnFormats() const { return m_formats; }
    const QList<ColumnBinding>& columnBindings() const { return m_bindings; }

    // The order (and range) of the rows; the list is read anew.
    void setOrder(KeyRef key, const QList<qint64>& range = {});
    KeyRef key() const { return m_key; }
    const QList<qint64>& range() const { return m_range; }

    // Forgets the cached rows and the row count; the next access reads from the table.
    void reread();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The record of a row, through the page cache; nullopt outside the list.
    std::optional<Record> recordAt(int row) const;
    // The row read afresh from the table (the cached copy is replaced).
    std::optional<Record> freshRecordAt(int row);
    // The text a cell shows.
    QString cellText(int row, int column) const;

    // The row at which a record with these key values stands, or would stand: the number of
    // rows before it in this order (within the range), at most rowCount().
    int rowOf(const Record& keyValues) const;
    // The row that holds this stored record (same stored identity, or else same values), or -1
    // (also for a record outside the range).
    int rowOfRecord(const Record& record) const;
    // Reads the rows from `row` on by seeking their key values in the key's index, where `row`
    // is rowOf(keyValues): a locator's jump then reads no rows before it.
    void readFrom(int row, const Record& keyValues) const;

    // Statistics: rows read from the table since the model was made.
    qint64 rowsFetched() const { return m_fetched; }
    int cachedRows() const;

private:
    struct Page
    {
        int first = 0;
        QList<Record> rows;
        quint64 used = 0;
    };
    const Page* page(int row) const;
    void keepPage(Page p) const;
    KeyRange keyRange() const;
    bool inRange(const Record& record) const;

    TableManager& m_table;
    KeyRef m_key{};
    QList<qint64> m_range;
    QList<ColumnFormat> m_formats;
    QList<ColumnBinding> m_bindings;
    QList<QIcon> m_icons;
    QList<int> m_indents; // pixels
    mutable qint64 m_count = -1;
    mutable QList<Page> m_pages;
    mutable quint64 m_clock = 0;
    mutable qint64 m_fetched = 0;
};

} // namespace kalvion

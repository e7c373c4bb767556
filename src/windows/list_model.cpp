/*
 * Serves a table's rows to a Qt view in the order of one key, optionally narrowed to a range,
 * through a small page cache that also fills during const calls. Cells, colours and icons come
 * from whole records fetched by recordAt, which goes through page; a miss reads one page from the
 * table manager and may push out the least recently used. Finding a record works the other way:
 * rowOf counts the rows before its key values, readFrom seeks there and caches what follows, and
 * rowOfRecord compares the candidates. The row count is cached too, and it goes stale together
 * with the pages until setOrder or reread drops both.
 */
#include "list_model.h"

#include "data/dictionary/dictionary.h"
#include "data/values/picture.h"
#include "data/values/text.h"

#include <QColor>

#include <limits>

namespace kalvion {

namespace {

// A warning's red: dark enough to read on white and on a column's own light background.
constexpr QRgb WarningRed = 0xc00000;

// The buffer of a table is shared by the window and its form: list reads that need the buffer
// (rowsBefore) put it back as it was.
class BufferGuard
{
public:
    // The record is copied before the caller overwrites the buffer, so the guard must be created
    // before the first assignment to record(). The destructor then restores it on every way out of
    // the scope. Only the record is put back, not a position set in the meantime.
    explicit BufferGuard(TableManager& t) : m_table(t), m_saved(t.record()) {}
    ~BufferGuard() { m_table.record() = m_saved; }
    BufferGuard(const BufferGuard&) = delete;
    BufferGuard& operator=(const BufferGuard&) = delete;

private:
    TableManager& m_table;
    Record m_saved;
};

// The table manager takes the key values to compare from its own buffer, so they are placed there
// for the length of the call.
qint64 rowsBeforeValues(TableManager& table, const KeyRange& range, const Record& values)
{
    BufferGuard guard(table);
    table.record() = values;
    return table.rowsBefore(range);
}

QString oneLine(QString s)
{
    // Each character is replaced by exactly one space, so the length stays the same and a CR LF
    // pair becomes two spaces.
    for (QChar& c : s)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return s;
}

} // namespace

RecordListModel::RecordListModel(TableManager& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table)
{
    m_key = KeyRef{table.id(), 0};
}

void RecordListModel::setColumns(const QList<ColumnFormat>& formats, const QList<ColumnBinding>& bindings,
                                 const QList<QIcon>& icons, const DialogUnits& units)
{
    // Cached pages stay valid here: they hold whole records, not cell texts, so new columns can be
    // drawn from them.
    beginResetModel();
    m_formats = formats;
    m_bindings = bindings;
    m_icons = icons;
    m_indents.clear();
    for (const auto& f : formats)
        m_indents.append(units.x(f.indent));
    endResetModel();
}

// Row numbers have a meaning only within one key and range, so the pages and the count are dropped
// inside the same reset. The reset also invalidates the indexes a view holds; a caller that wants
// its row back has to look it up again, for example with rowOfRecord.
void RecordListModel::setOrder(KeyRef key, const QList<qint64>& range)
{
    beginResetModel();
    m_key = key;
    m_range = range;
    m_pages.clear();
    m_count = -1;
    endResetModel();
}

void RecordListModel::reread()
{
    beginResetModel();
    m_pages.clear();
    m_count = -1;
    endResetModel();
}

KeyRange RecordListModel::keyRange() const
{
    return KeyRange{m_key, m_range};
}

// Compares the leading key components with the range numbers, position by position. An empty range
// accepts every record.
bool RecordListModel::inRange(const Record& record) const
{
    const KeyDef& k = keyDef(m_key);
    for (int i = 0; i < m_range.size() && i < k.components.size(); ++i)
        if (record.number(k.components[i]) != m_range[i])
            return false;
    return true;
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // -1 means not counted yet. The result, including the 0 for a closed table, is kept until
    // setOrder or reread.
    if (m_count < 0)
        m_count = m_table.isOpen() ? qMax<qint64>(0, m_table.count(keyRange())) : 0;
    return int(qMin<qint64>(m_count, std::numeric_limits<int>::max()));
}

int RecordListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_formats.size());
}

// Makes room before appending, so the cache stays within MaxPages. The new page is always last,
// which page() relies on. Pages may move or go here, so a pointer from page() must not be kept
// across another lookup.
void RecordListModel::keepPage(Page p) const
{
    p.used = ++m_clock;
    if (m_pages.size() >= MaxPages) {
        auto oldest = m_pages.begin();
        for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        m_pages.erase(oldest);
    }
    m_pages.append(std::move(p));
}

const RecordListModel::Page* RecordListModel::page(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    for (Page& p : m_pages) {
        if (row >= p.first && row - p.first < p.rows.size()) {
            p.used = ++m_clock;
            return &p;
        }
    }
    Page p;
    // Pages read here start at multiples of PageSize: row 250 loads rows 200 to 299. Pages from
    // readFrom start at any row, so two cached pages can overlap.
    p.first = (row / PageSize) * PageSize;
    p.rows = m_table.readPage(keyRange(), p.first, PageSize);
    m_fetched += p.rows.size();
    keepPage(std::move(p));
    const Page& added = m_pages.last();
    // The table may return fewer rows than the cached count promised; a row past the end of the
    // page then gives nullptr.
    return row - added.first < added.rows.size() ? &added : nullptr;
}

// The caller must pass the row that rowOf gives for the same key values. The rows found by the
// seek are filed under that number, and a wrong one would show records at the wrong places.
void RecordListModel::readFrom(int row, const Record& keyValues) const
{
    if (row < 0 || row >= rowCount() || !m_table.isOpen())
        return;
    for (const Page& p : m_pages)
        if (row >= p.first && row - p.first < p.rows.size())
            return; // already at hand
    // Seek in the key's index instead of counting rows from the nearest known one.
    Page p;
    p.first = row;
    {
        BufferGuard guard(m_table);
        m_table.record() = keyValues;
        m_table.setPosition(m_key);
        const int n = qMin(PageSize, rowCount() - row);
        // The count may be older than the rows (another copy removed some): the rows end with
        // the range, not with the count.
        for (int i = 0; i < n; ++i) {
            if (m_table.next() != Outcome::Done || !inRange(m_table.record()))
                break;
            p.rows.append(m_table.record());
        }
    }
    m_fetched += p.rows.size();
    if (!p.rows.isEmpty())
        keepPage(std::move(p));
}

int RecordListModel::cachedRows() const
{
    int n = 0;
    for (const Page& p : m_pages)
        n += int(p.rows.size());
    return n;
}

std::optional<Record> RecordListModel::recordAt(int row) const
{
    const Page* p = page(row);
    if (!p)
        return std::nullopt;
    return p->rows[row - p->first];
}

std::optional<Record> RecordListModel::freshRecordAt(int row)
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    const QList<Record> one = m_table.readPage(keyRange(), row, 1);
    ++m_fetched;
    if (one.isEmpty())
        return std::nullopt;
    // The loop goes on after a hit because overlapping pages can each hold a copy of this row.
    for (Page& p : m_pages)
        if (row >= p.first && row - p.first < p.rows.size())
            p.rows[row - p.first] = one.first();
    return one.first();
}

QString RecordListModel::cellText(int row, int column) const
{
    if (column < 0 || column >= m_formats.size())
        return {};
    const auto rec = recordAt(row);
    if (!rec)
        return {};
    const ColumnFormat& f = m_formats[column];
    const ColumnBinding b = column < m_bindings.size() ? m_bindings[column] : ColumnBinding{};
    QVariant value;
    // A bound field takes precedence over a text function; a column with neither stays empty.
    if (b.field >= 0)
        value = rec->value(b.field);
    else if (b.text)
        value = b.text(*rec);
    else
        return {};
    if (f.picture.isEmpty())
        return oneLine(value.toString());
    const Picture pic = Picture::parse(f.picture);
    // Text is cut to the picture's width, or to 255 when the picture gives none.
    if (pic.kind == Picture::Kind::Text)
        return oneLine(text::cut(value.toString(), pic.width > 0 ? pic.width : 255));
    return oneLine(formatPicture(pic, value));
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_formats.size())
        return {};
    const ColumnFormat& f = m_formats[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cellText(index.row(), index.column());
    case Qt::AccessibleTextRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(f.alignment | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        return f.background.isValid() ? QVariant(f.background) : QVariant();
    case Qt::ForegroundRole: {
        // A warning overrides the column's own foreground colour for that record.
        if (index.column() < m_bindings.size() && m_bindings[index.column()].warning) {
            const auto rec = recordAt(index.row());
            if (rec && m_bindings[index.column()].warning(*rec))
                return QColor(WarningRed);
        }
        return f.foreground.isValid() ? QVariant(f.foreground) : QVariant();
    }
    case Qt::DecorationRole: {
        if (!f.icon || index.column() >= m_bindings.size() || !m_bindings[index.column()].icon)
            return {};
        const auto rec = recordAt(index.row());
        if (!rec)
            return {};
        const int n = m_bindings[index.column()].icon(*rec);
        // Icon numbers start at 1: 2 picks m_icons[1], while 0 or a number past the list shows no
        // icon.
        if (n < 1 || n > m_icons.size())
            return {};
        return m_icons[n - 1];
    }
    case Qt::UserRole + 1: // indent in pixels, for the list's delegate
        return index.column() < m_indents.size() ? m_indents[index.column()] : 0;
    default:
        return {};
    }
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_formats.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ColumnFormat& f = m_formats[section];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return f.header;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(f.headerAlignment | Qt::AlignVCenter));
    return {};
}

int RecordListModel::rowOf(const Record& keyValues) const
{
    const int n = rowCount();
    if (!m_table.isOpen())
        return 0;
    const qint64 before = rowsBeforeValues(m_table, keyRange(), keyValues);
    // The count before the key is fresh but n may be older, so 120 rows before with n at 118 gives
    // 118. A result equal to n means the place after the last row, where no record stands.
    return int(qBound<qint64>(0, before, qint64(n)));
}

int RecordListModel::rowOfRecord(const Record& record) const
{
    if (record.tableId() != m_table.id())
        return -1;
    const int n = rowCount();
    if (n == 0)
        return -1;
    // A record outside the range is not listed: seeking its key would read rows of another range.
    if (!inRange(record))
        return -1;
    const KeyDef& k = keyDef(m_key);
    // Follows the key's own case rule, so that texts the index treats as equal do not end the scan
    // early.
    auto sameKey = [&](const Record& a) {
        for (int c : k.components) {
            const FieldDef& fd = m_table.def().fields[c];
            if (fd.isText()) {
                if (k.caseInsensitive ? a.text(c).compare(record.text(c), Qt::CaseInsensitive) != 0
                                      : a.text(c) != record.text(c))
                    return false;
            } else if (a.number(c) != record.number(c)) {
                return false;
            }
        }
        return true;
    };
    auto same = [&](const Record& a) {
        // Row ids decide when both records have one, since two stored records can hold the same
        // values. Otherwise the values are compared.
        if (record.rowId() != 0 && a.rowId() != 0)
            return a.rowId() == record.rowId();
        return a.sameValues(record);
    };
    const int start = rowOf(record);
    readFrom(start, record);
    // Rows with equal key values follow each other; look through them (a bounded number).
    constexpr int Scan = 2 * PageSize;
    // With start at 40 the scan covers rows 40 to 239 at most; a record farther on among equal
    // keys is reported as -1.
    for (int row = start; row < n && row < start + Scan; ++row) {
        const auto r = recordAt(row);
        if (!r)
            break;
        if (same(*r))
            return row;
        // Equal keys are adjacent, so the first different key proves that the record is not
        // further down.
        if (!sameKey(*r))
            break;
    }
    return -1;
}

} // namespace kalvion

// Windowed reading for lists: the row count, windows of rows by offset and the rank of a key
// value, none of which reads the rows before the window.
#include "table_manager.h"

#include "../store/statements.h"
#include "../values/text.h"
#include "context.h"
#include "table_state.h"

#include <limits>
#include <optional>

namespace kalvion {

using store::Statement;

namespace {

// At most 64 anchors per key: beyond that every second one goes, which keeps them spread over
// the table and the memory of a list independent of the table's size.
template <class Anchors> void thinOut(Anchors& anchors)
{
    if (anchors.size() < 64)
        return;
    bool drop = false;
    for (auto it = anchors.begin(); it != anchors.end();) {
        if (drop)
            it = anchors.erase(it);
        else
            ++it;
        drop = !drop;
    }
}

// A window this many rows past the nearest anchor is read from the rank sample, made for it.
constexpr qint64 FarWindow = 8 * RankSampleStep;

// How many of the key's leading components the range fixes.
int prefixOf(const TableDef& t, const KeyRange& range)
{
    return int(qMin(range.prefix.size(), t.keys.at(range.key.index).components.size()));
}

// Binds the range's values, the first parameters of every statement within a range.
int bindPrefix(store::Query* q, const QList<qint64>& prefix, int count)
{
    for (int i = 0; i < count; ++i)
        q->bind(i, prefix.at(i));
    return count;
}

// Binds the values of the components after the prefix, from `bind` on.
int bindRest(store::Query* q, int bind, const QList<QVariant>& values, int prefix)
{
    for (qsizetype i = prefix; i < values.size(); ++i)
        q->bind(bind++, values.at(i));
    return bind;
}

// The anchors, samples and counts of at most this many ranges are kept: a further range starts
// the kind afresh, so that a child list visited parent by parent holds no more than these.
constexpr qsizetype KeptRanges = 16;

// What is kept for this key and range, made empty when missing.

template <class Kept> typename Kept::mapped_type& keptFor(Kept& kept, const typename Kept::key_type& window)
{
    if (kept.size() >= KeptRanges && !kept.contains(window))
        kept.clear();
    return kept[window];
}

} // namespace

// The count is kept while the stored data stays as it was: a list that changes its order (a
// tab switch) or is opened again does not count a large table (or range) anew.
qint64 TableManager::count()
{
    return count(KeyRange{KeyRef{m_table, -1}, {}});
}

qint64 TableManager::count(const KeyRange& range)
{
    if (!requireOpen())
        return 0;
    State& st = *m_state;
    const TableDef& t = def();
    const int prefix = range.key.index < 0 ? 0 : prefixOf(t, range);
    const KeyRange counted{KeyRef{m_table, prefix == 0 ? -1 : range.key.index}, range.prefix.mid(0, prefix)};
    const State::Window window = State::window(counted);
    const quint64 stamp = m_context.dataStamp();
    if (st.countStamp != stamp) {
        st.counts.clear();
        st.countStamp = stamp;
    }
    if (const auto it = st.counts.constFind(window); it != st.counts.constEnd())
        return *it;
    store::Query* q = statements().get(m_context, Statement::Count, counted.key.index, prefix,
                                       [&] { return store::countSql(t, m_context.backend(), counted.key.index, prefix); });
    if (!q) {
        reportReadFailure();
        return 0;
    }
    store::QueryUse use(q);
    bindPrefix(q, counted.prefix, prefix);
    if (q->step()) {
        const qint64 n = q->int64(0);
        keptFor(st.counts, window) = n;
        return n;
    }
    reportReadFailure(q);
    return 0;
}

// A window of a list. Offsets are counted in the key's order within the range; the rows of
// windows already read (and the rows locators landed on) serve as anchors, so that reading on
// from a known row seeks in the key's index instead of counting every row before the window.
// Anchors are forgotten as soon as the stored data changes.
QList<Record> TableManager::readPage(const KeyRange& range, qint64 offset, int limit)
{
    Q_ASSERT(range.key.table == m_table);
    QList<Record> rows;
    if (limit <= 0 || offset < 0 || !requireOpen())
        return rows;
    State& st = *m_state;
    const TableDef& t = def();
    const int key = range.key.index;
    const int prefix = prefixOf(t, range);
    const State::Window window = State::window(range);
    const quint64 stamp = m_context.dataStamp();
    if (stamp != st.anchorStamp) {
        st.anchors.clear();
        st.anchorStamp = stamp;
    }
    // The nearest known row at or before the offset: an anchor, or a point of the range's rank
    // sample (made first when the window lies far from every anchor).
    std::optional<State::Anchor> start;
    qint64 startOffset = 0;
    {
        const QMap<qint64, State::Anchor>& anchors = keptFor(st.anchors, window);
        if (auto it = anchors.upperBound(offset); it != anchors.begin()) {
            --it;
            start = *it;
            startOffset = it.key();
        }
    }
    if (offset - startOffset > FarWindow)
        sampleReady(range);
    if (const auto s = st.samples.constFind(window); s != st.samples.constEnd() && s->stamp == stamp) {
        const qint64 point = offset / RankSampleStep;
        if (point < s->points.size() && (!start || point * RankSampleStep > startOffset)) {
            start = s->points.at(point);
            startOffset = point * RankSampleStep;
        }
    }
    const bool anchored = start.has_value();
    store::Query* q = statements().get(m_context, Statement::Page, key, (anchored ? 1 : 0) | (prefix << 1),
                                       [&] { return store::pageSql(t, key, anchored, m_context.backend(), prefix); });
    if (!q) {
        reportReadFailure();
        return rows;
    }
    store::QueryUse use(q);
    int bind = bindPrefix(q, range.prefix, prefix);
    qint64 skip = offset;
    if (anchored) {
        bind = bindRest(q, bind, start->values, prefix);
        q->bind(bind++, start->rowId);
        skip = offset - startOffset;
    }
    q->bind(bind++, qint64(limit));
    q->bind(bind, skip);
    rows.reserve(limit);
    while (q->step())
        rows.append(q->record(m_table));
    if (q->failed()) {
        reportReadFailure(q);
        return {};
    }
    if (!rows.isEmpty()) {
        QMap<qint64, State::Anchor>& anchors = keptFor(st.anchors, window);
        thinOut(anchors);
        anchors.insert(offset, {store::keyValues(rows.first(), key), rows.first().rowId()});
        anchors.insert(offset + rows.size() - 1, {store::keyValues(rows.last(), key), rows.last().rowId()});
    }
    return rows;
}

qint64 TableManager::rowsBefore(const KeyRange& range)
{
    Q_ASSERT(range.key.table == m_table);
    return countBefore(range, store::keyValues(m_record, range.key.index));
}

qint64 TableManager::rowsBefore(KeyRef key, const QVariant& first)
{
    Q_ASSERT(key.table == m_table);
    // The later components at their lowest (an empty text, the lowest number), so that only the
    // first component decides.
    const TableDef& t = def();
    const auto& components = t.keys.at(key.index).components;
    QList<QVariant> values;
    for (int i = 0; i < components.size(); ++i) {
        const bool isText = t.fields.at(components.at(i)).isText();
        if (i == 0)
            values << (isText ? QVariant(text::composed(first.toString())) : QVariant(first.toLongLong()));
        else
            values << (isText ? QVariant(QStringLiteral("")) : QVariant(std::numeric_limits<qint64>::min()));
    }
    return countBefore(KeyRange{key, {}}, values);
}

qint64 TableManager::countBefore(const KeyRange& range, const QList<QVariant>& values)
{
    if (!requireOpen())
        return 0;
    const TableDef& t = def();
    const int key = range.key.index;
    const int prefix = prefixOf(t, range);
    // A value outside the range comes before all of its rows or after them.
    for (int i = 0; i < prefix && i < values.size(); ++i) {
        const qint64 v = values.at(i).toLongLong();
        if (v != range.prefix.at(i))
            return v < range.prefix.at(i) ? 0 : count(range);
    }
    // A range that fixes every component: no row of it is below a value in it.
    if (prefix >= t.keys.at(key).components.size())
        return 0;
    qint64 n = 0;
    if (!rankFromSample(range, values, n)) {
        store::Query* q = statements().get(m_context, Statement::Before, key, prefix,
                                           [&] { return store::beforeSql(t, key, m_context.backend(), prefix); });
        if (!q) {
            reportReadFailure();
            return 0;
        }
        store::QueryUse use(q);
        bindRest(q, bindPrefix(q, range.prefix, prefix), values, prefix);
        if (!q->step()) {
            reportReadFailure(q);
            return 0;
        }
        n = q->int64(0);
    }
    // The first record at or after the probe is record n: a window read from there seeks to the
    // probe instead of counting n records again (row ids start at 1, so 0 precedes them all).
    State& st = *m_state;
    const quint64 stamp = m_context.dataStamp();
    if (stamp != st.anchorStamp) {
        st.anchors.clear();
        st.anchorStamp = stamp;
    }
    QMap<qint64, State::Anchor>& anchors = keptFor(st.anchors, State::window(range));
    thinOut(anchors);
    if (!anchors.contains(n))
        anchors.insert(n, {values, 0});
    return n;
}

// Reads every RankSampleStep-th row of the range's order, each a seek from the one before that
// skips the rows between inside the store: no row is sent back but the sampled ones, and no key is
// compared on the way. False when the store failed (nothing reported: the caller counts as it
// would without the sample).
bool TableManager::sampleReady(const KeyRange& range)
{
    State& st = *m_state;
    const quint64 stamp = m_context.dataStamp();
    State::Sample& sample = keptFor(st.samples, State::window(range));
    if (sample.stamp == stamp && sample.built)
        return true;
    sample = {};
    const TableDef& t = def();
    const int key = range.key.index;
    const int prefix = prefixOf(t, range);
    const auto& components = t.keys.at(key).components;
    QList<State::Anchor> points;
    for (;;) {
        const bool anchored = !points.isEmpty();
        store::Query* q =
            statements().get(m_context, Statement::Sample, key, (anchored ? 1 : 0) | (prefix << 1),
                             [&] { return store::sampleSql(t, key, anchored, m_context.backend(), prefix); });
        if (!q)
            return false;
        store::QueryUse use(q);
        int bind = bindPrefix(q, range.prefix, prefix);
        if (anchored) {
            bind = bindRest(q, bind, points.last().values, prefix);
            q->bind(bind++, points.last().rowId);
            q->bind(bind, RankSampleStep - 1);
        }
        if (!q->step()) {
            if (q->failed())
                return false;
            break;
        }
        State::Anchor a;
        a.values.reserve(components.size());
        for (int i = 0; i < components.size(); ++i)
            a.values.append(t.fields.at(components.at(i)).isText() ? QVariant(q->text(i))
                                                                   : QVariant(q->int64(i)));
        a.rowId = q->int64(int(components.size()));
        points.append(std::move(a));
    }
    // A commit seen while sampling may have moved the rows: the sample is not kept.
    if (m_context.dataStamp() != stamp)
        return false;
    sample.points = std::move(points);
    sample.stamp = stamp;
    sample.built = true;
    return true;
}

// The rank of a key value from the range's sample: the sample point just below it is found by
// comparing key values in the store's own order (a binary search over the points), then the rows
// from that point up to the value are counted (fewer than RankSampleStep). False when the sample
// cannot serve.
bool TableManager::rankFromSample(const KeyRange& range, const QList<QVariant>& values, qint64& rank)
{
    if (!sampleReady(range))
        return false;
    const TableDef& t = def();
    const int key = range.key.index;
    const int prefix = prefixOf(t, range);
    const QList<State::Anchor> points = m_state->samples.value(State::window(range)).points;
    store::Query* less =
        statements().get(m_context, Statement::Less, key, 0, [&] { return store::lessSql(t, key); });
    if (!less)
        return false;
    qsizetype low = 0; // points before `low` are below the value, points from `high` on are not
    qsizetype high = points.size();
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        store::QueryUse use(less);
        int bind = 0;
        for (const QVariant& v : points.at(mid).values)
            less->bind(bind++, v);
        for (const QVariant& v : values)
            less->bind(bind++, v);
        if (!less->step())
            return false;
        if (less->int64(0) != 0)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == 0) {
        rank = 0;
        return true;
    }
    const State::Anchor& from = points.at(low - 1);
    store::Query* q = statements().get(m_context, Statement::CountFrom, key, prefix,
                                       [&] { return store::countFromSql(t, key, m_context.backend(), prefix); });
    if (!q)
        return false;
    store::QueryUse use(q);
    int bind = bindRest(q, bindPrefix(q, range.prefix, prefix), from.values, prefix);
    q->bind(bind++, from.rowId);
    bindRest(q, bind, values, prefix);
    if (!q->step())
        return false;
    rank = (low - 1) * RankSampleStep + q->int64(0);
    return true;
}

} // namespace kalvion

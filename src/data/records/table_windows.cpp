// Windowed reading for lists: the row count, windows of rows by offset and the rank of a key
// value, none of which reads the rows before the window.
#include "table_manager.h"

#include "../store/statements.h"
#include "../values/text.h"
#include "context.h"
#include "table_state.h"

#include <limits>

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

} // namespace

// The count is kept while the stored data stays as it was: a list that changes its order (a
// tab switch) or is opened again does not count a large table anew.
qint64 TableManager::count()
{
    if (!requireOpen())
        return 0;
    State& st = *m_state;
    const quint64 stamp = m_context.dataStamp();
    if (st.counted >= 0 && st.countStamp == stamp)
        return st.counted;
    store::Query* q =
        statements().get(m_context, Statement::Count, -1, 0, [&] { return store::countSql(def()); });
    if (!q) {
        reportReadFailure();
        return 0;
    }
    store::QueryUse use(q);
    if (q->step()) {
        st.counted = q->int64(0);
        st.countStamp = stamp;
        return st.counted;
    }
    reportReadFailure(q);
    return 0;
}

// A window of a list. Offsets are counted in the key's order; the rows of windows already read
// (and the rows locators landed on) serve as anchors, so that reading on from a known row seeks
// in the key's index instead of counting every row before the window. Anchors are forgotten as
// soon as the stored data changes.
QList<Record> TableManager::readPage(KeyRef key, qint64 offset, int limit)
{
    Q_ASSERT(key.table == m_table);
    QList<Record> rows;
    if (limit <= 0 || offset < 0 || !requireOpen())
        return rows;
    State& st = *m_state;
    const quint64 stamp = m_context.dataStamp();
    if (stamp != st.anchorStamp) {
        st.anchors.clear();
        st.anchorStamp = stamp;
    }
    QMap<qint64, State::Anchor>& anchors = st.anchors[key.index];
    // The nearest known row at or before the offset: an anchor, or a point of the key's rank
    // sample (made first when the window lies far from every anchor).
    const State::Anchor* start = nullptr;
    qint64 startOffset = 0;
    if (auto it = anchors.upperBound(offset); it != anchors.begin()) {
        --it;
        start = &*it;
        startOffset = it.key();
    }
    if (offset - startOffset > FarWindow)
        sampleReady(key.index);
    if (const auto s = st.samples.constFind(key.index); s != st.samples.constEnd() && s->stamp == stamp) {
        const qint64 point = offset / RankSampleStep;
        if (point < s->points.size() && (!start || point * RankSampleStep > startOffset)) {
            start = &s->points.at(point);
            startOffset = point * RankSampleStep;
        }
    }
    const bool anchored = start != nullptr;
    const TableDef& t = def();
    store::Query* q = statements().get(m_context, Statement::Page, key.index, anchored ? 1 : 0, [&] {
        return store::pageSql(t, key.index, anchored, m_context.backend());
    });
    if (!q) {
        reportReadFailure();
        return rows;
    }
    store::QueryUse use(q);
    int bind = 0;
    qint64 skip = offset;
    if (anchored) {
        for (const QVariant& v : start->values)
            q->bind(bind++, v);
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
        thinOut(anchors);
        anchors.insert(offset, {store::keyValues(rows.first(), key.index), rows.first().rowId()});
        anchors.insert(offset + rows.size() - 1,
                       {store::keyValues(rows.last(), key.index), rows.last().rowId()});
    }
    return rows;
}

qint64 TableManager::rowsBefore(KeyRef key)
{
    Q_ASSERT(key.table == m_table);
    return countBefore(key.index, store::keyValues(m_record, key.index));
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
    return countBefore(key.index, values);
}

qint64 TableManager::countBefore(int key, const QList<QVariant>& values)
{
    if (!requireOpen())
        return 0;
    qint64 n = 0;
    if (!rankFromSample(key, values, n)) {
        const TableDef& t = def();
        store::Query* q = statements().get(m_context, Statement::Before, key, 0,
                                           [&] { return store::beforeSql(t, key, m_context.backend()); });
        if (!q) {
            reportReadFailure();
            return 0;
        }
        store::QueryUse use(q);
        for (int i = 0; i < values.size(); ++i)
            q->bind(i, values.at(i));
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
    QMap<qint64, State::Anchor>& anchors = st.anchors[key];
    thinOut(anchors);
    if (!anchors.contains(n))
        anchors.insert(n, {values, 0});
    return n;
}

// Reads every RankSampleStep-th row of the key's order, each a seek from the one before that skips
// the rows between inside the store: no row is sent back but the sampled ones, and no key is
// compared on the way. False when the store failed (nothing reported: the caller counts as it
// would without the sample).
bool TableManager::sampleReady(int key)
{
    State& st = *m_state;
    const quint64 stamp = m_context.dataStamp();
    State::Sample& sample = st.samples[key];
    if (sample.stamp == stamp && sample.built)
        return true;
    sample = {};
    const TableDef& t = def();
    const auto& components = t.keys.at(key).components;
    QList<State::Anchor> points;
    for (;;) {
        const bool anchored = !points.isEmpty();
        store::Query* q = statements().get(m_context, Statement::Sample, key, anchored ? 1 : 0, [&] {
            return store::sampleSql(t, key, anchored, m_context.backend());
        });
        if (!q)
            return false;
        store::QueryUse use(q);
        if (anchored) {
            int bind = 0;
            for (const QVariant& v : points.last().values)
                q->bind(bind++, v);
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

// The rank of a key value from the sample: the sample point just below it is found by comparing
// key values in the store's own order (a binary search over the points), then the rows from that
// point up to the value are counted (fewer than RankSampleStep). False when the sample cannot serve.
bool TableManager::rankFromSample(int key, const QList<QVariant>& values, qint64& rank)
{
    if (!sampleReady(key))
        return false;
    const TableDef& t = def();
    const QList<State::Anchor>& points = m_state->samples[key].points;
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
    store::Query* q = statements().get(m_context, Statement::CountFrom, key, 0,
                                       [&] { return store::countFromSql(t, key, m_context.backend()); });
    if (!q)
        return false;
    store::QueryUse use(q);
    int bind = 0;
    for (const QVariant& v : from.values)
        q->bind(bind++, v);
    q->bind(bind++, from.rowId);
    for (const QVariant& v : values)
        q->bind(bind++, v);
    if (!q->step())
        return false;
    rank = (low - 1) * RankSampleStep + q->int64(0);
    return true;
}

} // namespace kalvion

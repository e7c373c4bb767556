// The state a table manager keeps between operations: its position and read-ahead, the anchors
// of list windows and its prepared statements. Shared by the files that implement TableManager.
#pragma once

#include "../store/statements.h"
#include "context.h"
#include "record.h"
#include "table_manager.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QVariant>

#include <utility>

namespace kalvion {

// The distance between two points of a key's rank sample, in rows.
inline constexpr qint64 RankSampleStep = 1000;

struct TableManager::State
{
    enum class Mode { Start, End, Value, Row };
    struct Position
    {
        Mode mode = Mode::Start;
        int key = -1;           // -1: stored order
        QList<QVariant> values; // Mode::Value: the key value positioned on
    };
    struct Anchor
    {
        QList<QVariant> values;
        qint64 rowId = 0;
    };

    explicit State(TableId table) : lastRow(table) {}

    Position position;
    // Mode::Row: the record last read; the position is just after (or before) it.
    Record lastRow;
    // Records read ahead in the current direction, valid while nothing may have changed.
    std::unique_ptr<store::Rows> ahead;
    bool hasAhead() const { return ahead && !ahead->atEnd(); }
    bool aheadForward = true;
    DataContext::ReadStamp aheadStamp;
    QElapsedTimer aheadChecked;
    int batch = 1;
    // What the windowed reading keeps is kept per key and range: the key's index (-1 with no
    // range: the whole table) and the range's leading component values.
    using Window = std::pair<int, QList<qint64>>;
    static Window window(const KeyRange& range) { return {range.key.index, range.prefix}; }
    // Known rows of list windows: offset (within the range) -> the row at that offset.
    QHash<Window, QMap<qint64, Anchor>> anchors;
    quint64 anchorStamp = 0;
    // Every RankSampleStep-th row of the range's order (row 0, RankSampleStep, twice that …),
    // read at data stamp `stamp`: a row's rank is then a count of at most RankSampleStep rows from
    // the sample point before it, and a window anywhere starts from a point near it.
    struct Sample
    {
        quint64 stamp = 0;
        bool built = false;
        QList<Anchor> points;
    };
    QHash<Window, Sample> samples;
    // Row counts at data stamp countStamp.
    QHash<Window, qint64> counts;
    quint64 countStamp = 0;
    store::Statements statements;

    void resetReading()
    {
        ahead.reset();
        batch = 1;
    }
};

} // namespace kalvion

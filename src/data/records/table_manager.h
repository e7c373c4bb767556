// One table of one data context: its record buffer, its position and its operations.
// Changes and deletes apply the relation rules (update cascade, delete restrict) of the
// dictionary in one transaction; see relation_manager.h.
#pragma once

#include "../dictionary/types.h"
#include "../messages/messages.h"
#include "record.h"

#include <QList>
#include <memory>

namespace kalvion {

namespace store {
class Query;
class Statements;
} // namespace store

class DataContext;

// Who asks for a change: a form gets Poruka8 instead of Poruka7 when the record changed
// since it was read.
enum class ChangeSource { Program, Form };

// Whether an operation reports a failure through the message service.
enum class Report { Yes, No };

// The records of a key whose leading components equal `prefix` (the numbers a list's tab narrows
// to); every record of the key when `prefix` is empty.
struct KeyRange
{
    KeyRef key;
    QList<qint64> prefix;
};

class TableManager
{
public:
    TableManager(DataContext& context, TableId table);
    ~TableManager();
    TableManager(const TableManager&) = delete;
    TableManager& operator=(const TableManager&) = delete;

    const TableDef& def() const { return tableDef(m_table); }
    TableId id() const { return m_table; }
    DataContext& context() const { return m_context; }

    // The record buffer the operations read into and store from.
    Record& record() { return m_record; }
    const Record& record() const { return m_record; }

    // Opens the table together with its related tables; creates a missing store empty.
    // Opening is counted: each open() needs its close(). Every operation below that reaches
    // the store needs the table open (Poruka42 otherwise).
    Outcome open();
    void close();
    bool isOpen() const { return m_openCount > 0; }

    // Clears the buffer, then sets the table's initial values.
    void prime();

    // Exact match on the key's components, taken from the buffer. On NotFound the buffer
    // keeps its values. Texts compare without trailing spaces, with the key's case rule; among
    // several matches of a key with duplicates the first in key order is read. A found record
    // also becomes the position for next()/previous().
    Outcome fetch(KeyRef key);
    // Reads the stored row the buffer was read from again (NotFound when it was deleted).
    Outcome reread();

    // Positions on `key` at the buffer's component values v: next() then reads the first record
    // whose key is >= v, previous() the last record whose key is <= v. Each read moves the
    // position on, so repeated next() (previous()) reads the key's order forwards (backwards).
    void setPosition(KeyRef key);
    // Positions before the first (next) or after the last (previous) record of the key.
    void setPositionToStart(KeyRef key);
    void setPositionToEnd(KeyRef key);
    // Positions before the first record in stored order (the order records were added in).
    void setPositionToStart();
    Outcome next();
    Outcome previous();

    // Validation of one field (value list, range, type range, text width and repertoire)
    // or of every field in order; reports the first failure unless told not to.
    bool validateField(int field, Report report = Report::Yes);
    bool validateRecord(Report report = Report::Yes);

    // Store operations; each validates the record first. After a refusal the buffer keeps the
    // user's values. Each is one transaction (or part of the caller's Transaction).
    // insert: a duplicate unique key gives Poruka15 with the key's description.
    // change: the record last read, refused with Poruka7 (Poruka8 for a form) when it changed
    //   since it was read; a changed record number is carried into every child (cascade).
    // remove: the record last read, refused with Poruka33 while a child holds its number.
    Outcome insert();
    Outcome change(ChangeSource source = ChangeSource::Program); // the record last read
    Outcome remove();                                            // the record last read

    // The highest value of the key's last component strictly below `ceiling`, among the
    // records whose earlier key components equal the buffer's; 0 when there is none.
    // The buffer is left as it was.
    quint32 highestBelow(KeyRef key, quint32 ceiling);

    // Windowed reading for lists, which never load a whole table. Within a range, offsets and
    // ranks count the range's records only, and the work grows with them, not with the table.
    qint64 count();
    qint64 count(const KeyRange& range);
    // Records number offset .. offset+limit-1 in the key's order.
    QList<Record> readPage(const KeyRange& range, qint64 offset, int limit);
    QList<Record> readPage(KeyRef key, qint64 offset, int limit)
    {
        return readPage(KeyRange{key, {}}, offset, limit);
    }
    // How many records come before the buffer's key value in the key's order (the row a
    // locator lands on); within a range, a value below the range has no record before it and one
    // above it every record of the range. Texts compare with the key's case rule, so a typed
    // prefix lands on the first record at or after it. A window read from that row right after
    // is a seek, not a count.
    qint64 rowsBefore(const KeyRange& range);
    qint64 rowsBefore(KeyRef key) { return rowsBefore(KeyRange{key, {}}); }
    // The same for a value of the key's first component alone (the typed text or number of a
    // locator), whatever the buffer holds: the records whose first component is below it.
    qint64 rowsBefore(KeyRef key, const QVariant& first);

private:
    friend class RelationManager;
    struct State;
    store::Statements& statements();
    bool requireOpen();
    Outcome readStep(bool forward);
    Outcome reportReadFailure(store::Query* failed = nullptr);
    Outcome reportWriteFailure(int fallbackMessage, const QString& fileLabel);
    QString violatedKey(qint64 ownRow);
    qint64 countBefore(const KeyRange& range, const QList<QVariant>& values);
    bool sampleReady(const KeyRange& range);
    bool rankFromSample(const KeyRange& range, const QList<QVariant>& values, qint64& rank);
    void forgetReads();

    DataContext& m_context;
    TableId m_table;
    Record m_record;
    int m_openCount = 0;
    // Position, read-ahead, list anchors and prepared statements.
    std::unique_ptr<State> m_state;
};

} // namespace kalvion

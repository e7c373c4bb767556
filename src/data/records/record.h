// A record buffer: one value per field of one table, typed access through the field handles.
#pragma once

#include "../dictionary/dictionary.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace kalvion {

class Record
{
public:
    explicit Record(TableId table);

    TableId tableId() const { return m_table; }
    const TableDef& table() const { return tableDef(m_table); }

    // Numbers are held as 64-bit values so that a value outside the field's type (a typed
    // 4294967296 in an unsigned 32-bit field) is kept as typed and refused by validation,
    // never wrapped. Texts are held composed (NFC) and without trailing spaces.
    quint32 get(U32Field f) const { return quint32(number(f.index)); }
    qint32 get(I32Field f) const { return qint32(number(f.index)); }
    quint16 get(U16Field f) const { return quint16(number(f.index)); }
    quint8 get(U8Field f) const { return quint8(number(f.index)); }
    qint32 get(DateField f) const { return qint32(number(f.index)); }
    qint32 get(TimeField f) const { return qint32(number(f.index)); }
    QString get(TextField f) const { return text(f.index); }

    template <FieldType T>
        requires(T != FieldType::Text)
    void set(Field<T> f, qint64 v)
    {
        setNumber(f.index, v);
    }
    void set(TextField f, const QString& v) { setText(f.index, v); }

    // Untyped access by field index, for generic windows and the store.
    qint64 number(int field) const;
    QString text(int field) const;
    QVariant value(int field) const; // qint64 or QString
    void setNumber(int field, qint64 v);
    void setText(int field, const QString& v); // composed (NFC), trailing spaces removed
    void setValue(int field, const QVariant& v);

    // Every field 0 or empty; forgets the stored identity.
    void clear();

    // A record as the store reads it back, built in one pass: `read(i)` gives field i's value
    // (qint64, or the QString as stored; texts were composed and trimmed when they were written,
    // so they are kept as read).
    template <class Read> static Record fromStore(TableId table, qint64 rowId, qint64 revision, Read&& read)
    {
        Record r(table, Unfilled{});
        const int n = int(r.table().fields.size());
        r.m_values.reserve(n);
        for (int i = 0; i < n; ++i)
            r.m_values.append(read(i));
        r.setStoredIdentity(rowId, revision);
        return r;
    }

    // Same field values (trailing spaces never count); the stored identity is not compared.
    bool sameValues(const Record& other) const;
    bool operator==(const Record& other) const { return sameValues(other); }

    // Identity of the stored row this buffer was read from (0 when it was not read), and the
    // row's revision at that moment, for the record-change check.
    qint64 rowId() const { return m_rowId; }
    qint64 revision() const { return m_revision; }
    void setStoredIdentity(qint64 rowId, qint64 revision)
    {
        m_rowId = rowId;
        m_revision = revision;
    }

private:
    struct Unfilled
    {
    };
    Record(TableId table, Unfilled) : m_table(table) {}

    TableId m_table;
    QList<QVariant> m_values;
    qint64 m_rowId = 0;
    qint64 m_revision = 0;
};

} // namespace kalvion

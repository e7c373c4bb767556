/*
 * Values are held by field type, as QString for text and qint64 for the rest; setters convert on
 * the way in, and readers convert again when asked for the other form. Setters leave the stored
 * identity alone, while clear() resets it.
 */
#include "record.h"

#include "../values/text.h"

namespace kalvion {

Record::Record(TableId table) : m_table(table)
{
    clear();
}

qint64 Record::number(int field) const
{
    // In a text field, content that is not a whole number reads as 0.
    return m_values.at(field).toLongLong();
}

QString Record::text(int field) const
{
    const QVariant& v = m_values.at(field);
    if (table().fields.at(field).isText())
        return v.toString();
    return QString::number(v.toLongLong());
}

QVariant Record::value(int field) const
{
    return m_values.at(field);
}

void Record::setNumber(int field, qint64 v)
{
    if (table().fields.at(field).isText())
        m_values[field] = QString::number(v);
    else
        m_values[field] = v;
}

void Record::setText(int field, const QString& v)
{
    if (table().fields.at(field).isText()) {
        // Composed first, so that a width and the Windows-1250 check see what is stored.
        m_values[field] = text::rtrim(text::composed(v));
    } else {
        // A number typed as text; anything that is not a whole number counts as 0.
        bool ok = false;
        // " 12 " gives 12, while "12a", an empty text or a number beyond 64 bits gives 0.
        const qint64 n = v.trimmed().toLongLong(&ok);
        m_values[field] = ok ? n : qint64(0);
    }
}

void Record::setValue(int field, const QVariant& v)
{
    // Null becomes empty or 0; text goes through setText to be composed and trimmed.
    if (table().fields.at(field).isText())
        setText(field, v.isNull() ? QString() : v.toString());
    else
        setNumber(field, v.isNull() ? 0 : v.toLongLong());
}

void Record::clear()
{
    const auto& fields = table().fields;
    m_values.clear();
    m_values.reserve(fields.size());
    // Appended in field order, because a field's index is its position in this list.
    for (const auto& f : fields)
        m_values.append(f.isText() ? QVariant(QString()) : QVariant(qint64(0)));
    m_rowId = 0;
    m_revision = 0;
}

bool Record::sameValues(const Record& other) const
{
    // Checked first, since the loop reads both lists by this table's field indexes.
    if (m_table != other.m_table)
        return false;
    const auto& fields = table().fields;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].isText()) {
            if (!text::sameText(m_values[i].toString(), other.m_values[i].toString()))
                return false;
        } else if (m_values[i].toLongLong() != other.m_values[i].toLongLong()) {
            return false;
        }
    }
    return true;
}

} // namespace kalvion

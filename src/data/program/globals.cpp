/*
 * Holds shared text trimmed and cut to its width on the way in, and joins street and place into
 * one address.
 */
#include "globals.h"

#include "../values/text.h"

#include <QMutexLocker>

namespace kalvion {

QString SharedText::get() const
{
    QMutexLocker lock(&m_mutex);
    return m_value;
}

void SharedText::set(const QString& value)
{
    // Worked out before locking, so the mutex covers only the assignment.
    const QString v = text::cut(text::rtrim(value), m_width);
    QMutexLocker lock(&m_mutex);
    m_value = v;
}

QString organisationAddress(const QString& street, const QString& place)
{
    return text::rtrim(street) + QStringLiteral(", ") + text::rtrim(place);
}

} // namespace kalvion

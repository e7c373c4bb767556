/*
 * Keeps document declarations in a list under one mutex and answers lookups with copies, so
 * callers hold no reference into the list once the lock is released.
 */
#include "registry.h"

namespace kalvion {

void DocumentRegistry::add(const DocumentInfo& info)
{
    QMutexLocker lock(&m_mutex);
    for (DocumentInfo& existing : m_documents) {
        if (existing.name == info.name) {
            // Overwriting in place keeps the document's position in names().
            existing = info;
            return;
        }
    }
    m_documents.append(info);
}

DocumentInfo DocumentRegistry::find(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    for (const DocumentInfo& info : m_documents)
        if (info.name == name)
            return info;
    return {};
}

bool DocumentRegistry::contains(const QString& name) const
{
    // Takes no lock itself: find() does, and the mutex is not recursive.
    return find(name).isValid();
}

QStringList DocumentRegistry::names() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    for (const DocumentInfo& info : m_documents)
        out.append(info.name);
    return out;
}

DocumentRegistry& documentRegistry()
{
    static DocumentRegistry registry;
    return registry;
}

} // namespace kalvion

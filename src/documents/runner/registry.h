// The document procedures, registered under their names. The documents' modules each provide a
// registration function that the program and kalvion-print call once at start, e.g.
//   registerOrganisationDocuments(documentRegistry());
#pragma once

#include "document.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace kalvion {

class DocumentRegistry
{
public:
    // Replaces an earlier declaration of the same name.
    void add(const DocumentInfo& info);
    // A copy of the declaration; invalid (isValid() false) when no such document.
    DocumentInfo find(const QString& name) const;
    bool contains(const QString& name) const;
    QStringList names() const; // in registration order

private:
    mutable QMutex m_mutex;
    QList<DocumentInfo> m_documents;
};

// The program's registry of document procedures.
DocumentRegistry& documentRegistry();

} // namespace kalvion

// Starting documents by procedure name ("IspisDeklaracije", "PrintGGZB:IspisZbirke"). The
// program sets one launcher at start-up; the browse's print buttons go through it.
#pragma once

#include <QString>

namespace kalvion {

class DocumentLauncher
{
public:
    virtual ~DocumentLauncher() = default;
    // Starts the document; false when the program knows no such document.
    virtual bool start(const QString& procedure) = 0;
};

// The program's launcher (not owned); nullptr until set.
void setDocumentLauncher(DocumentLauncher* launcher);
DocumentLauncher* documentLauncher();

} // namespace kalvion

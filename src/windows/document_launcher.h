// Starting documents by procedure name ("IspisDeklaracije", "PrintGGZB:IspisZbirke"). The
// program sets one launcher at start-up; the browse's print buttons go through it.
#pragma once

#include "data/store/location.h"

#include <QString>

namespace kalvion {

class DocumentLauncher
{
public:
    virtual ~DocumentLauncher() = default;
    // Starts the document on the store `location` (the window's); false when the program knows no
    // such document.
    virtual bool start(const QString& procedure, const store::Location& location) = 0;
};

// The program's launcher (not owned); nullptr until set.
void setDocumentLauncher(DocumentLauncher* launcher);
DocumentLauncher* documentLauncher();

} // namespace kalvion

// The browse's copy button ("Kopiraj privolu", "Kopiraj zahtjev"): the highlighted record is
// stored again under the next number (data/numbered_copy.h), the user is told the new number,
// and the list is re-read with the copy highlighted.
#pragma once

#include "data/numbered_copy.h"

#include <QString>
#include <atomic>

namespace kalvion {

class BrowseWindow;

struct CopyButtonDecl
{
    NumberedCopy copy;
    std::atomic<quint32>* lastNumber = nullptr; // gets the highest number found (ZadnjiBrojPRI)
    QString confirmation; // "Napravljena je privola pod brojem " (the number and "." follow)
    QString missing;      // told when the highlighted record was deleted meanwhile
};

// Copies the highlighted record; does nothing on an empty list. Returns the copy's number, or 0
// when nothing was stored (the user has been told why).
quint32 copyHighlighted(BrowseWindow& browse, const CopyButtonDecl& decl);

} // namespace kalvion

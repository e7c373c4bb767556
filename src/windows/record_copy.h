// The browse's copy button ("Kopiraj privolu", "Kopiraj zahtjev", "Kopiraj ugovor"): the highlighted record
// is stored again under the next number (data/records/numbered_copy.h), the user is told the new number, and the list
// is re-read with the copy highlighted.
#pragma once

#include "declarations.h"

#include "data/records/numbered_copy.h"

#include <QString>
#include <atomic>

namespace kalvion {

class BrowseWindow;

struct CopyButtonDecl
{
    NumberedCopy copy;
    std::atomic<quint32>* lastNumber = nullptr; // gets the highest number found (ZadnjiBrojPRI)
    QString confirmation; // "Napravljena je privola pod brojem " (the number and "." follow)
    QString missing;      // told when the highlighted record was deleted meanwhile; a "%1" in it
                          // stands for the original's number
};

// Copies the highlighted record; does nothing on an empty list. Returns the copy's number, or 0
// when nothing was stored (the user has been told why).
quint32 copyHighlighted(BrowseWindow& browse, const CopyButtonDecl& decl);

// The copy button itself: "Find.ico", disabled while the list is empty; each press copies by
// a fresh `decl()`.
ButtonDecl copyButton(const QString& text, const QString& objectName, std::function<CopyButtonDecl()> decl);

} // namespace kalvion

// The contracts register: BrowseGGUgovor and UpdateGGUgovor. Contracts and contract annexes by
// which the organisation, as client ("Naručitelj"), engages a processor ("Izvršitelj"). The form
// holds the variable clauses of the contract text; the contract document adds the fixed ones.
#pragma once

#include "data/records/numbered_copy.h"
#include "windows/coded_column.h"
#include "windows/declarations.h"

#include <QString>

namespace kalvion {
class DataContext;
}

namespace kalvion::contracts {

BrowseDecl browseGGUgovor();
FormDecl updateGGUgovor();

// The list's display text "statusugo" and its icon number (1 "~Dyplus.ico", 2 "~Find.ico",
// 3 "~jeje.ico", 4 "~neje.ico"; 0 no icon) for a stored status, from one table.
const CodedTexts& statusugoTexts();
QString statusugoText(qint64 status);
int statusugoIcon(qint64 status);

// The official number a contract gets when none was entered: the internal number with at least
// three digits (7 gives "007", 1234 gives "1234").
QString defaultOfficialNumber(quint32 internalNumber);

// The default texts of the four clauses of a new contract.
struct Clauses
{
    QString subject; // GGUGO:UGOPREDMET
    QString term;    // GGUGO:UGOROK
    QString fee;     // GGUGO:UGONAKNADA
    QString other;   // GGUGO:UGOOSTALO
};
Clauses defaultClauses();

// "Kopiraj ugovor": the copy gets the next internal number, is dated `today`, entered by
// `author`, of kind 1 (contract) and status 10, and keeps every other field of the source.
NumberedCopy contractCopy(quint32 author, qint32 today);
// Told when the contract to copy was deleted meanwhile ("%1" its internal number).
inline const QString MissingContract = QStringLiteral("Ugovor %1 više ne postoji, pa se ne može kopirati.");

// Stores the copy of contract `source` (contractCopy). Numbering and storing are one
// transaction, so copies made at the same time by several programs get different numbers.
// Returns the new internal number, or 0 when nothing was stored (the reason has been shown
// through the context's messages).
quint32 copyContract(DataContext& context, quint32 source, quint32 author, qint32 today);

} // namespace kalvion::contracts

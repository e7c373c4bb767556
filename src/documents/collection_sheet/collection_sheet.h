// The collection sheet (PrintGGZB:IspisZbirke): the record of one personal-data collection, the
// one numbered IspisBrojZB, in five bands: number and date, description, legal basis, medium and
// protection, rights and transfers.
#pragma once

#include "documents/engine/report.h"

#include <QString>
#include <QVariantHash>

namespace kalvion {

class DocumentRegistry;
class Record;

namespace collectionsheet {
inline const QString Name = QStringLiteral("PrintGGZB:IspisZbirke");
ReportLayout layout();
// The sheet's words for the collection's codes: TEMELJ (legal basis, blank outside the list)
// and the "Da"/"Ne" answers PRIVOLA, DRUGIMA, MEDUNARODNO, ZABORAV, ISPRAVAK, PRIJENOS, UVID,
// PRIGOVOR ("Da" only for 1).
QVariantHash locals(const Record& collection);
} // namespace collectionsheet

// Registers PrintGGZB:IspisZbirke.
void registerCollectionSheet(DocumentRegistry& registry);

} // namespace kalvion

// The processing contract (PrintGGUGO:IspisUgovora): a contract on business co-operation, or an
// annex to one, between the organisation as client ("Naručitelj") and a processor
// ("Izvršitelj"), from the contract numbered IspisBrojUGO. Four of its six articles are the
// contract's own clauses; articles 3 and 6 are fixed texts.
#pragma once

#include "documents/engine/report.h"

#include <QString>

namespace kalvion {

class DocumentRegistry;
class Record;

namespace contract {

inline const QString Name = QStringLiteral("PrintGGUGO:IspisUgovora");
ReportLayout layout();

// The parties' paragraphs and the title.
QString client(const Record& organisation);   // NARUCITELJ
QString processor(const Record& contract);    // IZVRSITELJ
QString title(qint64 kind);                   // VRSTA
// The fixed articles 3 (the processor's obligations) and 6 (signing), at most 1000 characters.
QString article3();
QString article6();

} // namespace contract

// Registers PrintGGUGO:IspisUgovora.
void registerContract(DocumentRegistry& registry);

} // namespace kalvion

// Which document a name typed on kalvion-print's command line means: the full procedure name
// ("PrintGGZB:Kbrojzb"), or the part after the colon where only one document has it ("Kbrojzb");
// letter case does not matter where it leaves one document. "Kdatum" is the part after the
// colon of both period lists and so names neither.
#pragma once

#include <QString>
#include <QStringList>

namespace kalvion::print {

struct DocumentMatch
{
    QString name;           // the document meant; empty when the name is ambiguous or unknown
    bool ambiguous = false; // several documents fit: `fitting` lists them
    QStringList fitting;    // unknown: the names that contain what was typed (all, when none do)
};

DocumentMatch matchDocument(const QString& typed, const QStringList& names);

} // namespace kalvion::print

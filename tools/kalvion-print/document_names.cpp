/*
 * Resolves a typed document name against the known names. Equality is tried on the whole name
 * first, then on the part after the colon; merely containing the text gives suggestions and never
 * a match.
 */
#include "document_names.h"

namespace kalvion::print {

namespace {

QString afterColon(const QString& name)
{
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : name.mid(colon + 1);
}

// The names for which `part(name)` equals `typed`: exactly if any, else regardless of case.
QStringList equalTo(const QString& typed, const QStringList& names, QString (*part)(const QString&))
{
    QStringList exact;
    QStringList folded;
    for (const QString& name : names) {
        const QString p = part(name);
        // A name without a colon has an empty part in the second round and cannot match there.
        if (p.isEmpty())
            continue;
        if (p == typed)
            exact.append(name);
        else if (p.compare(typed, Qt::CaseInsensitive) == 0)
            folded.append(name);
    }
    return exact.isEmpty() ? folded : exact;
}

QString whole(const QString& name)
{
    return name;
}

} // namespace

DocumentMatch matchDocument(const QString& typed, const QStringList& names)
{
    DocumentMatch m;
    const QString t = typed.trimmed();
    if (t.isEmpty()) {
        m.fitting = names;
        return m;
    }
    // The order matters: "kbrojzb" equals no whole name, so the second round finds
    // "PrintGGZB:Kbrojzb". Several hits end the search as ambiguous.
    for (auto part : {whole, afterColon}) {
        const QStringList found = equalTo(t, names, part);
        if (found.size() == 1) {
            m.name = found.first();
            return m;
        }
        if (found.size() > 1) {
            m.ambiguous = true;
            m.fitting = found;
            return m;
        }
    }
    for (const QString& name : names)
        if (name.contains(t, Qt::CaseInsensitive))
            m.fitting.append(name);
    if (m.fitting.isEmpty())
        m.fitting = names;
    return m;
}

} // namespace kalvion::print

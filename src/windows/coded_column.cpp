/*
 * Looks up stored codes in a small table to give list cells a word and an icon, with fixed
 * fallbacks for codes it does not hold.
 */
#include "coded_column.h"

namespace kalvion {

CodedTexts::CodedTexts(const ValueList& list)
{
    for (const auto& [code, text] : list.items)
        m_entries.append({code, text.trimmed(), 0});
}

const CodedText* CodedTexts::find(qint64 code) const
{
    // The first match wins, so a code entered twice shows its earlier text.
    for (const CodedText& e : m_entries)
        if (e.code == code)
            return &e;
    return nullptr;
}

QString CodedTexts::text(qint64 code) const
{
    const CodedText* e = find(code);
    return e ? e->text : QStringLiteral("???");
}

int CodedTexts::icon(qint64 code) const
{
    const CodedText* e = find(code);
    return e ? e->icon : 0;
}

ColumnBinding codedColumn(const QString& name, int field, const CodedTexts& texts)
{
    // Each lambda holds its own copy of the table, so the column may outlive `texts`.
    return ColumnBinding::display(
        name, [texts, field](const Record& r) { return texts.text(r.number(field)); },
        [texts, field](const Record& r) { return texts.icon(r.number(field)); });
}

} // namespace kalvion

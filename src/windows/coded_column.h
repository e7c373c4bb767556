// A list column that shows a word, and in a "J" column an icon, for a stored code
// ("statuspri": 10 "Sastavljena" with icon 1). A register declares its table of codes once;
// the column and the register's own text functions both read it.
#pragma once

#include "declarations.h"

#include "data/dictionary/dictionary.h"

#include <QList>
#include <QString>
#include <initializer_list>

namespace kalvion {

struct CodedText
{
    qint64 code = 0;
    QString text;
    int icon = 0; // into BrowseDecl::icons, 1 for the first; 0 no icon
};

class CodedTexts
{
public:
    CodedTexts(std::initializer_list<CodedText> entries) : m_entries(entries) {}
    // The texts of a field's value list, without their leading space, and no icons.
    explicit CodedTexts(const ValueList& list);

    // "???" and no icon (0) for a code the table does not hold.
    QString text(qint64 code) const;
    int icon(qint64 code) const;

private:
    const CodedText* find(qint64 code) const;

    QList<CodedText> m_entries;
};

// The display column `name` showing `texts` for the row's field `field`, with its icon.
ColumnBinding codedColumn(const QString& name, int field, const CodedTexts& texts);

} // namespace kalvion

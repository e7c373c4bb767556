/*
 * Searches the laid-out pages and gathers their text by walking the items in stored order, without
 * changing the model.
 */
#include "page_model.h"

namespace kalvion {

QStringList Page::texts() const
{
    QStringList out;
    for (const PageItem& item : items)
        if (item.kind == ItemKind::Text)
            out.append(item.text);
    return out;
}

// The result points into `items`, so it holds only while that list is unchanged.
const PageItem* Page::findText(const QString& text, bool contains) const
{
    for (const PageItem& item : items) {
        if (item.kind != ItemKind::Text)
            continue;
        if (contains ? item.text.contains(text) : item.text == text)
            return &item;
    }
    return nullptr;
}

const PageItem* Page::findSource(const QString& name) const
{
    for (const PageItem& item : items)
        if (item.source == name)
            return &item;
    return nullptr;
}

QString PageModel::allText() const
{
    QStringList out;
    for (const Page& page : pages)
        out.append(page.texts());
    return out.join(QLatin1Char('\n'));
}

// Pages without the field add nothing, not even a blank line, and an unknown name gives an empty
// string.
QString PageModel::textOf(const QString& name) const
{
    QStringList out;
    for (const Page& page : pages)
        for (const PageItem& item : page.items)
            if (item.kind == ItemKind::Text && item.source == name)
                out.append(item.text);
    return out.join(QLatin1Char('\n'));
}

} // namespace kalvion

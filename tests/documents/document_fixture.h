// Running a document as its menu item does and reading what its pages hold, for the document
// tests.
#pragma once

#include "documents/engine/page_model.h"
#include "documents/engine/report_writer.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include <QDebug>
#include <QStringList>
#include <climits>

namespace kalvion::test {

// The document registered under `name`, run to a page model (or to the message that stopped it).
inline RunOutcome runDocument(const QString& name, MessageService& messages)
{
    const DocumentInfo info = documentRegistry().find(name);
    if (!info.isValid())
        qWarning() << "no document" << name;
    return DocumentRunner::run(info, messages, store::chosenLocation());
}

// A model of `pages` pages of the layout `layoutName`, each with "Strana <n>" on it.
inline PageModel numberedPages(int pages, const QString& layoutName)
{
    ReportLayout layout;
    layout.name = layoutName;
    layout.body = {250, 600, 7750, 10000};
    Band& band = layout.detail(QStringLiteral("DETAIL"));
    band.size = {7740, 9000};
    band.add(ReportControl::field({100, 100, 4000, 200}, QStringLiteral("naslov")));
    ReportWriter writer(layout);
    for (int i = 1; i <= pages; ++i)
        writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("naslov"), QStringLiteral("Strana %1").arg(i)}});
    return writer.finish();
}

// The texts of every item of a field, in page order. A field continued on the next page gives
// one text per part.
inline QStringList itemTexts(const PageModel& model, const QString& source)
{
    QStringList texts;
    for (const Page& page : model.pages)
        for (const PageItem& item : page.items)
            if (item.source == source)
                texts.append(item.text);
    return texts;
}

// The first item of a field on any page; nullptr when there is none.
inline const PageItem* firstItem(const PageModel& model, const QString& source)
{
    for (const Page& page : model.pages)
        if (const PageItem* item = page.findSource(source))
            return item;
    return nullptr;
}

// The page y of the band's first item, to turn page positions into positions in the band.
inline int bandTop(const Page& page, const QString& band)
{
    int top = INT_MAX;
    for (const PageItem& item : page.items)
        if (item.band == band)
            top = qMin(top, item.rect.top());
    return top;
}

// The first two texts of the page that run into each other (their rectangles share more than a
// hairline), described; empty when none do.
inline QString firstOverlap(const Page& page)
{
    QList<const PageItem*> texts;
    for (const PageItem& item : page.items)
        if (item.kind == ItemKind::Text && !item.text.trimmed().isEmpty())
            texts.append(&item);
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j) {
            const QRect a = texts[i]->rect.adjusted(2, 2, -2, -2);
            const QRect b = texts[j]->rect.adjusted(2, 2, -2, -2);
            if (a.intersects(b))
                return QStringLiteral("\"%1\" overlaps \"%2\"").arg(texts[i]->text, texts[j]->text);
        }
    return {};
}

// The same for the first page of the model where two texts overlap, with its number.
inline QString firstOverlap(const PageModel& model)
{
    for (const Page& page : model.pages)
        if (const QString overlap = firstOverlap(page); !overlap.isEmpty())
            return QStringLiteral("page %1: %2").arg(page.number).arg(overlap);
    return {};
}

} // namespace kalvion::test

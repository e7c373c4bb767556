#include "browse_buttons.h"

#include "browse_window.h"

namespace kalvion {

ButtonDecl printButton(const QString& text, const QString& objectName, const QString& procedure,
                       std::function<void(BrowseWindow&)> prepare)
{
    ButtonDecl b;
    b.text = text;
    b.objectName = objectName;
    b.procedure = procedure;
    b.prepare = std::move(prepare);
    return b;
}

ButtonDecl printHighlightedNumber(const QString& text, const QString& objectName, const QString& procedure,
                                  int numberField, std::atomic<quint32>& handOver)
{
    ButtonDecl b = printButton(text, objectName, procedure, [numberField, &handOver](BrowseWindow& w) {
        const std::optional<Record> r = w.highlighted();
        handOver.store(r ? quint32(r->number(numberField)) : 0);
    });
    // Without a row there is no record to print: the sheet would come out blank under number 0.
    b.needsRow = true;
    return b;
}

} // namespace kalvion

/*
 * A press of the button builds a declaration, takes the highlighted record's number from the first
 * component of its number key and hands it to storeNumberedCopy. That result decides what follows:
 * a failed copy re-reads the list and returns 0, while a stored one is confirmed to the user
 * before the list is refreshed at the table's current record.
 */
#include "record_copy.h"

#include "browse_window.h"

#include "data/messages/messages.h"
#include "data/records/table_manager.h"

namespace kalvion {

quint32 copyHighlighted(BrowseWindow& browse, const CopyButtonDecl& decl)
{
    const std::optional<Record> highlighted = browse.highlighted();
    if (!highlighted)
        return 0;
    const int numberField = keyDef(decl.copy.numberKey).components.value(0);
    const auto source = quint32(highlighted->number(numberField));
    const CopyResult result = storeNumberedCopy(browse.table(), decl.copy, source);
    // A failed copy still passes on the highest number it found, but a failure with 0 leaves the
    // earlier value alone.
    if (decl.lastNumber && (result.outcome == Outcome::Done || result.highest != 0))
        decl.lastNumber->store(result.highest);
    if (result.sourceMissing)
        browse.messages().notice(decl.missing.contains(QLatin1String("%1")) ? decl.missing.arg(source)
                                                                            : decl.missing);
    if (result.outcome != Outcome::Done) {
        // Whatever failed, the list shows what is stored now.
        browse.refresh();
        return 0;
    }
    browse.messages().notice(decl.confirmation + QString::number(result.number) + QLatin1Char('.'));
    browse.refreshAt(browse.table().record());
    return result.number;
}

ButtonDecl copyButton(const QString& text, const QString& objectName, std::function<CopyButtonDecl()> decl)
{
    ButtonDecl b;
    b.text = text;
    b.objectName = objectName;
    b.icon = QStringLiteral("Find.ico");
    b.needsRow = true;
    b.pressed = [decl = std::move(decl)](BrowseWindow& w) { copyHighlighted(w, decl()); };
    return b;
}

} // namespace kalvion

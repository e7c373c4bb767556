// The print buttons every register's browse carries: a document started by name, and the
// buttons that first hand the highlighted record's number to the document ("Ispis zbirke" sets
// IspisBrojZB to the highlighted collection's number, and is disabled while the list is empty).
#pragma once

#include "declarations.h"

#include <atomic>

namespace kalvion {

// A print button: `prepare` (may be empty) runs before `procedure` starts.
ButtonDecl printButton(const QString& text, const QString& objectName, const QString& procedure,
                       std::function<void(BrowseWindow&)> prepare = {});

// A print button for the highlighted record: before `procedure` starts, `handOver` gets the
// highlighted record's number field (field index `numberField`). The button is enabled only
// while the list has a row.
ButtonDecl printHighlightedNumber(const QString& text, const QString& objectName, const QString& procedure,
                                  int numberField, std::atomic<quint32>& handOver);

template <FieldType T>
ButtonDecl printHighlighted(const QString& text, const QString& objectName, const QString& procedure,
                            Field<T> numberField, std::atomic<quint32>& handOver)
{
    return printHighlightedNumber(text, objectName, procedure, numberField.index, handOver);
}

} // namespace kalvion

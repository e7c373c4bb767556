// Validation of a table manager's record buffer: value lists, ranges, the range of each field's
// type, text widths, the Windows-1250 repertoire without control characters, and the years a
// date may fall in.
#include "table_manager.h"

#include "../values/dates.h"
#include "../values/text.h"
#include "context.h"

#include <limits>

namespace kalvion {

namespace {

// Both ends are inclusive. They are 64-bit so that the largest unsigned 32-bit value and the
// negative signed minimum fit the same type.
struct Bounds
{
    qint64 low;
    qint64 high;
};

// Dates and times share the signed 32-bit range with Int32. Text is listed only to complete the
// switch, since validateField() returns before it gets here for a text field.
Bounds typeBounds(FieldType type)
{
    switch (type) {
    case FieldType::UInt32:
        return {0, std::numeric_limits<quint32>::max()};
    case FieldType::UInt16:
        return {0, std::numeric_limits<quint16>::max()};
    case FieldType::UInt8:
        return {0, std::numeric_limits<quint8>::max()};
    case FieldType::Int32:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Text:
        break;
    }
    return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
}

} // namespace

// The first broken rule ends the check, so one call gives at most one message. `report` decides
// only whether that message is shown; the result is the same either way. `field` must be a valid
// index of the table's fields.
bool TableManager::validateField(int field, Report report)
{
    const TableDef& t = def();
    const FieldDef& f = t.fields.at(field);
    const bool tell = report == Report::Yes;
    Messages& messages = m_context.messages();

    if (f.isText()) {
        const QString value = m_record.text(field);
        // The length is counted in UTF-16 units, and a text of exactly the field's width passes.
        if (value.size() > f.width) {
            if (tell)
                messages.notice(QStringLiteral("Polje \"%1\" može imati najviše %2 znakova.")
                                    .arg(f.label())
                                    .arg(f.width));
            return false;
        }
        if (const char32_t bad = text::firstOutsideWindows1250(value)) {
            if (tell)
                messages.notice(QStringLiteral("Polje \"%1\" sadrži znak koji se ne može spremiti: %2.")
                                    .arg(f.label(), text::describe(bad)));
            return false;
        }
        if (const char32_t control = text::firstControl(value)) {
            if (tell)
                messages.notice(
                    QStringLiteral("Polje \"%1\" sadrži kontrolni znak koji se ne može spremiti: %2.")
                        .arg(f.label(), text::describe(control)));
            return false;
        }
        return true;
    }

    const qint64 value = m_record.number(field);
    // A range rule's label replaces the field's own in the type-range message; with several rules
    // for the field the last one's stays.
    QString rangeLabel = f.label();
    for (const RangeRule& r : t.ranges)
        if (r.field == field)
            rangeLabel = r.label;
    // Tested on the 64-bit value, before any narrowing: 300 in a UInt8 field is refused with "0 ..
    // 255" even when the table has no range rule for it.
    const Bounds b = typeBounds(f.type);
    if (value < b.low || value > b.high) {
        if (tell) {
            MessageArgs a;
            a.file = t.label;
            a.field = rangeLabel;
            a.message = QStringLiteral("%1 .. %2").arg(b.low).arg(b.high);
            messages.raise(18, a);
        }
        return false;
    }
    // Zero means no date and passes here, but the value list and range checks below still apply to
    // it.
    if (f.type == FieldType::Date && value != 0 && (value < dates::firstDay() || value > dates::lastDay())) {
        if (tell)
            messages.notice(QStringLiteral("Polje \"%1\": datum mora biti od %2 do %3")
                                .arg(f.label(), dates::formatDate(dates::firstDay()),
                                     dates::formatDate(dates::lastDay())));
        return false;
    }
    const auto list = t.valueLists.constFind(field);
    if (list != t.valueLists.constEnd() && !list->contains(value)) {
        if (tell) {
            MessageArgs a;
            a.file = t.label;
            a.field = list->label;
            a.message = list->listText();
            messages.raise(17, a);
        }
        return false;
    }
    // Each rule for the field must hold, so 1 to 10 together with 5 to 20 leaves 5 to 10. The
    // first one broken supplies the label and text.
    for (const RangeRule& r : t.ranges) {
        if (r.field == field && (value < r.low || value > r.high)) {
            if (tell) {
                MessageArgs a;
                a.file = t.label;
                a.field = r.label;
                a.message = r.text;
                messages.raise(18, a);
            }
            return false;
        }
    }
    return true;
}

// Fields are checked in index order and the first failure stops the loop, so later faulty fields
// go unreported until that one is corrected.
bool TableManager::validateRecord(Report report)
{
    const int n = int(def().fields.size());
    for (int i = 0; i < n; ++i)
        if (!validateField(i, report))
            return false;
    return true;
}

} // namespace kalvion

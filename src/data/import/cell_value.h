// One cell of an imported file as the value of its field: texts as they are (export's leading
// apostrophe taken off a CSV cell), dates as "02.09.2019.", "2.9.2019" or "2019-09-02", times as
// "14:05:00", coded fields as the texts of their value lists (blanks and case forgiven; a request's
// kind also as the lists word it), check boxes as Da or Ne, numbers as digits. An empty cell is no
// value (0 or empty text).
#pragma once

#include <QString>

namespace kalvion {
class Record;
}

namespace kalvion::importing {

// How a header or a code's text is compared: blanks collapsed, case ignored.
QString foldedText(const QString& s);

// Sets `field` of `record` from `cell`; empty, or the problem in Croatian ("31.02.2024 nije
// ispravan datum") when the text is no value of the field (the field is then left as it was).
QString setCell(Record& record, int field, const QString& cell, bool guarded);

} // namespace kalvion::importing

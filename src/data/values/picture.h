// Display pictures, shared by lists, forms and documents: "@n13" (or "n13") a number of up to 13
// digits, "@s150" text of 150 characters, "@d17" a date in the short date form, "@n6~.~" a
// number followed by a point, "N3" a page number, "pStr. <<#p" text with the page number in it.
// A trailing "B" ("d17B", "n13B") shows 0 empty. A number gives just its digits (the caller
// aligns it); one with more digits than its picture holds shows as "#"s of that width, never
// as a wrong number. Texts lose their trailing spaces and are cut to the picture's width.
#pragma once

#include <QString>
#include <QVariant>

namespace kalvion {

struct Picture
{
    enum class Kind { Number, Text, Date, Pattern, None };
    Kind kind = Kind::None;
    int width = 0;       // digits or characters
    QString suffix;      // "~.~" gives "."
    QString pattern;     // for Kind::Pattern: the text with "<<#" marking the number
    bool blankZero = false; // "B" flag: 0 shows empty

    static Picture parse(QStringView picture); // leading "@" optional
};

// The text a value shows through a picture. Dates are day numbers; a date of 0 shows empty.
QString formatPicture(const Picture& picture, const QVariant& value);
QString formatPicture(QStringView picture, const QVariant& value);

} // namespace kalvion

/*
 * Turns a picture string into a Picture and formats values with it. Picture::parse() takes the
 * kind from the first letter; for numbers, texts and dates the width, the suffix and the
 * blank-zero flag follow in that order, while a pattern keeps its literal text. formatPicture()
 * switches on the kind and gives an empty string for a value it can't read as the number or date
 * asked for.
 */
#include "picture.h"

#include "dates.h"
#include "text.h"

#include <limits>

namespace kalvion {

namespace {

bool isSlot(QChar c)
{
    return c == QLatin1Char('<') || c == QLatin1Char('#');
}

// Digits of the number picture; leading fill and sign marks ("-", "_", "*") are accepted.
int readWidth(QStringView s, qsizetype& i)
{
    while (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('*')))
        ++i;
    int width = 0;
    // isDigit() also accepts the digits of other scripts, for which subtracting '0' would give a
    // wrong value; hence the ASCII limit.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 0x80) {
        width = width * 10 + (s[i].unicode() - '0');
        ++i;
    }
    return width;
}

// The minus sign counts towards the width: -12 in width 2 gives "##". Width 0 sets no limit.
QString numberText(qint64 v, int width)
{
    const QString digits = QString::number(v);
    if (width > 0 && digits.size() > width)
        return QString(width, QLatin1Char('#')); // never a wrong number
    return digits;
}

// Null and blank text count as 0, so that the blank-zero flag works on them as well; other text
// that isn't a whole number gives false.
bool toNumber(const QVariant& value, qint64& out)
{
    if (!value.isValid() || value.isNull()) {
        out = 0;
        return true;
    }
    bool ok = false;
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        if (s.isEmpty()) {
            out = 0;
            return true;
        }
        out = s.toLongLong(&ok);
        return ok;
    }
    out = value.toLongLong(&ok);
    return ok;
}

} // namespace

Picture Picture::parse(QStringView picture)
{
    Picture p;
    QStringView s = picture.trimmed();
    if (s.startsWith(QLatin1Char('@')))
        s = s.mid(1);
    if (s.isEmpty())
        return p;

    const QChar kind = s[0].toLower();
    if (kind == QLatin1Char('p')) {
        // "pStr. <<#p": the text between the two markers; "<" and "#" are digit places.
        QStringView body = s.mid(1);
        if (body.endsWith(QLatin1Char('p')) || body.endsWith(QLatin1Char('P')))
            body.chop(1);
        // The flag may follow the closing marker: "p##pB" loses its "B" here and then the "p"
        // before it, which leaves "##".
        if (body.endsWith(QLatin1Char('B'))) {
            p.blankZero = true;
            body.chop(1);
            if (body.endsWith(QLatin1Char('p')) || body.endsWith(QLatin1Char('P')))
                body.chop(1);
        }
        p.kind = Kind::Pattern;
        p.pattern = body.toString();
        // Only digit places count, not the literal text: "Str. <<#" has width 3.
        for (QChar c : body)
            if (isSlot(c))
                ++p.width;
        return p;
    }

    qsizetype i = 1;
    if (kind == QLatin1Char('n'))
        p.kind = Kind::Number;
    else if (kind == QLatin1Char('s'))
        p.kind = Kind::Text;
    else if (kind == QLatin1Char('d'))
        p.kind = Kind::Date;
    else
        return p;
    p.width = readWidth(s, i);

    // Decimal places of a number picture ("n9.2") are not used by the tables; skip them.
    if (p.kind == Kind::Number && i < s.size() && (s[i] == QLatin1Char('.') || s[i] == QLatin1Char('`'))) {
        ++i;
        while (i < s.size() && s[i].isDigit())
            ++i;
    }
    // "~.~": a literal text after the value.
    if (i < s.size() && s[i] == QLatin1Char('~')) {
        // "n3~.~" shows 5 as "5."; without a second "~" there is no suffix.
        const qsizetype end = s.indexOf(QLatin1Char('~'), i + 1);
        if (end > i) {
            p.suffix = s.mid(i + 1, end - i - 1).toString();
            i = end + 1;
        }
    }
    for (; i < s.size(); ++i)
        if (s[i] == QLatin1Char('B') || s[i] == QLatin1Char('b'))
            p.blankZero = true;
    return p;
}

QString formatPicture(const Picture& picture, const QVariant& value)
{
    switch (picture.kind) {
    case Picture::Kind::Number: {
        qint64 v = 0;
        if (!toNumber(value, v))
            return QString();
        if (v == 0 && picture.blankZero)
            return QString();
        return numberText(v, picture.width) + picture.suffix;
    }
    case Picture::Kind::Text: {
        const QString t = text::rtrim(value.toString());
        return picture.width > 0 ? text::cut(t, picture.width) : t;
    }
    case Picture::Kind::Date: {
        qint64 v = 0;
        // The upper limit keeps the cast below from turning a number too large for 32 bits into
        // some other date.
        if (!toNumber(value, v) || v <= 0 || v > std::numeric_limits<qint32>::max())
            return QString();
        return dates::formatDate(qint32(v)) + picture.suffix;
    }
    case Picture::Kind::Pattern: {
        qint64 v = 0;
        if (!toNumber(value, v))
            return QString();
        if (v == 0 && picture.blankZero)
            return QString();
        const bool negative = v < 0;
        // The sign is kept apart and takes no digit place, so -12 fits "##" here, unlike in a
        // number picture of width 2.
        QString digits = QString::number(negative ? -v : v);
        const bool overflow = digits.size() > picture.width;
        // Digits fill the places from the right; a "#" place without a digit shows 0, a "<"
        // place without one shows nothing.
        QString out;
        // With "Str. <<#", 7 gives "Str. 7" and 1234 gives "Str. ###"; with "##", 5 gives "05".
        qsizetype next = digits.size() - 1;
        for (qsizetype i = picture.pattern.size() - 1; i >= 0; --i) {
            const QChar c = picture.pattern.at(i);
            if (!isSlot(c)) {
                out.prepend(c);
            } else if (overflow) {
                out.prepend(QLatin1Char('#'));
            } else if (next >= 0) {
                out.prepend(digits.at(next--));
            } else if (c == QLatin1Char('#')) {
                out.prepend(QLatin1Char('0'));
            }
        }
        if (negative && !overflow) {
            // The sign goes just before the first digit.
            for (qsizetype i = 0; i < out.size(); ++i) {
                if (out.at(i).isDigit()) {
                    out.insert(i, QLatin1Char('-'));
                    break;
                }
            }
        }
        return out;
    }
    case Picture::Kind::None:
        break;
    }
    // An empty picture or one of an unknown kind ends up here, and the value is shown as plain
    // text.
    return text::rtrim(value.toString());
}

QString formatPicture(QStringView picture, const QVariant& value)
{
    return formatPicture(Picture::parse(picture), value);
}

} // namespace kalvion

/*
 * Trims, compares, checks and joins plain strings without keeping any state. The Windows-1250
 * checks share one table lookup made per UTF-16 unit, and the control-character check also drives
 * the replacement in printable(). Trimming likewise underlies both comparing and joining; it takes
 * off U+0020 alone, so a trailing tab or no-break space still counts.
 */
#include "text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

namespace kalvion::text {

QString composed(const QString& s)
{
    return s.normalized(QString::NormalizationForm_C);
}

QString rtrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return n == s.size() ? s : s.left(n);
}

QString cut(const QString& s, int width)
{
    // QString::left() returns the whole string for a negative length, so a negative width is
    // turned into 0 and gives an empty text.
    if (width < 0)
        width = 0;
    return s.size() <= width ? s : s.left(width);
}

bool sameText(const QString& a, const QString& b)
{
    // rtrim() only supplies the two lengths here. The comparison itself is exact: "a " equals "a",
    // but not "A", and a composed letter differs from its decomposed form.
    return QStringView(a).left(rtrim(a).size()) == QStringView(b).left(rtrim(b).size());
}

namespace {

// The characters of Windows-1250 above ASCII, bytes 0x80 to 0xFF in order; 0 marks the five
// bytes the code page leaves undefined.
constexpr std::array<char16_t, 128> Cp1250High = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

bool inCp1250(char16_t c)
{
    if (c < 0x80)
        return true;
    return c != 0 && std::find(Cp1250High.begin(), Cp1250High.end(), c) != Cp1250High.end();
}

// A literal joiner such as ", " or " ": no letter or digit in it.
bool isSeparator(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

} // namespace

bool isWindows1250(const QString& s, QChar* bad)
{
    for (QChar c : s) {
        if (!inCp1250(c.unicode())) {
            // A QChar holds one UTF-16 unit, so for a character above U+FFFF this is just its high
            // surrogate; firstOutsideWindows1250() gives the whole code point.
            if (bad)
                *bad = c;
            return false;
        }
    }
    return true;
}

char32_t firstOutsideWindows1250(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (inCp1250(c.unicode()))
            continue;
        // No surrogate is in the table, so a pair is caught at its first half and put together
        // here. An unpaired half is returned as its own value.
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            return QChar::surrogateToUcs4(c, s.at(i + 1));
        return c.unicode();
    }
    return 0;
}

char32_t firstControl(const QString& s)
{
    for (const QChar c : s) {
        // The category takes in U+007F and U+0080 to U+009F as well as the codes below the space.
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            return c.unicode();
    }
    return 0;
}

QString printable(const QString& s)
{
    if (!firstControl(s))
        return s;
    QString out = s;
    for (QChar& c : out)
        if (firstControl(QString(c)))
            c = QLatin1Char('?');
    return out;
}

QString describe(char32_t c)
{
    // Padded to at least four hex digits: 0xE9 gives U+00E9, while 0x1F600 keeps its five.
    const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    char name[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_charName(UChar32(c), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
    // A name too long for the buffer sets a failure status and a character without a name gives
    // length 0; both fall back to the code alone.
    const QString named =
        U_SUCCESS(status) && length > 0 ? code + QLatin1Char(' ') + QString::fromLatin1(name, length) : code;
    // The character itself only where it shows as itself: not a mark, a space or a control.
    const int category = u_charType(UChar32(c));
    const bool visible =
        category != U_NON_SPACING_MARK && category != U_ENCLOSING_MARK &&
        category != U_COMBINING_SPACING_MARK && category != U_CONTROL_CHAR && category != U_FORMAT_CHAR &&
        category != U_SPACE_SEPARATOR && category != U_LINE_SEPARATOR && category != U_PARAGRAPH_SEPARATOR &&
        category != U_SURROGATE && category != U_PRIVATE_USE_CHAR && category != U_UNASSIGNED;
    if (!visible)
        return named;
    return QString::fromUcs4(&c, 1) + QStringLiteral(" (") + named + QLatin1Char(')');
}

QString join(std::initializer_list<QString> parts)
{
    QString out;
    // The parts are trimmed, not the result, so a separator at the end keeps its space: "a" and ",
    // " give "a, ".
    for (const QString& p : parts)
        out += isSeparator(p) ? p : rtrim(p);
    return out;
}

} // namespace kalvion::text

/*
 * Parses a list's column format string into ColumnFormat entries in one pass from left to right. A
 * Reader holds the position; the helpers consume text from it and report failure, while
 * parseColumnFormat() takes them through width, alignment, flags, header, picture and colours for
 * each column. The first error ends the parse, but columns finished before it stay in the result,
 * so callers have to look at `error`.
 */
#include "column_format.h"

namespace kalvion {

namespace {

// At the end of the text peek() and take() give a null character instead of failing, so callers
// can compare without testing for the end. It only views the text, which must outlive it.
class Reader
{
public:
    explicit Reader(QStringView s) : m_s(s) {}

    bool atEnd() const { return m_pos >= m_s.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_s[m_pos]; }
    QChar take() { return atEnd() ? QChar() : m_s[m_pos++]; }
    qsizetype pos() const { return m_pos; }
    bool accept(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    // Digits; -1 when there are none.
    int number()
    {
        // Starting at -1 tells "0" from no digits at all. "120L" runs through 1, 12 and 120 and
        // stops before the L.
        int v = -1;
        while (!atEnd() && m_s[m_pos].isDigit()) {
            v = (v < 0 ? 0 : v) * 10 + m_s[m_pos].digitValue();
            ++m_pos;
            // Tested after each digit, so the value stays far below the limit of int however many
            // digits follow.
            if (v > 100000)
                return -2; // absurd; reported by the caller
        }
        return v;
    }

    // Up to (not including) `end`; false when `end` never comes.
    bool until(QChar end, QString& out)
    {
        // An end mark right at the position gives an empty string and counts as success, so "~~"
        // is a valid empty header. On failure neither the position nor `out` changes.
        const qsizetype e = m_s.indexOf(end, m_pos);
        if (e < 0)
            return false;
        out = m_s.mid(m_pos, e - m_pos).toString();
        m_pos = e + 1;
        return true;
    }

private:
    QStringView m_s;
    qsizetype m_pos = 0;
};

std::optional<Qt::Alignment> alignmentOf(QChar c)
{
    switch (c.unicode()) {
    case 'L':
        return Qt::AlignLeft;
    case 'C':
        return Qt::AlignHCenter;
    case 'R':
        return Qt::AlignRight;
    case 'D': // decimal: numbers line up on the right
        return Qt::AlignRight;
    default:
        return std::nullopt;
    }
}

// "(n)" after an alignment; 0 when absent. False on a malformed indent.
bool readIndent(Reader& r, int& indent)
{
    indent = 0;
    if (!r.accept(QLatin1Char('(')))
        return true;
    const int n = r.number();
    // "(2)" gives 2, while "()" and an oversized number both come back negative and fail.
    if (n < 0 || !r.accept(QLatin1Char(')')))
        return false;
    indent = n;
    return true;
}

QString where(const Reader& r, const QString& what)
{
    return QStringLiteral("%1 at position %2").arg(what).arg(r.pos() + 1);
}

// "E(fg,bg,selFg,selBg)": each part empty or a 0BBGGRRh colour.
bool readColours(Reader& r, ColumnFormat& c, QString& error)
{
    QString inside;
    if (!r.accept(QLatin1Char('(')) || !r.until(QLatin1Char(')'), inside)) {
        error = where(r, QStringLiteral("unterminated colour attribute"));
        return false;
    }
    const QStringList parts = inside.split(QLatin1Char(','));
    // There are four targets below, so this check also keeps the loop inside the array.
    if (parts.size() > 4) {
        error = where(r, QStringLiteral("too many colours"));
        return false;
    }
    QColor* targets[4] = {&c.foreground, &c.background, &c.selectedForeground, &c.selectedBackground};
    for (int i = 0; i < parts.size(); ++i) {
        const QString p = parts[i].trimmed();
        // An empty part leaves its colour unset: "E(,0FFFFH)" sets only the background, to yellow.
        if (p.isEmpty())
            continue;
        const auto colour = parseBgrColour(p);
        if (!colour) {
            error = where(r, QStringLiteral("bad colour \"%1\"").arg(p));
            return false;
        }
        *targets[i] = *colour;
    }
    return true;
}

} // namespace

std::optional<QColor> parseBgrColour(QStringView text)
{
    QStringView t = text.trimmed();
    if (t.endsWith(QLatin1Char('H'), Qt::CaseInsensitive))
        t.chop(1);
    else
        return std::nullopt;
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok, 16);
    if (!ok || v > 0xFFFFFFull)
        return std::nullopt;
    // Red sits in the lowest byte. "0FF8000H" loses its H and reads as FF8000: red 00, green 80,
    // blue FF, giving QColor(0, 128, 255).
    const int red = int(v & 0xFF);
    const int green = int((v >> 8) & 0xFF);
    const int blue = int((v >> 16) & 0xFF);
    return QColor(red, green, blue);
}

// Example: "60L(2)|M~Naziv~@s30@" gives one column of width 60, left aligned with indent 2,
// resizable, with header "Naziv", the header aligned left as well and picture "s30".
ColumnFormatParse parseColumnFormat(QStringView format)
{
    ColumnFormatParse result;
    Reader r(format);
    while (!r.atEnd()) {
        ColumnFormat c;
        const int width = r.number();
        // Catches both a missing number and one that is too large.
        if (width < 0) {
            result.error = where(r, QStringLiteral("column width expected"));
            return result;
        }
        c.width = width;
        const auto align = alignmentOf(r.peek());
        if (!align) {
            result.error = where(r, QStringLiteral("alignment L, C, R or D expected"));
            return result;
        }
        r.take();
        c.alignment = *align;
        if (!readIndent(r, c.indent)) {
            result.error = where(r, QStringLiteral("malformed indent"));
            return result;
        }
        // Flags up to the header.
        while (!r.atEnd() && r.peek() != QLatin1Char('~')) {
            const QChar f = r.take();
            switch (f.unicode()) {
            case 'M':
                c.resizable = true;
                break;
            case 'J':
                c.icon = true;
                break;
            // These flags are accepted but leave no trace in the result, so a format that uses
            // them still parses.
            case '|': // right border
            case '_': // underline
            case '/': // last on the line
            case 'Y': // colour-style column
            case 'F': // fixed
            case 'I': // icon from the list
            case 'T': // tree
            case '?': // locator column
                break;
            default:
                result.error = where(r, QStringLiteral("unknown column flag '%1'").arg(f));
                return result;
            }
        }
        if (!r.accept(QLatin1Char('~')) || !r.until(QLatin1Char('~'), c.header)) {
            result.error = where(r, QStringLiteral("header between tildes expected"));
            return result;
        }
        // The header follows the column unless a letter of its own comes after the closing tilde.
        // There is no confusion with the next column, which has to begin with a digit.
        c.headerAlignment = c.alignment;
        if (const auto ha = alignmentOf(r.peek())) {
            r.take();
            c.headerAlignment = *ha;
            if (!readIndent(r, c.headerIndent)) {
                result.error = where(r, QStringLiteral("malformed header indent"));
                return result;
            }
        }
        if (r.accept(QLatin1Char('@'))) {
            // An empty picture, "@@", is refused like an unterminated one.
            if (!r.until(QLatin1Char('@'), c.picture) || c.picture.isEmpty()) {
                result.error = where(r, QStringLiteral("unterminated picture"));
                return result;
            }
        }
        // Attributes that close the column.
        while (r.peek() == QLatin1Char('E')) {
            r.take();
            if (!readColours(r, c, result.error))
                return result;
        }
        // Added only when complete, so a column that failed halfway never reaches the result.
        result.columns.append(c);
    }
    // Reached with an empty format, which the loop above passes over without an error.
    if (result.columns.isEmpty())
        result.error = QStringLiteral("no columns");
    return result;
}

} // namespace kalvion

#include "text_measure.h"

#include "fonts.h"

#include <algorithm>
#include <cmath>

namespace kalvion {

const TextMeasure::Face& TextMeasure::face(const FontSpec& spec)
{
    if (m_last >= 0 && m_faces[m_last].spec == spec)
        return m_faces[m_last];
    for (int i = 0; i < m_faces.size(); ++i) {
        if (m_faces[i].spec == spec) {
            m_last = i;
            return m_faces[i];
        }
    }
    const QFont font = printFont(spec);
    QFontMetricsF metrics(font, milDevice());
    const Mils lineHeight = Mils(std::ceil(metrics.lineSpacing()));
    m_faces.append(Face{spec, font, metrics, lineHeight, metrics.maxWidth(), {}});
    m_last = int(m_faces.size()) - 1;
    return m_faces.last();
}

Mils TextMeasure::width(const Face& face, const QString& line)
{
    return Mils(std::ceil(face.metrics.horizontalAdvance(line)));
}

QString TextMeasure::cut(const Face& face, const QString& line, Mils width)
{
    // Short texts fit without shaping them.
    if (qreal(line.size()) * face.maxAdvance <= width)
        return line;
    if (face.metrics.horizontalAdvance(line) <= width)
        return line;
    // Binary search on the length of the beginning that fits.
    qsizetype low = 0;
    qsizetype high = line.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (face.metrics.horizontalAdvance(line.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    // Never split a surrogate pair.
    if (low > 0 && line.at(low - 1).isHighSurrogate())
        --low;
    return line.left(low);
}

namespace {

// Characters after which a token too long for its line may be broken.
bool isSeparator(QChar c)
{
    static const QString separators = QStringLiteral("-/\\.,;:_)]}|+");
    return separators.contains(c);
}

} // namespace

bool TextMeasure::clearlyTooWide(const Face& face, QStringView paragraph, Mils width)
{
    if (qreal(paragraph.size()) * face.maxAdvance <= width)
        return false;
    const qreal limit = 2.0 * width + 2;
    qreal summed = 0;
    const qsizetype n = paragraph.size();
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && paragraph.at(end).isSpace())
            ++end;
        while (end < n && !paragraph.at(end).isSpace())
            ++end;
        summed += pieceWidth(face, paragraph.mid(pos, end - pos));
        if (summed > limit)
            return true;
        pos = end;
    }
    return false;
}

bool TextMeasure::fits(const Face& face, QStringView line, Mils width)
{
    return qreal(line.size()) * face.maxAdvance <= width || face.metrics.horizontalAdvance(line.toString()) <= width;
}

qreal TextMeasure::pieceWidth(const Face& face, QStringView piece)
{
    // Bounded: a long document of ever new words never holds more than this many.
    constexpr qsizetype MaxPieces = 1 << 16;
    const QString key = piece.toString();
    if (const auto it = face.pieces.constFind(key); it != face.pieces.constEnd())
        return *it;
    if (face.pieces.size() >= MaxPieces)
        face.pieces.clear();
    const qreal w = face.metrics.horizontalAdvance(key);
    face.pieces.insert(key, w);
    return w;
}

qsizetype TextMeasure::tokenBreak(const Face& face, QStringView token, Mils width)
{
    // The longest beginning that fits and ends in a separator; else the longest that fits at all
    // (at least one character, so that the text always moves on).
    const qsizetype fitting = cut(face, token.toString(), width).size();
    for (qsizetype i = fitting; i > 0; --i)
        if (isSeparator(token.at(i - 1)) && i < token.size())
            return i;
    return std::max<qsizetype>(1, fitting);
}

QStringList TextMeasure::wrap(const Face& face, const QString& text, Mils width)
{
    QStringList lines;
    const QStringList paragraphs = normaliseBreaks(text).split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        if (paragraph.trimmed().isEmpty()) {
            lines.append(QString());
            continue;
        }
        // A paragraph whose pieces add up to far more than the width cannot fit, whatever the
        // kerning between them: it is not shaped whole just to find that out.
        if (!clearlyTooWide(face, paragraph, width) && fits(face, paragraph, width)) {
            lines.append(paragraph);
            continue;
        }
        // Greedy, breaking only at blanks: a line takes whole tokens (runs of non-blanks) while
        // they fit, keeping the blanks between them as typed. A token wider than a whole line
        // is broken after a separator ("UR-117/" "2019-ZG"), or where it must.
        const QStringView all(paragraph);
        const qsizetype n = all.size();
        qsizetype lineStart = 0; // blanks the paragraph starts with stay on its first line
        qsizetype lineEnd = 0;
        qreal lineWidth = 0; // of all.mid(lineStart, lineEnd - lineStart), summed piece by piece
        bool hasToken = false;
        qsizetype pos = 0;
        for (;;) {
            while (pos < n && all.at(pos).isSpace())
                ++pos;
            if (pos >= n)
                break;
            qsizetype tokenEnd = pos;
            while (tokenEnd < n && !all.at(tokenEnd).isSpace())
                ++tokenEnd;
            // The line with this token, measured by adding the token (and the blanks before it)
            // to what the line already holds: each piece is shaped once, not the whole line again
            // for every token. Only a sum close to the width is settled by measuring the line.
            const qsizetype from = hasToken ? lineEnd : lineStart;
            const qreal base = hasToken ? lineWidth : 0;
            const qreal summed = base + pieceWidth(face, all.mid(from, tokenEnd - from));
            const qreal margin = std::max<qreal>(2, width * 0.01);
            bool fitsLine = summed <= width - margin;
            if (!fitsLine && summed <= width + margin)
                fitsLine = fits(face, all.mid(lineStart, tokenEnd - lineStart), width);
            if (fitsLine) {
                lineEnd = tokenEnd;
                lineWidth = summed;
                hasToken = true;
                pos = tokenEnd;
                continue;
            }
            if (hasToken)
                lines.append(all.mid(lineStart, lineEnd - lineStart).toString());
            // The token starts a new line, broken while it is wider than the line.
            while (!fits(face, all.mid(pos, tokenEnd - pos), width)) {
                const qsizetype k = tokenBreak(face, all.mid(pos, tokenEnd - pos), width);
                lines.append(all.mid(pos, k).toString());
                pos += k;
            }
            lineStart = pos;
            lineEnd = tokenEnd;
            lineWidth = pieceWidth(face, all.mid(lineStart, lineEnd - lineStart));
            hasToken = true;
            pos = tokenEnd;
        }
        if (hasToken)
            lines.append(all.mid(lineStart, lineEnd - lineStart).toString());
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString normaliseBreaks(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

} // namespace kalvion

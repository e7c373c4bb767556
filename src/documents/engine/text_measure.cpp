#include "text_measure.h"

#include "fonts.h"

#include <QTextLayout>
#include <QTextOption>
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
    m_faces.append(Face{spec, font, metrics, lineHeight, metrics.maxWidth()});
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

QStringList TextMeasure::wrap(const Face& face, const QString& text, Mils width)
{
    QStringList lines;
    const QStringList paragraphs = normaliseBreaks(text).split(QLatin1Char('\n'));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : paragraphs) {
        if (paragraph.trimmed().isEmpty()) {
            lines.append(QString());
            continue;
        }
        if (qreal(paragraph.size()) * face.maxAdvance <= width || face.metrics.horizontalAdvance(paragraph) <= width) {
            lines.append(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, face.font, milDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            lines.append(part);
        }
        layout.endLayout();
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

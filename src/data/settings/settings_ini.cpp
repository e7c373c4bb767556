/*
 * Splits an INI file into lines that hold their raw bytes beside the parsed kind, name and value.
 * Lookups use the parsed half and toBytes() joins the raw half, so an edit has to change the bytes
 * and then parse the line again to keep the two in step. setValue() either rewrites one line in
 * place or adds lines through insertLine(). The encoding is settled before the first line is
 * parsed, because parsing decodes.
 */
#include "settings_ini.h"

#include "../values/text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kalvion {

namespace {

constexpr char Windows1250[] = "windows-1250";
const QByteArray Utf8Bom("\xEF\xBB\xBF");

bool sameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

IniDocument IniDocument::fromBytes(const QByteArray& bytes)
{
    IniDocument doc;
    doc.m_utf8 = bytes.startsWith(Utf8Bom);
    const qsizetype firstBreak = bytes.indexOf('\n');
    // The first line break decides the ending of added lines, even if later lines differ; with no
    // break at all the default stays.
    if (firstBreak >= 0)
        doc.m_newline =
            (firstBreak > 0 && bytes.at(firstBreak - 1) == '\r') ? QByteArray("\r\n") : QByteArray("\n");

    qsizetype start = 0;
    // "[A]\r\nx=1" gives "[A]" ending in CRLF and "x=1" with an empty ending. A file that closes
    // with a line break gets no extra empty line.
    while (start < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', start);
        Line line;
        if (nl < 0) {
            line.text = bytes.mid(start);
            start = bytes.size();
        } else {
            const bool crlf = nl > start && bytes.at(nl - 1) == '\r';
            line.text = bytes.mid(start, nl - start - (crlf ? 1 : 0));
            line.end = crlf ? QByteArray("\r\n") : QByteArray("\n");
            start = nl + 1;
        }
        // Parsed before it is pushed, so m_lines is empty for the first line only, the one place
        // where a byte-order mark is looked for.
        doc.parse(line, doc.m_lines.empty());
        doc.m_lines.push_back(std::move(line));
    }
    return doc;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray out;
    for (const Line& line : m_lines)
        out += line.text + line.end;
    return out;
}

QString IniDocument::decode(QByteArrayView bytes) const
{
    if (m_utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(Windows1250);
    return decoder(bytes);
}

QByteArray IniDocument::encode(const QString& s) const
{
    if (m_utf8)
        return s.toUtf8();
    // A character the code page lacks is written as "?" rather than dropped.
    QString clean = s;
    for (QChar& c : clean)
        if (!text::isWindows1250(QString(c)))
            c = QLatin1Char('?');
    QStringEncoder encoder(Windows1250);
    return encoder(clean);
}

void IniDocument::parse(Line& line, bool first) const
{
    QByteArrayView raw(line.text);
    // Only the view skips the mark; line.text keeps it, so toBytes() writes it back.
    if (first && raw.startsWith(Utf8Bom))
        raw = raw.sliced(Utf8Bom.size());
    const QString t = decode(raw).trimmed();
    // Cleared first because setValue() parses a line again after changing it.
    line.kind = Line::Kind::Other;
    line.name.clear();
    line.value.clear();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return;
    if (t.startsWith(QLatin1Char('['))) {
        // "[ A ] x" is the section "A"; what follows the bracket is ignored. Without a "]" the
        // line stays Other, so the keys below it still belong to the section before.
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = Line::Kind::Section;
            line.name = t.mid(1, close - 1).trimmed();
        }
        return;
    }
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return;
    const QString key = t.left(eq).trimmed();
    if (key.isEmpty())
        return;
    QString value = t.mid(eq + 1).trimmed();
    // The size test leaves a lone quote as the value. Blanks are trimmed before the quotes come
    // off, so those inside the quotes survive.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    line.kind = Line::Kind::Key;
    line.name = key;
    line.value = value;
}

qsizetype IniDocument::findKey(const QString& section, const QString& key) const
{
    // Each header sets the flag anew, so a section split into several blocks is searched in all of
    // them and the first match in file order wins.
    bool inSection = section.isEmpty(); // keys before the first section header
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const Line& line = m_lines[size_t(i)];
        if (line.kind == Line::Kind::Section)
            inSection = sameName(line.name, section);
        else if (inSection && line.kind == Line::Kind::Key && sameName(line.name, key))
            return i;
    }
    return -1;
}

QString IniDocument::value(const QString& section, const QString& key) const
{
    const qsizetype i = findKey(section, key);
    return i < 0 ? QString() : m_lines[size_t(i)].value;
}

void IniDocument::insertLine(qsizetype at, const QString& text)
{
    // A last line without an ending gets one first; otherwise "x=1" and a new "y=2" would run
    // together as "x=1y=2".
    if (at > 0 && m_lines[size_t(at - 1)].end.isEmpty())
        m_lines[size_t(at - 1)].end = m_newline;
    Line line;
    line.text = encode(text);
    line.end = m_newline;
    parse(line, false);
    m_lines.insert(m_lines.begin() + at, std::move(line));
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    // These names would read back as something else: "a=b" as the key "a", ";x" as a comment, "[x"
    // as a header line. They are refused before anything is changed.
    if (hasLineBreak(s) || s.contains(QLatin1Char(']')) || k.isEmpty() || hasLineBreak(k) ||
        k.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char(';')) || k.startsWith(QLatin1Char('#')) ||
        k.startsWith(QLatin1Char('[')))
        return false;
    QString v = value;
    // The pair goes first, so that a CRLF becomes one space and not two.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    v = v.trimmed();

    const qsizetype found = findKey(s, k);
    if (found >= 0) {
        Line& line = m_lines[size_t(found)];
        // Compared with the parsed value, so setting 5 over x="5" changes no byte and the quotes
        // stay.
        if (line.value == v)
            return true;
        // The key as written, its "=" and the blanks after it stay; only the value changes.
        qsizetype cut = line.text.indexOf('=') + 1;
        // For "x =  5" set to 7, cut starts at 3, just after the "=", and moves over two blanks to
        // 5, giving "x =  7".
        while (cut < line.text.size() && (line.text.at(cut) == ' ' || line.text.at(cut) == '\t'))
            ++cut;
        line.text = line.text.left(cut) + encode(v);
        parse(line, found == 0);
        return true;
    }

    const QString keyLine = k + QLatin1Char('=') + v;
    // The section's first block: the new key goes after its last key.
    qsizetype header = -1;
    if (!s.isEmpty()) {
        for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
            const Line& line = m_lines[size_t(i)];
            if (line.kind == Line::Kind::Section && sameName(line.name, s)) {
                header = i;
                break;
            }
        }
    }
    if (header >= 0 || s.isEmpty()) {
        // With the header at 4, keys at 5 and 6 and a blank line at 7, last ends at 6 and the new
        // key goes in at 7, above the blank. A section without keys gets it right below its
        // header.
        qsizetype last = header;
        for (qsizetype i = header + 1; i < qsizetype(m_lines.size()); ++i) {
            const Line& line = m_lines[size_t(i)];
            if (line.kind == Line::Kind::Section)
                break;
            if (line.kind == Line::Kind::Key)
                last = i;
        }
        insertLine(last + 1, keyLine);
        return true;
    }

    // A new section at the end, after a blank line.
    if (!m_lines.empty() && !decode(m_lines.back().text).trimmed().isEmpty())
        insertLine(qsizetype(m_lines.size()), QString());
    // The size is read afresh for each insert, since the one before has lengthened the list; the
    // header must precede its key.
    insertLine(qsizetype(m_lines.size()), QLatin1Char('[') + s + QLatin1Char(']'));
    insertLine(qsizetype(m_lines.size()), keyLine);
    return true;
}

} // namespace kalvion

// The text of an initialisation file kept as its owner wrote it. Every line stays byte for byte:
// other sections and their order, comments, blank lines, line endings and the encoding
// (Windows-1250, or UTF-8 when the file starts with a UTF-8 byte-order mark). Only the line of
// a key that is set to a new value is rewritten; a key or section that is missing is added, with
// the file's own line ending (CRLF in a new file). Section and key names compare without regard
// to case, as Windows reads them; the first occurrence of a key counts.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace kalvion {

class IniDocument
{
public:
    IniDocument() = default;
    static IniDocument fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    // The value with surrounding blanks (and a pair of enclosing double quotes) removed; a null
    // QString when the key is absent.
    QString value(const QString& section, const QString& key) const;

    // False, and nothing changes, for a name the file cannot hold (empty, a line break, "]" in
    // a section, "=" in a key). Line breaks in the value become spaces.
    bool setValue(const QString& section, const QString& key, const QString& value);

private:
    struct Line
    {
        enum class Kind { Other, Section, Key };
        QByteArray text; // as read, without its line ending
        QByteArray end;  // "\r\n", "\n", or empty for a last line without one
        Kind kind = Kind::Other;
        QString name; // section name or key
        QString value;
    };

    void parse(Line& line, bool first) const;
    QByteArray encode(const QString& s) const;
    QString decode(QByteArrayView bytes) const;
    qsizetype findKey(const QString& section, const QString& key) const;
    void insertLine(qsizetype at, const QString& text);

    std::vector<Line> m_lines;
    QByteArray m_newline = "\r\n"; // the ending of lines the program adds
    bool m_utf8 = false;
};

} // namespace kalvion

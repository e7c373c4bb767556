/*
 * Turns the bytes of a CSV or JSON file into a TableFile of plain texts. readCsv decodes the
 * bytes, settles the separator from the header line, splits the text into records in one pass and
 * takes the first record as the header. readJson parses the document and gathers the header from
 * the member names of its objects. Failure is reported only through problem, so a caller must look
 * at it before header and rows. Nothing is kept between calls, and a CSV row may hold fewer or
 * more cells than the header.
 */
#include "table_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace kalvion::importing {

namespace {

// The text of the bytes; `problem` set when they cannot be decoded as asked.
QString decode(const QByteArray& bytes, Encoding encoding, QString& problem)
{
    if (encoding == Encoding::Windows1250) {
        QStringDecoder d("windows-1250");
        return d.decode(bytes);
    }
    if (encoding == Encoding::Detect) {
        // A byte-order mark names its own encoding (Excel's "Unicode text" is UTF-16).
        if (const auto marked = QStringConverter::encodingForData(bytes);
            marked && *marked != QStringConverter::Utf8) {
            // A UTF-8 mark is left out of this branch so that such a file still passes the error
            // check of the UTF-8 decoder below.
            QStringDecoder d(*marked, QStringDecoder::Flag::Stateless);
            return d.decode(bytes);
        }
    }
    // UTF-8 is tried first because its errors are telling: "š" in Windows-1250 is the lone byte
    // 0x9A, which is not valid UTF-8, so Detect falls through to the code page. ConvertInitialBom
    // keeps a leading mark in the text, and readCsv removes it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    if (encoding == Encoding::Utf8) {
        problem = QStringLiteral("datoteka nije zapisana u kodnoj stranici UTF-8");
        return {};
    }
    QStringDecoder d("windows-1250");
    return d.decode(bytes);
}

// The separator the header line holds most of outside quotes; ";" when none.
QChar separatorOf(const QString& text)
{
    int semicolons = 0, commas = 0, tabs = 0;
    // A doubled quote flips this twice and so leaves it unchanged, which is enough for counting.
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
        else if (!quoted && c == QLatin1Char('\t'))
            ++tabs;
    }
    // Tabs must beat both others, and commas must beat semicolons, so "a;b,c" with one of each is
    // split at the semicolon.
    if (tabs > semicolons && tabs > commas)
        return QLatin1Char('\t');
    if (commas > semicolons)
        return QLatin1Char(',');
    return QLatin1Char(';');
}

bool allEmpty(const QStringList& cells)
{
    return std::all_of(cells.begin(), cells.end(), [](const QString& c) { return c.trimmed().isEmpty(); });
}

} // namespace

// On false the caller's encoding is left as it was.
bool encodingByName(const QString& name, Encoding& encoding)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("utf-8") || n == QLatin1String("utf8"))
        encoding = Encoding::Utf8;
    else if (n == QLatin1String("windows-1250") || n == QLatin1String("cp1250") ||
             n == QLatin1String("windows1250"))
        encoding = Encoding::Windows1250;
    else
        return false;
    return true;
}

TableFile readCsv(const QByteArray& bytes, Encoding encoding)
{
    TableFile file;
    // Only the flag is set here; an apostrophe stays in the cell text for the caller to deal with.
    file.guarded = true;
    QString text = decode(bytes, encoding, file.problem);
    if (!file.problem.isEmpty())
        return file;
    // Left in place, the mark would become part of the first column's name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QChar separator = separatorOf(text);

    QList<QStringList> records;
    QStringList cells;
    QString cell;
    bool quoted = false;     // inside a quoted part of the cell
    // Tells a blank line from a line holding only "", where the cell is empty too but was really
    // written.
    bool rowStarted = false; // anything of the current row read
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Two quotes inside a quoted part stand for one: "a ""b"" c" gives a "b" c. The
                // second is skipped so that it does not close the part.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        // A quote may open in the middle of a cell too: with ";" as separator, ab"c;d"e reads as
        // the one cell abc;de.
        if (c == QLatin1Char('"')) {
            quoted = true;
            rowStarted = true;
        } else if (c == separator) {
            cells.append(cell);
            cell.clear();
            rowStarted = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CRLF ends one row. If the LF were not skipped it would add a blank record, and the
            // row numbers after it would be too high.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (rowStarted || !cell.isEmpty()) {
                cells.append(cell);
                records.append(cells);
            } else {
                // A blank line keeps its place as an empty record, because row numbers are taken
                // from positions in records.
                records.append(QStringList{});
            }
            cells.clear();
            cell.clear();
            rowStarted = false;
        } else {
            cell += c;
            rowStarted = true;
        }
    }
    // Rows complete so far plus one is the row being read: after two full records the message
    // names row 3.
    if (quoted) {
        file.problem = QStringLiteral("navodnik otvoren u retku %1 nije zatvoren do kraja datoteke")
                           .arg(records.size() + 1);
        return file;
    }
    // The last row may lack a line end; after a final line break there is nothing left to add.
    if (rowStarted || !cell.isEmpty()) {
        cells.append(cell);
        records.append(cells);
    }
    if (records.isEmpty() || allEmpty(records.first())) {
        file.problem = QStringLiteral("u prvom retku nema naslova stupaca");
        return file;
    }
    file.header = records.first();
    for (qsizetype r = 1; r < records.size(); ++r) {
        if (allEmpty(records[r]))
            continue;
        TableRow row;
        // records[1] is row 2, right below the header. Blank rows are skipped but still counted,
        // while a line break inside quotes does not start a new row.
        row.number = int(r + 1);
        row.cells = records[r];
        file.rows.append(row);
    }
    return file;
}

TableFile readJson(const QByteArray& bytes)
{
    TableFile file;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        file.problem = QStringLiteral("JSON nije ispravan (znak %1: %2)").arg(error.offset).arg(error.errorString());
        return file;
    }
    if (!doc.isArray()) {
        file.problem = QStringLiteral("JSON ne sadrži popis zapisa ([ {...}, ... ])");
        return file;
    }
    const QJsonArray array = doc.array();
    // The header is the union of the members of all records, so a member first met in a later
    // record still gets a column, and earlier rows have it as not given.
    for (const QJsonValue& v : array)
        if (v.isObject())
            for (const QString& key : v.toObject().keys())
                if (!file.header.contains(key))
                    file.header.append(key);
    for (qsizetype i = 0; i < array.size(); ++i) {
        TableRow row;
        // JSON has no header row, so the first record is number 1.
        row.number = int(i + 1);
        if (!array[i].isObject()) {
            file.problem = QStringLiteral("zapis %1 nije objekt ({...})").arg(i + 1);
            return file;
        }
        const QJsonObject o = array[i].toObject();
        for (const QString& key : file.header) {
            // Values are looked up by name, which keeps cells and given in step with the header
            // whatever order a record lists its members in. A missing member comes back as
            // undefined and leaves an empty text.
            const QJsonValue v = o.value(key);
            QString t;
            // Whole numbers are written through qint64 so that 1234567 stays in plain digits
            // instead of an exponent form. Booleans become the words a check box is exported with.
            if (v.isString())
                t = v.toString();
            else if (v.isDouble())
                t = v.toDouble() == double(qint64(v.toDouble())) ? QString::number(qint64(v.toDouble()))
                                                                   : QString::number(v.toDouble());
            else if (v.isBool())
                t = v.toBool() ? QStringLiteral("Da") : QStringLiteral("Ne");
            row.cells.append(t);
            row.given.append(!v.isNull() && !v.isUndefined());
        }
        file.rows.append(row);
    }
    return file;
}

} // namespace kalvion::importing

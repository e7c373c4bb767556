/*
 * Turns the text of one imported cell into the stored value of its field, or into Croatian words
 * saying why it cannot be one. setCell() settles texts and blank cells first, then dates and times
 * by the field's type, then value lists, check boxes and last whole numbers. The record is written
 * only once the text is understood. Error texts quote the cell in shortened form.
 */
#include "cell_value.h"

#include "../dictionary/code_wordings.h"
#include "../dictionary/dictionary.h"
#include "../export/csv_file.h"
#include "../export/register_export.h"
#include "../records/record.h"
#include "../values/dates.h"

#include <QHash>
#include <QRegularExpression>

namespace kalvion::importing {

// How a header or a code's text is compared: blanks collapsed, case ignored.
QString foldedText(const QString& s)
{
    return s.simplified().toCaseFolded();
}

namespace {

QString quotedValue(const QString& v)
{
    // A text of 61 characters comes out as its first 57 and three dots, 60 in all, so a long cell
    // cannot swamp the error line.
    return v.size() > 60 ? v.left(57) + QStringLiteral("...") : v;
}

// The codes a coded field accepts, by their folded texts.
QHash<QString, qint64> codeTexts(TableId table, int field)
{
    QHash<QString, qint64> codes;
    for (const auto& [code, text] : valueList(table, field).items)
        codes.insert(foldedText(text), code);
    // The other wordings of a request's kind are added only where the text is still free, so the
    // value list's own text wins when two codes share a wording.
    if (table == TableId::GGZahtjev && field == GGZAH::VRSTA.index)
        for (const wordings::RequestKind& k : wordings::requestKinds())
            for (const QString& t : {k.formText, k.tabText, k.listText})
                if (!t.trimmed().isEmpty() && !codes.contains(foldedText(t)))
                    codes.insert(foldedText(t), k.code);
    return codes;
}

bool parseWhole(const QString& text, qint64& value)
{
    // Eighteen digits stay within a qint64, whose largest value has nineteen, so the conversion
    // cannot overflow; "+5", "1.000" and "2,5" are refused.
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,18}$"));
    if (!digits.match(text).hasMatch())
        return false;
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

} // namespace

QString setCell(Record& r, int field, const QString& cell, bool guarded)
{
    const TableDef& t = r.table();
    const FieldDef& f = t.fields[field];
    if (f.isText()) {
        r.setText(field, guarded ? exporting::unguardedText(cell) : cell);
        return {};
    }
    const QString v = cell.trimmed();
    if (v.isEmpty()) {
        r.setNumber(field, 0);
        return {};
    }
    switch (f.type) {
    case FieldType::Date: {
        qint32 day = 0;
        // Day 0 stands for no date, so a text that parses to 0 is refused instead of silently
        // emptying the field.
        const QDate iso = QDate::fromString(v, QStringLiteral("yyyy-MM-dd"));
        if (iso.isValid())
            day = dates::fromDate(iso);
        else if (!dates::parseDate(v, day) || day == 0)
            return QStringLiteral("%1 nije ispravan datum").arg(quotedValue(v));
        r.setNumber(field, day);
        return {};
    }
    case FieldType::Time: {
        QTime time = QTime::fromString(v, QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(v, QStringLiteral("H:mm"));
        if (!time.isValid())
            return QStringLiteral("%1 nije ispravno vrijeme").arg(quotedValue(v));
        r.setNumber(field, dates::fromTime(time));
        return {};
    }
    default:
        break;
    }
    // The list's texts are tried before digits, and digits count only when the list has that code.
    if (t.valueLists.contains(field)) {
        const QHash<QString, qint64> codes = codeTexts(t.id, field);
        qint64 code = 0;
        if (const auto it = codes.constFind(foldedText(v)); it != codes.constEnd())
            code = *it;
        else if (!parseWhole(v, code) || !valueList(t.id, field).contains(code)) {
            QStringList texts;
            for (const auto& item : valueList(t.id, field).items)
                texts.append(item.second.trimmed());
            return QStringLiteral("%1 nije jedna od vrijednosti: %2")
                .arg(quotedValue(v), texts.join(QStringLiteral(", ")));
        }
        r.setNumber(field, code);
        return {};
    }
    // Anything but Da or Ne goes on to the number parse below, so a cell with 1 or 2 is taken as
    // well.
    if (exporting::isCheckBox(f)) {
        if (foldedText(v) == QLatin1String("da")) {
            r.setNumber(field, 1);
            return {};
        }
        if (foldedText(v) == QLatin1String("ne")) {
            r.setNumber(field, 2);
            return {};
        }
    }
    qint64 n = 0;
    if (!parseWhole(v, n))
        return exporting::isCheckBox(f) ? QStringLiteral("%1 nije Da ni Ne").arg(quotedValue(v))
                                        : QStringLiteral("%1 nije broj").arg(quotedValue(v));
    r.setNumber(field, n);
    return {};
}

} // namespace kalvion::importing

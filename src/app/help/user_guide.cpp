/*
 * Reads the guide's Markdown from the compiled-in resources, lists its second-level headings, and
 * maps a table to the heading its windows open at. The functions share no state. What ties them
 * together is the heading text: a section renamed in the guide must be renamed in sectionFor too.
 */
#include "user_guide.h"

#include <QFile>
#include <QRegularExpression>

namespace kalvion::help {

QString guideText()
{
    QFile file(QStringLiteral(":/help/upute.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

std::optional<QString> sectionFor(TableId table)
{
    switch (table) {
    case TableId::GGPoduzece:
        return QStringLiteral("Organizacija");
    case TableId::GGRadnik:
        return QStringLiteral("Zaposlenici");
    case TableId::GGZbirka:
        return QStringLiteral("Zbirke osobnih podataka");
    case TableId::GGProces:
    case TableId::GGKorak:
        return QStringLiteral("Procesi obrade i koraci");
    case TableId::GGRizik:
        return QStringLiteral("Procjena rizika i matrica");
    case TableId::GGPrivola:
        return QStringLiteral("Privole");
    case TableId::GGZahtjev:
        return QStringLiteral("Zahtjevi ispitanika");
    case TableId::GGUgovor:
        return QStringLiteral("Ugovori");
    case TableId::GGIncident:
        return QStringLiteral("Incidenti");
    case TableId::GGProcjena:
    case TableId::GGPURizik:
        return QStringLiteral("Procjene učinka");
    default:
        return std::nullopt;
    }
}

QStringList sectionHeadings(const QString& markdown)
{
    // The blank after the two hashes keeps deeper levels out: "### Unos" does not match. The lazy
    // capture leaves trailing blanks, and the carriage return of a CRLF file, to \s*, so "##
    // Privole  " gives "Privole".
    static const QRegularExpression heading(QStringLiteral("^## +(.+?)\\s*$"), QRegularExpression::MultilineOption);
    QStringList headings;
    bool inCode = false;
    for (const QString& line : markdown.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```")))
            inCode = !inCode;
        if (inCode)
            continue;
        const QRegularExpressionMatch m = heading.match(line);
        if (m.hasMatch())
            headings.append(m.captured(1));
    }
    return headings;
}

} // namespace kalvion::help

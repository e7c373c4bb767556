// The contracts register's own texts: status texts and icons of the list, the official number
// given to a contract without one, and the default clauses of a new contract.
#include "contracts.h"

#include "data/values/text.h"
#include "windows/coded_column.h"

#include <QStringList>

namespace kalvion::contracts {

namespace {

// A clause made of fixed sentences: each part without its trailing blanks, one space between.
QString sentences(const QStringList& parts)
{
    QStringList trimmed;
    for (const QString& p : parts)
        trimmed.append(text::rtrim(p));
    return trimmed.join(QLatin1Char(' '));
}

} // namespace

const CodedTexts& statusugoTexts()
{
    static const CodedTexts list{
        {10, QStringLiteral("Sastavljen"), 1},
        {20, QStringLiteral("Poslan"), 2},
        {30, QStringLiteral("Odbijen"), 4},
        {40, QStringLiteral("Potpisan"), 3},
    };
    return list;
}

QString statusugoText(qint64 status)
{
    return statusugoTexts().text(status);
}

int statusugoIcon(qint64 status)
{
    return statusugoTexts().icon(status);
}

QString defaultOfficialNumber(quint32 internalNumber)
{
    return QStringLiteral("%1").arg(internalNumber, 3, 10, QLatin1Char('0'));
}

Clauses defaultClauses()
{
    Clauses c;
    c.subject = sentences({
        QStringLiteral("Ovim se Ugovorom uređuju međusobna prava i obveze Naručitelja i Izvršitelja. "),
        QStringLiteral("Izvršitelj će za Naručitelja obavljati sljedeće poslove: "),
        QStringLiteral("___________________________."),
    });
    c.term = sentences({
        QStringLiteral("Ovaj se Ugovor sklapa na ___neodređeno/određeno___ vrijeme. "),
        QStringLiteral("Ugovorne strane suglasno utvrđuju da ga svaka od njih može otkazati bez navođenja "
                       "razloga, o čemu strana koja otkazuje pisanim putem obavješćuje drugu stranu. "),
        QStringLiteral("Ugovor se smatra raskinutim istekom sedmog dana od dana primitka preporučene pisane "
                       "obavijesti o otkazu."),
    });
    c.fee = sentences({
        QStringLiteral("Za izvršene usluge Naručitelj Izvršitelju plaća naknadu. "),
        QStringLiteral("Izvršitelj za naknadu svakog mjeseca ispostavlja račun prema važećem cjeniku."),
    });
    c.other = sentences({
        QStringLiteral("Ugovorne strane sve sporove koji proizlaze iz ovog Ugovora rješavat će sporazumno. "),
        QStringLiteral("Ako spor ne riješe sporazumno, nadležan je sud prema sjedištu Izvršitelja."),
    });
    return c;
}

} // namespace kalvion::contracts

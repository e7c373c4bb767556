// The texts of the processing contract: the two parties in one paragraph each, the title, and
// the fixed articles.
#include "contract.h"

#include "data/records/record.h"
#include "data/values/text.h"

#include <QStringList>

namespace kalvion::contract {

namespace {

// Limits in characters for text::cut. An article that is made longer has to stay within 1000 to be
// printed whole.
constexpr int PartyWidth = 3000;
constexpr int ArticleWidth = 1000;

// Pieces of a fixed text joined after dropping each piece's trailing blanks.
QString pieces(const QStringList& parts)
{
    QString joined;
    for (const QString& p : parts) {
        // Trimming before each join leaves one blank between pieces, whether or not a piece ends
        // in one, and an empty piece adds no second blank: "a. ", "" and "b." give "a. b.".
        joined = text::rtrim(joined);
        if (!joined.isEmpty())
            joined += QLatin1Char(' ');
        joined += p;
    }
    return text::cut(text::rtrim(joined), ArticleWidth);
}

// Trims the name, OIB and representative but not the address, which has to come in trimmed. The
// role is printed and also picks the wording: exactly "Naručitelj" gives "jedne", anything else
// "druge". An empty field leaves its separators standing.
QString party(const QString& name, const QString& address, const QString& oib, const QString& representative,
              const QString& role)
{
    return text::cut(text::rtrim(name) + QStringLiteral(", ") + address + QStringLiteral(", OIB ")
                         + text::rtrim(oib) + QStringLiteral(" koje zastupa ") + text::rtrim(representative)
                         + QStringLiteral(" (u daljnjem tekstu ") + role + QStringLiteral(") s ")
                         + (role == QStringLiteral("Naručitelj") ? QStringLiteral("jedne") : QStringLiteral("druge"))
                         + QStringLiteral(" strane"),
                     PartyWidth);
}

} // namespace

QString client(const Record& r)
{
    // Each part is trimmed on its own, since blanks at the end of the street would otherwise stand
    // before the comma.
    const QString address = text::rtrim(r.get(GGPOD::ULICAKBR)) + QStringLiteral(", ")
                            + text::rtrim(r.get(GGPOD::POSTABROJ)) + QLatin1Char(' ')
                            + text::rtrim(r.get(GGPOD::POSTANAZIV));
    return party(r.get(GGPOD::NAZIV), address, r.get(GGPOD::OIB), r.get(GGPOD::OVLASTENIK),
                 QStringLiteral("Naručitelj"));
}

// The processor's details are fields of the contract record itself, with the address in one field,
// so no further fetch is needed.
QString processor(const Record& r)
{
    return party(r.get(GGUGO::UGOSUBJEKT), text::rtrim(r.get(GGUGO::UGOADRESA)), r.get(GGUGO::UGOOIB),
                 r.get(GGUGO::UGOZASTUP), QStringLiteral("Izvršitelj"));
}

// Only kind 1 is the contract; every other value, 0 included, gives the annex title.
QString title(qint64 kind)
{
    return kind == 1 ? QStringLiteral("UGOVOR O POSLOVNOJ SURADNJI") : QStringLiteral("ANEKS UGOVORA O POSLOVNOJ SURADNJI");
}

QString article3()
{
    return pieces({
        QStringLiteral("Izvršitelj jamči da će provesti odgovarajuće tehničke i organizacijske mjere kako bi "
                       "obrada osobnih podataka bila u skladu s Općom uredbom o zaštiti podataka (GDPR) i kako bi "
                       "se osigurala zaštita prava ispitanika. "),
        QStringLiteral("Izvršitelj osobne podatke obrađuje isključivo prema zabilježenim uputama voditelja "
                       "obrade i samo u svrhu koju je voditelj obrade odredio. "),
        QStringLiteral("Izvršitelj ne angažira drugog izvršitelja obrade bez prethodnog pisanog odobrenja "
                       "voditelja obrade. "),
        QStringLiteral("Izvršitelj osobne podatke ne daje na korištenje trećim osobama. "),
        QStringLiteral("Izvršitelj je osigurao da su se osobe ovlaštene za obradu osobnih podataka obvezale na "
                       "poštovanje povjerljivosti."),
    });
}

QString article6()
{
    // No values are filled in, so the wording is the same for a contract and an annex.
    return pieces({
        QStringLiteral("Ugovorne strane prihvaćaju sva prava i obveze iz ovog Ugovora te ga u znak "
                       "prihvaćanja vlastoručno potpisuju. "),
        QStringLiteral("Ugovor je sastavljen u dva (2) istovjetna primjerka, od kojih svaka ugovorna strana "
                       "zadržava po jedan. "),
        QStringLiteral("Ugovor stupa na snagu danom potpisa."),
    });
}

} // namespace kalvion::contract

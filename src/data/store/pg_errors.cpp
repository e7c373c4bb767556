/*
 * Maps server state codes to the program's faults, and faults to Croatian text for the user. The
 * functions chain: stateInMessage() extracts a code from libpq's text, faultOfState() sorts it,
 * and describeFault() stores the words faultNotice() chose for it. WriteLost and CommitUnknown
 * never come from a code, so a caller that knows what the transaction was doing has to choose
 * them.
 */
#include "pg_errors.h"

#include <QRegularExpression>

namespace kalvion::store {

ServerFault faultOfState(const QByteArray& state)
{
    // Two codes of class 08 mean that no connection came about; the rest of the class counts as a
    // connection that broke, so 08006 gives ConnectionLost.
    if (state.startsWith("08"))
        return state == "08001" || state == "08004" ? ServerFault::Unreachable : ServerFault::ConnectionLost;
    if (state == "57P01" || state == "57P02" || state == "57P03")
        return ServerFault::ShuttingDown;
    if (state == "28P01" || state == "28000")
        return ServerFault::Authentication;
    if (state == "3D000")
        return ServerFault::DatabaseMissing;
    if (state == "55P03")
        return ServerFault::LockTimeout;
    if (state == "42501")
        return ServerFault::NoPermission;
    if (state == "53300")
        return ServerFault::TooManyConnections;
    // An empty code ends here too, as does a constraint failure such as 23505.
    return ServerFault::None;
}

QString faultNotice(ServerFault fault, const QString& server)
{
    // The bar separates what happened from the advice or detail after it; notices without a bar
    // have no second part.
    switch (fault) {
    case ServerFault::None:
        break;
    case ServerFault::Unreachable:
        return QStringLiteral("Poslužitelj %1 nije dostupan: veza se ne može uspostaviti.|"
                              "Provjerite radi li poslužitelj i mreža, pa pokušajte ponovo.")
            .arg(server);
    case ServerFault::ConnectionLost:
        return QStringLiteral("Veza s poslužiteljem %1 je bila prekinuta.|Pokušajte ponovo.").arg(server);
    case ServerFault::WriteLost:
        return QStringLiteral("Veza s poslužiteljem je bila prekinuta. Podaci nisu spremljeni; pokušajte "
                              "ponovo.|Poslužitelj: %1")
            .arg(server);
    case ServerFault::CommitUnknown:
        return QStringLiteral("Veza s poslužiteljem %1 je prekinuta dok su se podaci spremali, pa nije poznato "
                              "jesu li spremljeni.|Osvježite popis i provjerite zapis prije nego što ga ponovo "
                              "spremite.")
            .arg(server);
    case ServerFault::ShuttingDown:
        return QStringLiteral("Poslužitelj %1 se upravo zaustavlja ili ponovo pokreće.|"
                              "Pričekajte trenutak, pa pokušajte ponovo.")
            .arg(server);
    case ServerFault::Authentication:
        return QStringLiteral("Poslužitelj %1 nije prihvatio prijavu: korisničko ime ili lozinka nisu ispravni.")
            .arg(server);
    case ServerFault::DatabaseMissing:
        return QStringLiteral("Na poslužitelju %1 nema te baze podataka.|"
                              "Provjerite naziv baze (dbname) u postavci [Baza] Veza ili u KALVION_BAZA.")
            .arg(server);
    case ServerFault::LockTimeout:
        return QStringLiteral("Podaci na poslužitelju %1 su zauzeti: drugi korisnik upravo sprema promjene.|"
                              "Pokušajte ponovo za trenutak.")
            .arg(server);
    case ServerFault::NoPermission:
        return QStringLiteral("Na poslužitelju %1 nemate ovlasti za ovu radnju.").arg(server);
    case ServerFault::TooManyConnections:
        return QStringLiteral("Poslužitelj %1 trenutno ne prima nove veze: dosegnut je najveći broj veza.|"
                              "Pokušajte ponovo za trenutak.")
            .arg(server);
    }
    return {};
}

void describeFault(StoreError& e, ServerFault fault, const QString& server)
{
    // The notice is replaced even for None, which leaves it empty.
    e.notice = faultNotice(fault, server);
}

QByteArray stateInMessage(const QByteArray& message)
{
    // The code must be followed by a colon, so "FATAL:  3D000: ..." gives 3D000, while a message
    // with plain words after the severity gives an empty result.
    static const QRegularExpression pattern(QStringLiteral("(?:FATAL|ERROR|PANIC):\\s+([0-9A-Z]{5}):"));
    const QRegularExpressionMatch m = pattern.match(QString::fromUtf8(message));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

} // namespace kalvion::store

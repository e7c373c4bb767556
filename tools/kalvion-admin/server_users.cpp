/*
 * Works with the login roles of a PostgreSQL store: tells whether a connection has the owner's
 * rights, hands out one-time passwords and describes a user's role. Both questions to the server
 * go through single() on the caller's context, where an empty answer and a failed query are
 * different results. setOneTimePasswords opens its own context from the connection text and
 * changes all users in one transaction.
 */
#include "server_users.h"

#include "data/records/context.h"
#include "data/rules/administrator_rule.h"
#include "data/rules/server_passwords.h"
#include "data/store/pg_roles.h"
#include "data/values/text.h"

#include <sodium.h>

namespace kalvion::admin {

namespace {

// One text of a single-row query with one bound text (empty when there is no row).
bool single(DataContext& context, const QString& sql, const QString& value, QString& out)
{
    const std::unique_ptr<store::Query> q = context.connection()->prepare(sql);
    // A null value means that the statement has no parameter to bind; an empty text that is not
    // null is still bound.
    if (!value.isNull())
        q->bind(0, QVariant(value));
    out.clear();
    if (q->step())
        out = q->text(0);
    // No row and a failed query both leave `out` empty; this tells them apart. The error is kept
    // in the context because the callers read it from lastError().
    if (q->failed()) {
        context.setLastError(q->error());
        return false;
    }
    return true;
}

} // namespace

bool ownerConnection(DataContext& context, bool& owner, QString& error)
{
    owner = false;
    if (context.connect(tableDef(TableId::GGRadnik).label) != Outcome::Done || !context.connection()) {
        error = QStringLiteral("Baza na poslužitelju se ne može otvoriti.");
        return false;
    }
    QString answer;
    // USAGE also holds for a role that inherits the owner's rights, not just for the owner. One
    // query answers both questions: "da", or else the name of the current role.
    if (!single(context, QStringLiteral("SELECT CASE WHEN pg_has_role(current_user, KV_OWNER(), 'USAGE') THEN "
                                        "'da' ELSE current_user::text END"),
                QString(), answer)) {
        error = QStringLiteral("Vlasnik baze se ne može utvrditi: %1").arg(context.lastError().text);
        return false;
    }
    owner = answer == QLatin1String("da");
    // Not a failure: the function still returns true, and `error` carries the name of the
    // connected role.
    if (!owner)
        error = answer;
    return true;
}

QString ownerNeededText(const QString& command)
{
    return QStringLiteral("Naredbu %1 na poslužitelju smije pokrenuti samo vlasnik baze: veza (KALVION_BAZA ili "
                          "[Baza] Veza=) mora imenovati njegovu ulogu, npr. user=vlasnik. Prijavljeni ste kao "
                          "korisnik; ništa nije promijenjeno.")
        .arg(command);
}

QString oneTimePassword()
{
    static const char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // Called for each password, which libsodium allows: a repeated call returns 1, and only a
    // negative result is a failure. The empty text returned then is what setOneTimePasswords tests
    // for.
    if (sodium_init() < 0)
        return {};
    QString out;
    // The array has 55 characters and a closing zero, so sizeof gives 56 and the index runs from 0
    // to 54. randombytes_uniform picks each with equal chance, which a plain remainder would not.
    for (int i = 0; i < 12; ++i)
        out += QLatin1Char(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
    return out;
}

bool setOneTimePasswords(MessageService& service, const QString& connection, bool generate, QStringList& lines,
                         QString& error)
{
    DataContext context(service, store::Location::server(connection));
    TableManager& employees = context.table(TableId::GGRadnik);
    if (!ok(employees.open())) {
        error = QStringLiteral("Zaposlenici na poslužitelju se ne mogu pročitati.");
        return false;
    }
    // Collected before anything is changed, because the writing loop below uses the same current
    // record as this walk through the table.
    QList<Record> users;
    employees.setPositionToStart(GGRAD::KSRADNIK);
    while (employees.next() == Outcome::Done) {
        if (canLogIn(employees.record()))
            users.append(employees.record());
    }
    QStringList shown;
    {
        // The block ends the transaction before the table is closed. Every early return inside it
        // comes before commit().
        Transaction tx(context);
        if (!tx.begun()) {
            error = QStringLiteral("Poslužitelj ne prima upis: %1").arg(context.lastError().text);
            return false;
        }
        for (const Record& r : users) {
            // prepare() and change() work on the table's current record, so the collected one is
            // put back there first.
            employees.record() = r;
            const QString user = text::rtrim(r.get(GGRAD::KORISNIK));
            const QString password = generate ? oneTimePassword() : QString();
            if (generate && (password.isEmpty() ||
                             !server_passwords::prepare(context, employees.record(), password, true))) {
                error = QStringLiteral("Jednokratna lozinka za %1 se ne može pripremiti.").arg(user);
                return false;
            }
            // SIFRA gets the same mark with or without a generated password; the password goes to
            // prepare() and the list to be shown.
            employees.record().set(GGRAD::SIFRA, store::OneTimePasswordMark);
            if (employees.change() != Outcome::Done) {
                error = QStringLiteral("Uloga korisnika %1 nije spremljena: %2").arg(user, context.lastError().text);
                return false;
            }
            // Kept aside until the commit has succeeded, so `lines` gets no password of a change
            // that was not stored.
            shown.append(generate ? QStringLiteral("%1\t%2\t%3").arg(user, store::roleName(user), password)
                                  : QStringLiteral("%1\t%2").arg(user, store::roleName(user)));
        }
        if (!tx.commit()) {
            error = QStringLiteral("Uloge korisnika nisu spremljene: %1").arg(context.lastError().text);
            return false;
        }
    }
    employees.close();
    if (shown.isEmpty()) {
        lines.append(QStringLiteral("Nitko ne može ući u program; uloge korisnika nisu napravljene."));
    } else if (generate) {
        lines.append(QStringLiteral("Jednokratne lozinke (korisničko ime, uloga, lozinka; prikazuju se samo "
                                    "ovaj put, pri prvoj prijavi korisnik upisuje novu):"));
        lines.append(shown);
    } else {
        lines.append(QStringLiteral("Uloge bez lozinke (korisničko ime, uloga); vlasnik svakome postavlja "
                                    "lozinku s kalvion-admin reset-password KORISNIK:"));
        lines.append(shown);
    }
    return true;
}

QString roleDescription(DataContext& context, const QString& userName)
{
    const QString role = store::roleName(userName);
    QString group;
    // string_agg over no rows is NULL and would turn the whole joined text into NULL, hence the
    // '-'. A role in no group that may not log in gives "-, bez prijave".
    if (!single(context,
                QStringLiteral("SELECT COALESCE((SELECT string_agg(g.rolname, ', ' ORDER BY g.rolname) FROM "
                               "pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid WHERE m.member = r.oid AND "
                               "g.rolname IN (KV_USER_GROUP(), KV_ADMIN_GROUP())), '-') || CASE WHEN r.rolcanlogin "
                               "THEN '' ELSE ', bez prijave' END FROM pg_roles r WHERE r.rolname = ?"),
                role, group))
        return QStringLiteral("uloga %1: ne može se pročitati").arg(role);
    // An existing role yields at least "-", so an empty text can only mean that there is no such
    // role.
    if (group.isEmpty())
        return QStringLiteral("uloge %1 nema na poslužitelju").arg(role);
    return QStringLiteral("uloga %1 (grupa %2)").arg(role, group);
}

} // namespace kalvion::admin

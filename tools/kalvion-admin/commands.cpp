/*
 * Lists the employees and resets a password, both by way of the employees table of a DataContext.
 * Whether the data is on a server decides the details: the list gains a role column, and a reset
 * demands the schema's owner and goes through the login role instead of a hash made here. A reset
 * checks first, then fills the record in memory, and saves it together with its log entry in one
 * transaction.
 */
#include "commands.h"

#include "data/activity/activity_acts.h"
#include "data/rules/administrator_rule.h"
#include "data/records/context.h"
#include "data/values/password.h"
#include "data/rules/server_passwords.h"
#include "server_users.h"
#include "data/values/text.h"

namespace kalvion::admin {

namespace {

// The level's text from the field's own value list; a code missing there, say 7, shows as "razina
// 7".
QString levelText(const TableManager& employees, quint8 level)
{
    const ValueList list = employees.def().valueLists.value(GGRAD::RAZINAOVLASTI.index);
    for (const auto& [code, text] : list.items) {
        if (code == level)
            return text.trimmed();
    }
    return QStringLiteral("razina %1").arg(level);
}

// Meant for a record that canLogIn() has turned down. The number is tested first, so an employee
// with both a bad number and no password is listed with the number only.
QString whyNot(const Record& r)
{
    if (!isUserNumber(r.get(GGRAD::SRADNIK)))
        return QStringLiteral("šifra radnika nije od 1 do 98999");
    return QStringLiteral("nema lozinke");
}

} // namespace

bool listUsers(MessageService& service, const store::Location& location, QStringList& lines, QString& error)
{
    DataContext context(service, location);
    TableManager& employees = context.table(TableId::GGRadnik);
    if (!ok(employees.open())) {
        error = QStringLiteral("Zaposlenici se ne mogu pročitati.");
        return false;
    }
    QStringList users;
    QStringList locked;
    employees.setPositionToStart(GGRAD::KSRADNIK);
    Outcome read = Outcome::Done;
    while ((read = employees.next()) == Outcome::Done) {
        const Record& r = employees.record();
        const QString user = text::rtrim(r.get(GGRAD::KORISNIK));
        // Employees without a user name appear in neither list.
        if (user.isEmpty())
            continue;
        // The three texts go in with one arg() call, so a "%4" inside a user name stays as it is
        // instead of being filled with the next text.
        QString line = QStringLiteral("%1\t%2\t%3\t%4")
                           .arg(r.get(GGRAD::SRADNIK))
                           .arg(user, levelText(employees, r.get(GGRAD::RAZINAOVLASTI)),
                                text::rtrim(r.get(GGRAD::PREZIMEIME)));
        // On the server: the user's login role and its group.
        if (server_passwords::applies(context))
            line += QLatin1Char('\t') + roleDescription(context, user);
        if (canLogIn(r))
            users.append(line);
        else
            locked.append(line + QLatin1Char('\t') + whyNot(r));
    }
    employees.close();
    // The loop ends at the first outcome other than Done. Only NotFound means the end of the
    // table; after anything else the lists may be incomplete, so none of them is shown.
    if (read != Outcome::NotFound) {
        error = QStringLiteral("Zaposlenici se ne mogu pročitati.");
        return false;
    }
    if (users.isEmpty()) {
        lines.append(QStringLiteral("Nitko ne može ući u program."));
    } else {
        lines.append(server_passwords::applies(context)
                         ? QStringLiteral("Mogu ući u program (šifra, korisničko ime, razina ovlasti, prezime i ime, "
                                          "uloga na poslužitelju):")
                         : QStringLiteral("Mogu ući u program (šifra, korisničko ime, razina ovlasti, prezime i ime):"));
        lines.append(users);
    }
    if (!locked.isEmpty()) {
        lines.append(QStringLiteral("Imaju korisničko ime, ali ne mogu ući:"));
        lines.append(locked);
    }
    return true;
}

QString passwordProblem(const QString& typed)
{
    return password::problem(typed);
}

// Every return after open() closes the table first, and up to the transaction the new values live
// only in the current record.
bool resetPassword(MessageService& service, const store::Location& location, const QString& user,
                   const QString& typed, const QString& account, QString& error, QString& note)
{
    if (const QString problem = passwordProblem(typed); !problem.isEmpty()) {
        error = problem;
        return false;
    }
    DataContext context(service, location);
    // On the server only the schema's owner gives another user a password (and the role).
    const bool server = server_passwords::applies(context);
    if (server) {
        bool owner = false;
        // Two different failures: false means that ownership could not be determined, while
        // `owner` false means a connection that is not the owner's.
        if (!ownerConnection(context, owner, error))
            return false;
        if (!owner) {
            error = ownerNeededText(QStringLiteral("reset-password"));
            return false;
        }
    }
    TableManager& employees = context.table(TableId::GGRadnik);
    if (!ok(employees.open())) {
        error = QStringLiteral("Zaposlenici se ne mogu pročitati.");
        return false;
    }
    // The record serves as the search key and then receives the row found, so it is cleared before
    // the name is set.
    employees.record().clear();
    employees.record().set(GGRAD::KORISNIK, text::rtrim(user));
    // A blank name is answered without a search, since it could otherwise match an employee who
    // has no user name.
    const Outcome found = text::rtrim(user).isEmpty() ? Outcome::NotFound : employees.fetch(GGRAD::KKORISNIK);
    if (found != Outcome::Done) {
        employees.close();
        error = found == Outcome::NotFound
                    ? QStringLiteral("Nema zaposlenika s korisničkim imenom \"%1\".").arg(user)
                    : QStringLiteral("Zaposlenici se ne mogu pročitati.");
        return false;
    }
    if (server) {
        // The role takes the password (made when it is missing); the user replaces it at the
        // first login, since the owner knows it.
        if (!server_passwords::prepare(context, employees.record(), typed, true)) {
            employees.close();
            error = QStringLiteral("Lozinku nije moguće pripremiti za poslužitelj.");
            return false;
        }
    } else {
        // Only the hash goes into the record, never the typed text. Nothing is stored when hashing
        // fails.
        const std::optional<QString> stored = password::tryHash(typed);
        if (!stored) {
            employees.close();
            error = QStringLiteral("Lozinku trenutno nije moguće zaštititi (nema dovoljno memorije).");
            return false;
        }
        employees.record().set(GGRAD::SIFRA, *stored);
    }
    // This does not stop the reset: number 98999 passes silently, while 99000 gets its password
    // and the note.
    if (!isUserNumber(employees.record().get(GGRAD::SRADNIK)))
        note = QStringLiteral("Zaposlenik ima šifru radnika %1 i s njom ne može ući u program: šifra mora "
                              "biti od 1 do 98999.")
                   .arg(employees.record().get(GGRAD::SRADNIK));
    const quint32 employee = employees.record().get(GGRAD::SRADNIK);
    // Starts as Refused, so a transaction that did not begin ends in the error branch below.
    Outcome changed = Outcome::Refused;
    QString why;
    {
        // The change and the record of who made it commit together.
        Transaction tx(context);
        if (tx.begun())
            changed = employees.change();
        // The order matters: the change, its log entry, then the commit, each tried only if the
        // one before succeeded. A failed log entry therefore leaves the change uncommitted.
        if (changed == Outcome::Done &&
            (!activity::recordPasswordReset(context, account, text::rtrim(user), employee) || !tx.commit()))
            changed = Outcome::Refused;
        if (changed != Outcome::Done)
            why = context.lastError().text;
    }
    // Takes the hash out of the record in memory, whether or not the save succeeded. The stored
    // row keeps it, as no change() follows.
    employees.record().set(GGRAD::SIFRA, QString());
    employees.close();
    if (changed != Outcome::Done) {
        error = why.isEmpty() ? QStringLiteral("Lozinka nije spremljena.")
                              : QStringLiteral("Lozinka nije spremljena: %1").arg(why);
        return false;
    }
    // The result is ignored: the password is already committed, and a failed anchor must not
    // report it as unsaved.
    activity::keepAnchorFile(context);
    return true;
}

} // namespace kalvion::admin

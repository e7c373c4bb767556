#include "commands.h"

#include "data/activity_acts.h"
#include "data/administrator_rule.h"
#include "data/context.h"
#include "data/password.h"
#include "data/text.h"
#include "registers/employees/password_rules.h"

namespace kalvion::admin {

namespace {

// The width of the login window's password entry: a longer password could not be typed there.
constexpr int PasswordWidth = 20;

QString levelText(const TableManager& employees, quint8 level)
{
    const ValueList list = employees.def().valueLists.value(GGRAD::RAZINAOVLASTI.index);
    for (const auto& [code, text] : list.items) {
        if (code == level)
            return text.trimmed();
    }
    return QStringLiteral("razina %1").arg(level);
}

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
        if (user.isEmpty())
            continue;
        const QString line = QStringLiteral("%1\t%2\t%3\t%4")
                                 .arg(r.get(GGRAD::SRADNIK))
                                 .arg(user, levelText(employees, r.get(GGRAD::RAZINAOVLASTI)),
                                      text::rtrim(r.get(GGRAD::PREZIMEIME)));
        if (canLogIn(r))
            users.append(line);
        else
            locked.append(line + QLatin1Char('\t') + whyNot(r));
    }
    employees.close();
    if (read != Outcome::NotFound) {
        error = QStringLiteral("Zaposlenici se ne mogu pročitati.");
        return false;
    }
    if (users.isEmpty()) {
        lines.append(QStringLiteral("Nitko ne može ući u program."));
    } else {
        lines.append(
            QStringLiteral("Mogu ući u program (šifra, korisničko ime, razina ovlasti, prezime i ime):"));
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
    const QString password = text::rtrim(typed);
    if (password.isEmpty())
        return QStringLiteral("Lozinka nije upisana.");
    if (password.size() > PasswordWidth)
        return QStringLiteral(
                   "Lozinka može imati najviše %1 znakova (toliko prima prozor za ulazak u program).")
            .arg(PasswordWidth);
    if (password == employees::NoPasswordText)
        return QStringLiteral("\"%1\" u programu znači da lozinke nema; odaberite drugu lozinku.")
            .arg(employees::NoPasswordText);
    return {};
}

bool resetPassword(MessageService& service, const store::Location& location, const QString& user,
                   const QString& typed, const QString& account, QString& error, QString& note)
{
    if (const QString problem = passwordProblem(typed); !problem.isEmpty()) {
        error = problem;
        return false;
    }
    DataContext context(service, location);
    TableManager& employees = context.table(TableId::GGRadnik);
    if (!ok(employees.open())) {
        error = QStringLiteral("Zaposlenici se ne mogu pročitati.");
        return false;
    }
    employees.record().clear();
    employees.record().set(GGRAD::KORISNIK, text::rtrim(user));
    const Outcome found = text::rtrim(user).isEmpty() ? Outcome::NotFound : employees.fetch(GGRAD::KKORISNIK);
    if (found != Outcome::Done) {
        employees.close();
        error = found == Outcome::NotFound
                    ? QStringLiteral("Nema zaposlenika s korisničkim imenom \"%1\".").arg(user)
                    : QStringLiteral("Zaposlenici se ne mogu pročitati.");
        return false;
    }
    const std::optional<QString> stored = password::tryHash(typed);
    if (!stored) {
        employees.close();
        error = QStringLiteral("Lozinku trenutno nije moguće zaštititi (nema dovoljno memorije).");
        return false;
    }
    employees.record().set(GGRAD::SIFRA, *stored);
    if (!isUserNumber(employees.record().get(GGRAD::SRADNIK)))
        note = QStringLiteral("Zaposlenik ima šifru radnika %1 i s njom ne može ući u program: šifra mora "
                              "biti od 1 do 98999.")
                   .arg(employees.record().get(GGRAD::SRADNIK));
    const quint32 employee = employees.record().get(GGRAD::SRADNIK);
    Outcome changed = Outcome::Refused;
    QString why;
    {
        // The change and the record of who made it commit together.
        Transaction tx(context);
        if (tx.begun())
            changed = employees.change();
        if (changed == Outcome::Done &&
            (!activity::recordPasswordReset(context, account, text::rtrim(user), employee) || !tx.commit()))
            changed = Outcome::Refused;
        if (changed != Outcome::Done)
            why = context.lastError().text;
    }
    employees.record().set(GGRAD::SIFRA, QString());
    employees.close();
    if (changed != Outcome::Done) {
        error = why.isEmpty() ? QStringLiteral("Lozinka nije spremljena.")
                              : QStringLiteral("Lozinka nije spremljena: %1").arg(why);
        return false;
    }
    activity::keepAnchorFile(context);
    return true;
}

} // namespace kalvion::admin

/*
 * Decides which employees can log in and refuses a store that would leave no administrator among
 * them. The guard counts the stored logins when it is constructed and check() counts them again,
 * so it has to exist before the row is written and be asked after the write but before the commit.
 * A count that fails refuses the store instead of letting it pass. The login conditions exist
 * twice, as tests on a record and as SQL, and have to be changed together.
 */
#include "administrator_rule.h"

#include "../program/globals.h"
#include "../records/context.h"
#include "../store/statements.h"
#include "../values/text.h"

namespace kalvion {

bool isUserNumber(qint64 number)
{
    return number > 0 && number < NoUser;
}

bool canLogIn(const Record& employee)
{
    // Trailing blanks are cut first, so a name or password made only of spaces counts as missing.
    return isUserNumber(employee.get(GGRAD::SRADNIK)) &&
           !text::rtrim(employee.get(GGRAD::KORISNIK)).isEmpty() &&
           !text::rtrim(employee.get(GGRAD::SIFRA)).isEmpty();
}

bool isLoginAdministrator(const Record& employee)
{
    return canLogIn(employee) && employee.get(GGRAD::RAZINAOVLASTI) == AdministratorLevel;
}

bool keepsAnAdministrator(qint64 administrators, const Record& before, const Record* after)
{
    // `before` must be the stored version, already included in the count. With one administrator,
    // deleting that employee gives 1 - 1 + 0 = 0 and is refused; an administrator who stays one
    // gives 1 - 1 + 1 = 1 and is kept.
    const qint64 left = administrators - (isLoginAdministrator(before) ? 1 : 0) +
                        (after && isLoginAdministrator(*after) ? 1 : 0);
    return administrators == 0 || left > 0;
}

namespace {

// The same conditions as canLogIn(), in SQL over the stored rows; the names come from the
// dictionary, the limits are bound.
QString countSql()
{
    const TableDef& t = tableDef(TableId::GGRadnik);
    const QString number = t.fields[GGRAD::SRADNIK.index].name;
    const QString user = t.fields[GGRAD::KORISNIK.index].name;
    const QString password = t.fields[GGRAD::SIFRA.index].name;
    const QString level = t.fields[GGRAD::RAZINAOVLASTI.index].name;
    // SUM over no rows is NULL, which COALESCE turns into 0, so an empty table reads as no
    // administrators.
    return QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN %1 = ? THEN 1 ELSE 0 END), 0) FROM %2 "
                          "WHERE %3 > 0 AND %3 < ? AND "
                          "RTRIM(%4) <> '' AND RTRIM(%5) <> ''")
        .arg(level, t.diskName, number, user, password);
}

} // namespace

// On failure the counts stay 0, which looks like a store without logins, so callers have to test
// `failed` first.
LoginCounts countLogins(DataContext& context)
{
    LoginCounts counts;
    store::Connection* connection = context.connection();
    if (!connection) {
        counts.failed = true;
        context.setLastError(store::ownError(store::ErrorCode::Misuse, QStringLiteral("not connected")));
        return counts;
    }
    const std::unique_ptr<store::Query> query = connection->prepare(countSql());
    store::Query& q = *query;
    if (!q.prepared()) {
        counts.failed = true;
        context.setLastError(q.error());
        return counts;
    }
    // Positions follow the question marks in the SQL text: the level in the select list comes
    // before the number limit in the WHERE clause.
    q.bind(0, qint64(AdministratorLevel));
    q.bind(1, qint64(NoUser));
    // An aggregate without GROUP BY yields one row even when nothing matches, so getting no row
    // can only mean a failure.
    if (!q.step()) {
        counts.failed = true;
        context.setLastError(q.error());
        return counts;
    }
    counts.users = q.int64(0);
    counts.administrators = q.int64(1);
    q.reset();
    return counts;
}

QString noAdministratorLeftText(bool deleting)
{
    // The upper limit is written out in the text, so it does not follow a change of NoUser.
    const QString why = QStringLiteral("Nakon ove promjene nitko ne bi mogao ući u program kao "
                                       "administrator.|Barem jedan administrator mora "
                                       "imati šifru radnika od 1 do 98999, korisničko ime i lozinku.");
    return why + (deleting ? QStringLiteral("|Zaposlenik nije obrisan.")
                           : QStringLiteral("|Promjene nisu spremljene."));
}

AdministratorGuard::AdministratorGuard(TableManager& table) : m_table(table)
{
    if (table.id() != TableId::GGRadnik)
        return;
    m_applies = true;
    m_before = countLogins(table.context());
}

Outcome AdministratorGuard::check(StoreKind kind)
{
    if (!m_applies)
        return Outcome::Done;
    const bool deleting = kind == StoreKind::Delete;
    const int failureMessage = kind == StoreKind::Insert ? 4 : deleting ? 13 : 28;
    DataContext& context = m_table.context();
    // Without a first count there is nothing to compare with, so its failure is carried over and
    // refused without a second read.
    const LoginCounts after = m_before.failed ? m_before : countLogins(context);
    if (after.failed) {
        const store::StoreError& e = context.lastError();
        context.messages().raise(store::writeFailureMessage(e, failureMessage), e.args(m_table.def().label));
        return Outcome::Refused;
    }
    // Totals are compared, not records: 1 to 0 is refused, while 2 to 1 and 0 to 0 pass.
    if (m_before.administrators > 0 && after.administrators == 0) {
        context.messages().notice(noAdministratorLeftText(deleting));
        return Outcome::Refused;
    }
    return Outcome::Done;
}

} // namespace kalvion

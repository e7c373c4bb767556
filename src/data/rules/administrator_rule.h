// Who can log in, and the one rule that keeps an administrator who can: no store of an employee
// (insert, change or delete, from any window or tool) may leave a store that had an
// administrator who can log in without one. The table manager asks here at every store of an
// employee, inside the store's transaction.
#pragma once

#include "../dictionary/types.h"
#include "../records/record.h"

#include <QString>

namespace kalvion {

class DataContext;
class TableManager;

inline constexpr quint8 AdministratorLevel = 5;

// Whether an employee number can be a logged-in user (above 0 and below 99000).
bool isUserNumber(qint64 number);
// An employee who can log in: a user's number, a user name and a password.
bool canLogIn(const Record& employee);
// An employee who can log in with the administrator level.
bool isLoginAdministrator(const Record& employee);

// Counts of the stored employees, read in one statement; `failed` when the store could not be
// read (the context's lastError() tells why; nothing is reported).
struct LoginCounts
{
    bool failed = false;
    qint64 users = 0;          // employees who can log in
    qint64 administrators = 0; // of them, with the administrator level
};
LoginCounts countLogins(DataContext& context);

// Whether storing `after` in place of the stored `before` (nullptr: deleting it) keeps an
// administrator who can log in, given the stored count of them. A store that has none keeps
// the rule whatever is stored (the office is locked out already; kalvion-admin lets it back in).
bool keepsAnAdministrator(qint64 administrators, const Record& before, const Record* after);

// Why a store was refused: the "Kontrola rada" text.
QString noAdministratorLeftText(bool deleting);

// Taken when a store of a table begins (inside its transaction), asked before it commits. For
// any table but GGRadnik it holds nothing and always allows.
class AdministratorGuard
{
public:
    explicit AdministratorGuard(TableManager& table);
    // Done when the store may commit. Refused (reported) when the store had an administrator who
    // can log in and would have none after this store; Refused with the store's failure message
    // when the store could not be read.
    enum class StoreKind { Insert, Change, Delete };
    Outcome check(StoreKind kind);

private:
    TableManager& m_table;
    bool m_applies = false;
    LoginCounts m_before;
};

} // namespace kalvion

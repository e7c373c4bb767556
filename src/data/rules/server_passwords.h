// Passwords on the server store: the employee's password is his role's, checked by the server;
// GGRAD:SIFRA holds only a mark (store/pg_roles.h). What is stored for a typed password, and the
// role's password set in the same transaction as the employee's record.
#pragma once

#include "../records/record.h"

#include <QByteArray>
#include <QString>

namespace kalvion {

class DataContext;

namespace server_passwords {

// Whether the context's store is a server (where these apply).
bool applies(const DataContext& context);

// For a store of `employee` whose password becomes `typed`: GGRAD:SIFRA gets the mark (the
// one-time mark when `oneTime`), and the role's password waits in the context for the store,
// which sets it. False when the verifier cannot be made (nothing is changed then).
bool prepare(DataContext& context, Record& employee, const QString& typed, bool oneTime = false);

// Sets the role password of `userName` from `verifier` in the context's open transaction.
// False, with the context's lastError() set, when the server refuses.
bool setRolePassword(DataContext& context, const QString& userName, const QByteArray& verifier);

// Whether the stored employee has a one-time password, to be replaced at the first login.
bool isOneTime(const Record& employee);

} // namespace server_passwords

} // namespace kalvion

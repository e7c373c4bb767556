// Who may set an employee's credentials, number and access level, and who may delete one.
// Every user may keep the employees register, but only an administrator sets or changes
// another employee's user name, password or access level, changes any employee's number, or
// deletes an employee who has a user name or is an administrator; nobody raises their own
// level. The employee form and the delete path both ask here. That a store never leaves the
// program without an administrator who can log in is the data layer's rule
// (data/rules/administrator_rule.h), checked at every store whoever makes it.
#pragma once

#include "data/rules/administrator_rule.h"

#include <QString>
#include <QtGlobal>

namespace kalvion::employees {

using kalvion::AdministratorLevel;

// One store of an employee record as the rules see it.
struct EmployeeChange
{
    quint8 actorLevel = 0;        // the logged-in user's access level
    bool own = false;             // the record is the logged-in user's own (as stored)
    bool isNew = false;           // a new employee (the "before" values are the primed ones)
    QString userBefore;           // user name as stored (or primed), trailing spaces removed
    QString userAfter;            // user name about to be stored
    bool passwordChanges = false; // the store sets or clears the password
    quint8 levelBefore = 0;       // access level as stored (or primed)
    quint8 levelAfter = 0;        // access level about to be stored
    quint32 numberBefore = 0;     // employee number as stored (or proposed)
    quint32 numberAfter = 0;      // employee number about to be stored
};

enum class AccessVerdict {
    Allowed,
    CredentialsOfOthers, // a non-administrator sets another employee's user name or password
    LevelOfOthers,       // a non-administrator sets another employee's access level
    RaiseOwnLevel,       // a user raises their own level
    NumberChange,        // a non-administrator changes a stored employee's number
    DeleteUser,          // a non-administrator deletes a user or an administrator
};

AccessVerdict checkStore(const EmployeeChange& change);
// Deleting an employee whose stored level is `level` and who has a user name or not.
AccessVerdict checkDelete(quint8 actorLevel, quint8 level, bool hasUserName);

// The "Kontrola rada" text of a refusal (empty for Allowed).
QString refusalText(AccessVerdict verdict);

} // namespace kalvion::employees

// Who may set an employee's credentials and access level. Every user may keep the employees
// register, but only an administrator sets or changes another employee's user name, password
// or access level; nobody raises their own level; the last administrator can be neither
// demoted nor deleted. The employee form and the delete path both ask here.
#pragma once

#include <QString>
#include <QtGlobal>

namespace kalvion::employees {

inline constexpr quint8 AdministratorLevel = 5;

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
    int administrators = 0;       // stored employees with the administrator level (this one included)
};

enum class AccessVerdict {
    Allowed,
    CredentialsOfOthers, // a non-administrator sets another employee's user name or password
    LevelOfOthers,       // a non-administrator sets another employee's access level
    RaiseOwnLevel,       // a user raises their own level
    LastAdministrator,   // the last administrator would lose the level (or be deleted)
};

AccessVerdict checkStore(const EmployeeChange& change);
// Deleting an employee whose stored level is `level`.
AccessVerdict checkDelete(quint8 level, int administrators);

// The "Kontrola rada" text of a refusal (empty for Allowed); `deleting` picks the wording of
// the last-administrator refusal.
QString refusalText(AccessVerdict verdict, bool deleting = false);

} // namespace kalvion::employees

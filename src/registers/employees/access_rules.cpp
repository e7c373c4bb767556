/*
 * Judges a store or a delete of an employee record by comparing plain values. The form passes an
 * EmployeeChange to checkStore, the delete handler calls checkDelete, and a refusal becomes a
 * notice through refusalText. The first rule broken gives the verdict, so the order of the tests
 * decides which text the user reads.
 */
#include "access_rules.h"

namespace kalvion::employees {

AccessVerdict checkStore(const EmployeeChange& c)
{
    const bool administrator = c.actorLevel == AdministratorLevel;
    const bool userChanges = c.userAfter != c.userBefore;
    const bool levelChanges = c.levelAfter != c.levelBefore;

    // A new employee has no stored number to protect, so the proposed one may be altered. On a
    // stored record a non-administrator's change from 12 to 15 is refused, even on his own.
    if (!administrator && !c.isNew && c.numberAfter != c.numberBefore)
        return AccessVerdict::NumberChange;
    if (!administrator && !c.own) {
        if (userChanges || c.passwordChanges)
            return AccessVerdict::CredentialsOfOthers;
        if (levelChanges)
            return AccessVerdict::LevelOfOthers;
    }
    // Administrators get no exception here: raising one's own level from 3 to 5 is refused,
    // lowering it from 5 to 3 passes.
    if (c.own && c.levelAfter > c.levelBefore)
        return AccessVerdict::RaiseOwnLevel;
    return AccessVerdict::Allowed;
}

AccessVerdict checkDelete(quint8 actorLevel, quint8 level, bool hasUserName)
{
    if (actorLevel != AdministratorLevel && (hasUserName || level == AdministratorLevel))
        return AccessVerdict::DeleteUser;
    return AccessVerdict::Allowed;
}

QString refusalText(AccessVerdict verdict)
{
    switch (verdict) {
    case AccessVerdict::Allowed:
        return {};
    case AccessVerdict::CredentialsOfOthers:
        return QStringLiteral("Korisničko ime i lozinku drugog zaposlenika može upisati ili promijeniti samo "
                              "administrator.|Promjene nisu spremljene.");
    case AccessVerdict::LevelOfOthers:
        return QStringLiteral("Razinu ovlasti drugog zaposlenika može odrediti ili promijeniti samo "
                              "administrator.|Promjene nisu spremljene.");
    case AccessVerdict::RaiseOwnLevel:
        return QStringLiteral("Ne možete sami sebi povećati razinu ovlasti.|Promjene nisu spremljene.");
    case AccessVerdict::NumberChange:
        return QStringLiteral("Šifru radnika može promijeniti samo administrator.|Promjene nisu spremljene.");
    case AccessVerdict::DeleteUser:
        return QStringLiteral("Zaposlenika koji ima korisničko ime ili je administrator može obrisati samo "
                              "administrator.|Zaposlenik nije obrisan.");
    }
    return {};
}

} // namespace kalvion::employees

#include "access_rules.h"

namespace kalvion::employees {

AccessVerdict checkStore(const EmployeeChange& c)
{
    const bool administrator = c.actorLevel == AdministratorLevel;
    const bool userChanges = c.userAfter != c.userBefore;
    const bool levelChanges = c.levelAfter != c.levelBefore;

    if (!administrator && !c.own) {
        if (userChanges || c.passwordChanges)
            return AccessVerdict::CredentialsOfOthers;
        if (levelChanges)
            return AccessVerdict::LevelOfOthers;
    }
    if (c.own && c.levelAfter > c.levelBefore)
        return AccessVerdict::RaiseOwnLevel;
    if (!c.isNew && c.levelBefore == AdministratorLevel && c.levelAfter != AdministratorLevel &&
        c.administrators <= 1)
        return AccessVerdict::LastAdministrator;
    return AccessVerdict::Allowed;
}

AccessVerdict checkDelete(quint8 level, int administrators)
{
    if (level == AdministratorLevel && administrators <= 1)
        return AccessVerdict::LastAdministrator;
    return AccessVerdict::Allowed;
}

QString refusalText(AccessVerdict verdict, bool deleting)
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
    case AccessVerdict::LastAdministrator:
        return deleting
                   ? QStringLiteral("Ovaj je zaposlenik jedini administrator programa i ne može se obrisati."
                                    "|Najprije drugom zaposleniku dodijelite razinu ovlasti Administrator.")
                   : QStringLiteral(
                         "Ovaj je zaposlenik jedini administrator programa i ne može mu se smanjiti "
                         "razina ovlasti.|Najprije drugom zaposleniku dodijelite razinu ovlasti "
                         "Administrator.");
    }
    return {};
}

} // namespace kalvion::employees

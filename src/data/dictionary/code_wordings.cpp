/*
 * Holds fixed tables that pair stored codes with Croatian texts. Each function builds its list on
 * the first call and returns a reference to that same list afterwards, so callers may keep the
 * reference but cannot change the texts. The codes repeat those of the value lists in
 * dictionary.cpp; a code added there needs its text here too, or a lookup in these tables finds
 * nothing for it.
 */
#include "code_wordings.h"

namespace kalvion::wordings {

const QList<RequestKind>& requestKinds()
{
    // The members are filled by position: code, form, tab, list, document. The texts are not
    // derived from one another: for code 60 the document says "mimo automatiziranog procesa" where
    // the form says "mimo procesa", so a change of wording has to be made in each text it
    // concerns.
    static const QList<RequestKind> list{
        {10, QStringLiteral(" Zahtjev za uvid u podatke ili obradu podataka"),
         QStringLiteral(" Uvid u podatke"), QStringLiteral("Zahtjev za uvid"),
         QStringLiteral("Zahtjev za uvid u podatke ili obradu podataka")},
        {20, QStringLiteral(" Zahtjev za ispravak podataka ispitanika"), QStringLiteral(" Ispravak podataka"),
         QStringLiteral("Zahtjev za ispravak"), QStringLiteral("Zahtjev za ispravak podataka ispitanika")},
        {30, QStringLiteral(" Zahtjev na zaborav"), QStringLiteral(" Zaborav"),
         QStringLiteral("Zahtjev na zaborav"), QStringLiteral("Zahtjev na zaborav")},
        {40, QStringLiteral(" Zahtjev za brisanje podataka o ispitaniku"),
         QStringLiteral(" Brisanje podataka"), QStringLiteral("Zahtjev za brisanje"),
         QStringLiteral("Zahtjev za brisanje podataka o ispitaniku")},
        {50, QStringLiteral(" Zahtjev za prijenos podataka"), QStringLiteral(" Prijenos podataka"),
         QStringLiteral("Zahtjev za prijenos"), QStringLiteral("Zahtjev za prijenos podataka")},
        {60, QStringLiteral(" Zahtjev za pojedinačno odlučivanje mimo procesa"),
         QStringLiteral(" Pojedinačno odlučivanje"), QStringLiteral("Zahtjev za pojedinačno odlučivanje"),
         QStringLiteral("Zahtjev za pojedinačno odlučivanje mimo automatiziranog procesa")},
        {70, QStringLiteral(" Zahtjev za prekid ili ograničenje obrade podataka"),
         QStringLiteral(" Prekid ili ograničenje"), QStringLiteral("Zahtjev za prekid"),
         QStringLiteral("Zahtjev za prekid ili ograničenje obrade podataka")},
        {80, QStringLiteral(" Podnošenje prigovora na podatke ili proces obrade"),
         QStringLiteral(" Podnošenje prigovora"), QStringLiteral("Podnošenje prigovora"),
         QStringLiteral("Podnošenje prigovora na podatke ili proces obrade")},
    };
    return list;
}

// These texts carry no leading space, unlike the same codes in the dictionary, and 40 and 50 are
// worded the other way round: "Zahtjev odbijen" here, " Odbijeni zahtjev" there.
const CodeTexts& requestStatusDocument()
{
    static const CodeTexts list{
        {10, QStringLiteral("Sastavljen")},
        {20, QStringLiteral("Zaprimljeno od ispitanika")},
        {30, QStringLiteral("Preuzeo službenik ili zaduženi izvršitelj")},
        {40, QStringLiteral("Zahtjev odbijen")},
        {50, QStringLiteral("Zahtjev prihvaćen")},
    };
    return list;
}

const CodeTexts& incidentLevelDocument()
{
    static const CodeTexts list{
        {10, QStringLiteral("Niska (mala nesuglasnost, nema posljedica niti štete)")},
        {20, QStringLiteral("Srednja (značajniji prekršaj, ima posljedice, nema direktne štete)")},
        {30, QStringLiteral("Visoka (veliki prekršaj, ozbiljne posljedice za ispitanika ili organizaciju)")},
        {40, QStringLiteral("Najviši incident (značajan gubitak ili zlouporaba sa finan. posljedicama)")},
    };
    return list;
}

const CodeTexts& processComplianceDocument()
{
    static const CodeTexts list{
        {10, QStringLiteral("Nije usklađeno sa GDPR-om")},
        {20, QStringLiteral("Djelomično usklađeno s GDPR-om")},
        {30, QStringLiteral("Usklađeno, ali moguća poboljšanja")},
        {40, QStringLiteral("U potpunosti usklađeno s GDPR-om")},
    };
    return list;
}

// Differs from the dictionary's list for the same field only at code 30, which reads "uz moguća
// poboljšanja" here and "ali moguća poboljšanja" there. The leading space is part of each text.
const CodeTexts& stepComplianceForm()
{
    static const CodeTexts list{
        {10, QStringLiteral(" Nije usklađeno sa GDPR-om")},
        {20, QStringLiteral(" Djelomično")},
        {30, QStringLiteral(" Usklađeno, uz moguća poboljšanja")},
        {40, QStringLiteral(" U potpunosti usklađeno")},
    };
    return list;
}

// The codes are 1 and 2, not the steps of ten used by the other lists here.
const CodeTexts& employeeStatusForm()
{
    static const CodeTexts list{
        {1, QStringLiteral(" Aktivni (radi)")},
        {2, QStringLiteral(" Neaktivni (ne radi više)")},
    };
    return list;
}

} // namespace kalvion::wordings

// Realistic data for the document tests and kalvion-print's tests: an organisation with its
// officer and a few employees, stored in kalvion.db of the current working directory.
#pragma once

#include "data/records/context.h"
#include "documents/document_fixture.h"
#include "data/values/dates.h"
#include "data/dictionary/dictionary.h"
#include "support/scripted_messages.h"
#include "support/valid_record.h"

#include <QDate>
#include <QTest>
#include <functional>

namespace kalvion::test {

// Writes sample rows for the document tests into a database. The two structs hold default field
// values that a test can override, and addOrganisation and addEmployee copy them into a record
// through a lambda that store() runs just before the insert. addSampleData chains these calls into
// one data set. Every store() call opens its own context and closes the table again, so nothing
// stays open between rows. A false result means that the row was not stored or that a message came
// up on the way.
struct OrganisationData
{
    QString name = QStringLiteral("Jadranka d.o.o. za trgovinu i usluge");
    QString street = QStringLiteral("Ulica kralja Zvonimira 14");
    QString place = QStringLiteral("Split");
    QString postCode = QStringLiteral("21000");
    QString postName = QStringLiteral("Split");
    QString oib = QStringLiteral("12345678903");
    QString representative = QStringLiteral("Marija Kovačević");
    QDate start{2018, 5, 25};
    QString officer = QStringLiteral("Ivana Horvat");
    QString residence = QStringLiteral("Poljička cesta 35, 21000 Split");
    QString annexNumber = QStringLiteral("12/2018-A");
    QString contractNumber = QStringLiteral("7/2015");
    QDate contractDate{2015, 3, 2};
};

struct EmployeeData
{
    quint32 number = 1;
    QString name = QStringLiteral("Ana Babić");
    QString residence = QStringLiteral("Vukovarska 12, Split");
    QDate trained{2018, 6, 4};
    QString user;
};

// Inserts one record into the given table and returns true only if the insert succeeded without
// any message. An empty databaseFile selects the working folder's file; any other value is used as
// the database file itself.
inline bool store(TableId table, const std::function<void(Record&)>& fill, const QString& databaseFile = {})
{
    // Declared before the context, which is built on it, so it is also destroyed after the
    // context.
    ScriptedMessages messages;
    DataContext context(messages, store::Location::embedded(
                                      databaseFile.isEmpty() ? store::workingFolderFile() : databaseFile));
    TableManager& t = context.table(table);
    if (t.open() != Outcome::Done)
        return false;
    t.prime();
    makeValid(t.record());
    // Runs after makeValid, so the caller's values replace whatever makeValid put into the same
    // fields, and fields the caller leaves alone keep their valid filling.
    fill(t.record());
    const bool stored = t.insert() == Outcome::Done;
    t.close();
    if (!messages.empty())
        qWarning() << "store:" << messages.last().text;
    return stored && messages.empty();
}

inline bool addOrganisation(const OrganisationData& o = {}, const QString& databaseFile = {})
{
    return store(
        TableId::GGPoduzece,
        [&](Record& r) {
            r.set(GGPOD::NAZIV, o.name);
            r.set(GGPOD::ULICAKBR, o.street);
            r.set(GGPOD::MJESTO, o.place);
            r.set(GGPOD::POSTABROJ, o.postCode);
            r.set(GGPOD::POSTANAZIV, o.postName);
            r.set(GGPOD::OIB, o.oib);
            r.set(GGPOD::OVLASTENIK, o.representative);
            r.set(GGPOD::DATUMPOC, dates::fromDate(o.start));
            r.set(GGPOD::SPREZIMEIME, o.officer);
            r.set(GGPOD::SPREBIVALISTE, o.residence);
            // The organisation and its officer share one start date, so a test that changes start
            // moves both fields.
            r.set(GGPOD::SDATUMPOC, dates::fromDate(o.start));
            r.set(GGPOD::SVRSTA, 1);
            r.set(GGPOD::ABROJUGOVOR, o.annexNumber);
            r.set(GGPOD::AIZVUGOVOR, o.contractNumber);
            r.set(GGPOD::AIZVDATUM, dates::fromDate(o.contractDate));
        },
        databaseFile);
}

inline bool addEmployee(const EmployeeData& e = {}, const QString& databaseFile = {})
{
    return store(
        TableId::GGRadnik,
        [&](Record& r) {
            r.set(GGRAD::SRADNIK, e.number);
            r.set(GGRAD::PREZIMEIME, e.name);
            r.set(GGRAD::PREBIVALISTE, e.residence);
            r.set(GGRAD::OBUKADATUM, dates::fromDate(e.trained));
            // The code follows from the date: 2018-06-04 is valid and stores 1, while a null date
            // stores 2.
            r.set(GGRAD::OSPOSOBLJEN, e.trained.isValid() ? 1 : 2);
            r.set(GGRAD::STATUSRAD, 1);
            r.set(GGRAD::RAZINAOVLASTI, 3);
            r.set(GGRAD::KORISNIK, e.user);
        },
        databaseFile);
}

// The sample organisation with three employees.
inline bool addSampleData(const QString& databaseFile = {})
{
    // The && chain stops at the first row that fails, so later rows are not tried. Employees 1 and
    // 2 have a training date and get OSPOSOBLJEN 1; employee 3 has a null date and gets 2, which
    // gives the documents both cases.
    return addOrganisation({}, databaseFile)
           && addEmployee({1, QStringLiteral("Ana Babić"), QStringLiteral("Vukovarska 12, Split"), {2018, 6, 4}, {}},
                          databaseFile)
           && addEmployee({2, QStringLiteral("Marko Jurić"), QStringLiteral("Domovinskog rata 3, Solin"), {2019, 2, 11}, {}},
                          databaseFile)
           && addEmployee({3, QStringLiteral("Petra Šimić"), QStringLiteral("Put Brodarice 6, Split"), {}, {}}, databaseFile);
}

} // namespace kalvion::test

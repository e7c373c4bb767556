// Records of the seven registers for the list tests and the list benchmark, stored through the
// data layer in kalvion.db of the current working directory (or `databaseFile`).
#pragma once

#include "documents/test_organisation_fixture.h"

#include <QDate>
#include <QString>

namespace kalvion::test {

// Stores one record per call in one of seven tables, and makes the dates and long texts such
// records need. Each add function passes store a table id and a lambda that fills the Record, then
// returns store's bool unchanged, so a caller has to check it to notice a failure. Date parameters
// take the qint32 that day returns. Fields that a lambda doesn't set are left as store hands them
// over.
inline qint32 day(int y, int m, int d)
{
    return dates::fromDate(QDate(y, m, d));
}

inline bool addCollection(quint32 number, const QString& name, const QString& description,
                          const QString& databaseFile = {})
{
    // The lambda holds references to the parameters, so it can be used only while this call is
    // running.
    return store(
        TableId::GGZbirka,
        [&](Record& r) {
            r.set(GGZB::BROJZB, number);
            r.set(GGZB::NAZIV, name);
            r.set(GGZB::OPIS, description);
        },
        databaseFile);
}

inline bool addTrainee(quint32 number, const QString& name, quint8 trained, quint8 status,
                       const QString& residence = QStringLiteral("Vukovarska 12, Split"))
{
    return store(TableId::GGRadnik, [&](Record& r) {
        r.set(GGRAD::SRADNIK, number);
        r.set(GGRAD::PREZIMEIME, name);
        r.set(GGRAD::PREBIVALISTE, residence);
        // This date and the 3 below are the same for every trainee; a test that expects them in
        // its output depends on these lines.
        r.set(GGRAD::OBUKADATUM, day(2019, 2, 11));
        r.set(GGRAD::OSPOSOBLJEN, trained);
        r.set(GGRAD::STATUSRAD, status);
        r.set(GGRAD::RAZINAOVLASTI, 3);
    });
}

// Number and date are both integers and convert silently, so swapping them still compiles.
inline bool addRisk(quint32 number, qint32 date, const QString& name)
{
    return store(TableId::GGRizik, [&](Record& r) {
        r.set(GGR::BROJRIZ, number);
        r.set(GGR::DATUM, date);
        r.set(GGR::NAZIV, name);
    });
}

inline bool addProcess(quint32 number, qint32 date, const QString& name, const QString& controller)
{
    return store(TableId::GGProces, [&](Record& r) {
        r.set(GGPR::BROJPR, number);
        r.set(GGPR::DATUM, date);
        r.set(GGPR::NAZIV, name);
        r.set(GGPR::VODITELJOBRADE, controller);
    });
}

// Person, name and residence are all strings, and a caller who wants another residence must also
// give the name before it.
inline bool addConsent(quint32 number, qint32 date, const QString& person,
                       const QString& name = QStringLiteral("Privola za slanje obavijesti"),
                       const QString& residence = QStringLiteral("Ulica Ivana Gundulića 7, Zadar"))
{
    return store(TableId::GGPrivola, [&](Record& r) {
        r.set(GGPRI::BROJPRI, number);
        r.set(GGPRI::DATUM, date);
        r.set(GGPRI::PREZIMEIME, person);
        r.set(GGPRI::PREBIVALISTE, residence);
        r.set(GGPRI::NAZIV, name);
    });
}

inline bool addRequest(quint32 number, qint32 date, quint8 kind, const QString& submitter,
                       const QString& residence = QStringLiteral("Trg bana Jelačića 1, Zagreb"))
{
    return store(TableId::GGZahtjev, [&](Record& r) {
        r.set(GGZAH::BROJZAH, number);
        r.set(GGZAH::DATUM, date);
        r.set(GGZAH::VRSTA, kind);
        r.set(GGZAH::PODNOSITELJ, submitter);
        r.set(GGZAH::PREBIVALISTE, residence);
    });
}

inline bool addIncident(quint32 number, qint32 date, const QString& description,
                        const QString& databaseFile = {})
{
    return store(
        TableId::GGIncident,
        [&](Record& r) {
            r.set(GGINC::BROJINC, number);
            r.set(GGINC::DATUM, date);
            r.set(GGINC::OPIS, description);
        },
        databaseFile);
}

// A long description of about `length` characters, in words.
inline QString longText(int length, int seed = 0)
{
    // Split once, on the first call, and shared by later calls.
    static const QStringList words =
        QStringLiteral(
            "podaci se prikupljaju i obrađuju isključivo u svrhu zakonitog poslovanja organizacije te se "
            "čuvaju u zaključanom ormaru i na zaštićenom poslužitelju kojem pristup imaju samo ovlašteni "
            "djelatnici službe za ljudske potencijale i računovodstva")
            .split(QLatin1Char(' '));
    QString out;
    for (int i = 0; out.size() < length; ++i) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        // The seed picks the starting word and the list wraps around: 0 starts with "podaci", 1
        // with "se". It must not be negative, as the index would be too.
        out += words[(seed + i) % words.size()];
    }
    // The loop overshoots, so the text is cut, possibly inside a word. Trimming can make it one
    // shorter: length 7 builds "podaci se", cuts it to "podaci " and returns 6 characters.
    return out.left(length).trimmed();
}

} // namespace kalvion::test

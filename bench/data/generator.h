// Fills a kalvion.db with realistic Croatian data through the data layer, for the benchmarks.
// Deterministic: the same scale gives the same data.
#pragma once

#include "data/dictionary/dictionary.h"
#include "data/records/context.h"
#include "data/records/table_manager.h"
#include "data/values/dates.h"

#include <QDate>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <functional>
#include <random>

namespace kalvion::bench {

// How many records each table gets. Some defaults are repeated as plain numbers elsewhere and must
// change together: the 250 employees in otherAuthor() and otherNumber(), the 100,000 consents and
// 1000 processes in the key ranges of the store benchmarks.
struct Scale
{
    int employees = 250;
    int collections = 400;
    int risks = 2000;
    int processes = 1000;
    // Multiplied by processes to get the step count: 1000 processes with 6 steps make 6000 step
    // records.
    int stepsPerProcess = 6;
    int consents = 100000;
    int requests = 5000;
    int contracts = 2000;
    int incidents = 3000;
    // Records entered by BusyEmployee, spread over the six tables with an author.
    int busyRecords = 10000;
};

// The employee who entered `busyRecords` records.
inline constexpr quint32 BusyEmployee = 7;

// Writes the tables one after another through many(), which handles numbering, transactions and
// authors, while a lambda per table in fill() sets the fields. Values come either from the record
// number by modulo, which spreads them evenly, or from one random engine.
class Generator
{
public:
    // Keeps a reference to the context, which must outlive the generator. The data depends on the
    // seed and on the sequence of draws, so an extra draw anywhere changes the random values after
    // it.
    explicit Generator(DataContext& context, quint32 seed = 1801) : m_context(context), m_random(seed) {}

    // False when a record could not be stored (the message service has the reason).
    bool fill(const Scale& s)
    {
        // Opens every table of the dictionary before the first insert, so a table that cannot be
        // opened stops the run before any record is written.
        for (const TableDef* t : allTables())
            if (m_context.table(t->id).open() != Outcome::Done)
                return false;
        // The busy employee's share of each table with an author.
        const int busyConsents = s.busyRecords * 70 / 100;
        // Five tables share what the consents leave. With 10,000 busy records, 7000 go to consents
        // and 600 to each of the others.
        const int busyOther = (s.busyRecords - busyConsents) / 5;
        // Processes take the remainder of the integer divisions, so the shares add up exactly:
        // 1003 gives 702 consents, four times 60, and 61 processes.
        const int busyProcesses = s.busyRecords - busyConsents - 4 * busyOther;

        // Once a table fails, the && skips the rest. The sequence puts records before those that
        // refer to them: employees before authored records, collections and processes before
        // risks, and risks before incidents.
        bool ok = true;
        ok = ok && many(TableId::GGPoduzece, 1, 0, [&](Record& r, int) {
                 r.set(GGPOD::NAZIV, "Jadranska obrada podataka d.o.o.");
                 r.set(GGPOD::OIB, "69435151530");
                 r.set(GGPOD::ULICAKBR, "Ilica 242");
                 r.set(GGPOD::MJESTO, "Zagreb");
                 r.set(GGPOD::POSTABROJ, "10000");
                 r.set(GGPOD::SVRSTA, 1);
             });
        ok = ok && many(TableId::GGRadnik, s.employees, 0, [&](Record& r, int i) {
                 r.set(GGRAD::SRADNIK, quint32(i));
                 r.set(GGRAD::PREZIMEIME, person());
                 r.set(GGRAD::PREBIVALISTE, address());
                 r.set(GGRAD::STATUSRAD, i % 17 == 0 ? 2 : 1);
                 // Tied to the same test as the next field, so a zero date goes with the value 2
                 // and a drawn date with the value 1. Employee 15, for example, gets 0 and 2, and
                 // also the user name korisnik15.
                 r.set(GGRAD::OBUKADATUM, i % 3 == 0 ? 0 : day());
                 r.set(GGRAD::OSPOSOBLJEN, i % 3 == 0 ? 2 : 1);
                 r.set(GGRAD::KORISNIK, i % 5 == 0 ? QStringLiteral("korisnik%1").arg(i) : QString());
                 r.set(GGRAD::RAZINAOVLASTI, 1 + i % 5);
             });
        ok = ok && many(TableId::GGZbirka, s.collections, 0, [&](Record& r, int i) {
                 r.set(GGZB::BROJZB, quint32(i));
                 // The record number at the end keeps the names distinct although there are only
                 // eight to pick from.
                 r.set(GGZB::NAZIV, pick(collectionNames()) + QStringLiteral(" ") + QString::number(i));
                 r.set(GGZB::STATUSZB, i % 9 == 0 ? 2 : 1);
                 r.set(GGZB::OPIS, sentence(3));
                 r.set(GGZB::KATEGORIJAOSOBA,
                       pick({"zaposlenici", "kupci", "dobavljači", "posjetitelji", "učenici"}));
                 r.set(GGZB::POPIS, "ime i prezime, OIB, adresa, telefon, e-pošta");
                 r.set(GGZB::SVRHA, sentence(2));
                 r.set(GGZB::DATUMPOC, day());
                 // Picks by position, because the wanted values are not consecutive: record 4 gets
                 // 9 and record 5 gets 1.
                 r.set(GGZB::PTEMELJVRSTA, QList<int>{1, 2, 3, 4, 9}.at(i % 5));
                 r.set(GGZB::ROKCUVANJA, "5 godina od prestanka odnosa");
                 r.set(GGZB::ZASTITA, sentence(6));
             });
        ok = ok && many(TableId::GGProces, s.processes, busyProcesses, [&](Record& r, int i) {
                 r.set(GGPR::BROJPR, quint32(i));
                 r.set(GGPR::NAZIV, pick(processNames()) + QStringLiteral(" ") + QString::number(i));
                 r.set(GGPR::OPIS, sentence(3));
                 r.set(GGPR::VODITELJOBRADE, person());
                 r.set(GGPR::SVRHA, sentence(2));
                 r.set(GGPR::STATUSGDPR, 10 * (1 + i % 4));
                 r.set(GGPR::UCINAKNAZOP, sentence(5));
                 r.set(GGPR::DATUM, day());
                 // many() sets m_author just before it calls this lambda, so the value belongs to
                 // the record being filled.
                 r.set(GGPR::UPISAO, m_author);
             });
        int step = 0;
        ok = ok && many(TableId::GGKorak, s.processes * s.stepsPerProcess, 0, [&](Record& r, int i) {
                 r.set(GGKO::BROJKO, quint32(++step));
                 // Subtracting 1 before dividing keeps the steps of a process together. With six
                 // steps each, record 6 is step 6 of process 1 and record 7 is step 1 of process
                 // 2.
                 r.set(GGKO::BROJPR, quint32(1 + (i - 1) / s.stepsPerProcess));
                 r.set(GGKO::RBR, quint32(1 + (i - 1) % s.stepsPerProcess));
                 r.set(GGKO::NAZIV, pick({"Prikupljanje podataka", "Unos u sustav", "Provjera", "Arhiviranje",
                                          "Brisanje"}));
                 r.set(GGKO::OPIS, sentence(2));
                 r.set(GGKO::STATUSGDPR, 10 * (1 + i % 4));
             });
        ok = ok && many(TableId::GGRizik, s.risks, busyOther, [&](Record& r, int i) {
                 r.set(GGR::BROJRIZ, quint32(i));
                 r.set(GGR::NAZIV, pick({"Neovlašteni pristup", "Gubitak prijenosnog računala",
                                         "Požar u arhivi", "Krađa identiteta", "Phishing napad"}) +
                                       QStringLiteral(" ") + QString::number(i));
                 r.set(GGR::OPIS, sentence(4));
                 // The modulo keeps the reference within the existing numbers: with 1000
                 // processes, risk 999 points to 1000 and risk 1000 to 1.
                 r.set(GGR::BROJPR, quint32(1 + i % s.processes));
                 r.set(GGR::BROJZB, quint32(1 + i % s.collections));
                 r.set(GGR::OPASNOST, i % 11);
                 r.set(GGR::VJEROJATNOST, i % 101);
                 r.set(GGR::DATUM, day());
                 r.set(GGR::UPISAO, m_author);
             });
        ok = ok && many(TableId::GGPrivola, s.consents, busyConsents, [&](Record& r, int i) {
                 // Drawn once and used twice, so the name in the title and the person of the
                 // consent agree.
                 const QString subject = person();
                 r.set(GGPRI::BROJPRI, quint32(i));
                 r.set(GGPRI::DATUM, day());
                 r.set(GGPRI::UPISAO, m_author);
                 // Eight titles and 600 possible persons make at most 4800 different names, so in
                 // 100,000 consents many names repeat and a read by name needs the number to
                 // settle the order.
                 r.set(GGPRI::NAZIV, pick(consentNames()) + QStringLiteral(" - ") + subject);
                 r.set(GGPRI::PREZIMEIME, subject);
                 r.set(GGPRI::PREBIVALISTE, address());
                 r.set(GGPRI::OSOBNIPODACI, "ime i prezime, adresa, fotografija");
                 r.set(GGPRI::SVRHA, sentence(2));
                 r.set(GGPRI::ROKCUVANJA, "do opoziva privole");
                 r.set(GGPRI::BROJZB, quint32(1 + i % s.collections));
                 r.set(GGPRI::BROJPR, quint32(1 + i % s.processes));
                 r.set(GGPRI::STATUSPRI, 10 * (1 + i % 4));
             });
        ok = ok && many(TableId::GGZahtjev, s.requests, busyOther, [&](Record& r, int i) {
                 r.set(GGZAH::BROJZAH, quint32(i));
                 r.set(GGZAH::DATUM, day());
                 r.set(GGZAH::UPISAO, m_author);
                 r.set(GGZAH::VRSTA, 10 * (1 + i % 8));
                 r.set(GGZAH::PODNOSITELJ, person());
                 r.set(GGZAH::PREBIVALISTE, address());
                 r.set(GGZAH::SVRHA, sentence(2));
                 r.set(GGZAH::STATUSZAH, 10 * (1 + i % 5));
                 r.set(GGZAH::OPERATER, person());
             });
        ok = ok && many(TableId::GGUgovor, s.contracts, busyOther, [&](Record& r, int i) {
                 r.set(GGUGO::BROJUGO, quint32(i));
                 r.set(GGUGO::DATUM, day());
                 r.set(GGUGO::UPISAO, m_author);
                 r.set(GGUGO::VRSTA, 1 + i % 2);
                 // Contract 10 becomes "10/2021", since 10 modulo 7 is 3.
                 r.set(GGUGO::UGOBR, QStringLiteral("%1/%2").arg(i).arg(2018 + i % 7));
                 r.set(GGUGO::UGOSUBJEKT, pick({"Informatika Split d.o.o.", "Računovodstvo Horvat j.d.o.o.",
                                                "Čistoća Rijeka d.d.", "Zaštita Osijek d.o.o."}));
                 r.set(GGUGO::UGOADRESA, address());
                 r.set(GGUGO::UGOPREDMET, sentence(8));
                 r.set(GGUGO::STATUSUGO, 10 * (1 + i % 4));
             });
        ok = ok && many(TableId::GGIncident, s.incidents, busyOther, [&](Record& r, int i) {
                 r.set(GGINC::BROJINC, quint32(i));
                 r.set(GGINC::DATUM, day());
                 r.set(GGINC::UPISAO, m_author);
                 r.set(GGINC::OPIS, sentence(4));
                 r.set(GGINC::BROJPR, quint32(1 + i % s.processes));
                 r.set(GGINC::BROJZB, quint32(1 + i % s.collections));
                 // Risks are already stored at this point, so the number refers to an existing
                 // record.
                 r.set(GGINC::BROJRIZ, quint32(1 + i % s.risks));
                 r.set(GGINC::RAZINAINC, 10 * (1 + i % 4));
                 r.set(GGINC::PRIJAVAAZOP, 1 + i % 2);
             });
        return ok;
    }

private:
    // Adds `count` records numbered 1..count in transactions of 2000; the first `busy` of them
    // (spread evenly) are entered by BusyEmployee, the others by anyone else.
    bool many(TableId table, int count, int busy, const std::function<void(Record&, int)>& fill)
    {
        TableManager& t = m_context.table(table);
        // The distance between busy records, rounded down so that the share fits: 100,000 consents
        // with 7000 busy ones give 14, and the last busy one is number 98,000. When the share is
        // over half the count the distance is 1, and the busy records come first without gaps.
        const int every = busy > 0 ? qMax(1, count / busy) : 0;
        int busyLeft = busy;
        // Batches start at 1, 2001, 4001 and so on, and the inner loop cuts the last one at count.
        // If a record fails, its batch is left without a commit, but earlier batches are already
        // stored.
        for (int start = 1; start <= count; start += 2000) {
            Transaction tx(m_context);
            if (!tx.begun())
                return false;
            for (int i = start; i < start + 2000 && i <= count; ++i) {
                // The test of busyLeft comes first and also guards the modulo, because every is 0
                // when no share was asked for. The last condition ignores the spacing once the
                // records left, this one included, are no more than the share still to be placed.
                const bool byBusy = busyLeft > 0 && (every == 0 || i % every == 0 || count - i < busyLeft);
                if (byBusy)
                    --busyLeft;
                // Set before fill() runs, which reads it for UPISAO. The author is drawn even for
                // tables that have none, and that draw is part of the reproducible sequence.
                m_author = byBusy ? BusyEmployee : otherAuthor();
                t.prime();
                fill(t.record(), i);
                if (t.insert() != Outcome::Done)
                    return false;
            }
            if (!tx.commit())
                return false;
        }
        return true;
    }

    // A number from 1 to 250 but not BusyEmployee: a draw of 7 is moved to 8. This keeps the busy
    // employee's total at exactly the records many() assigned.
    quint32 otherAuthor()
    {
        quint32 n = 1 + m_random() % 250;
        return n == BusyEmployee ? n + 1 : n;
    }

    // The list must not be empty, as its size is the divisor.
    QString pick(const QStringList& list) { return list.at(int(m_random() % quint32(list.size()))); }

    QString person()
    {
        static const QStringList surnames{
            "Horvat",   "Kovačević", "Babić",    "Marić", "Jurić", "Novak",    "Kovačić", "Knežević",
            "Vuković",  "Marković",  "Petrović", "Matić", "Tomić", "Pavlović", "Božić",   "Blažević",
            "Grgić",    "Pavić",     "Radić",    "Perić", "Šarić", "Lovrić",   "Vidović", "Čović",
            "Živković", "Đurić",     "Džaja",    "Ćosić", "Šimić", "Žagar"};
        static const QStringList names{"Ivan",     "Marko",  "Ana",      "Marija",   "Luka",
                                       "Petra",    "Josip",  "Ivana",    "Tomislav", "Kristina",
                                       "Željko",   "Mateja", "Domagoj",  "Lucija",   "Đuro",
                                       "Snježana", "Čedo",   "Ljiljana", "Nikola",   "Maja"};
        return pick(surnames) + QStringLiteral(" ") + pick(names);
    }

    QString address()
    {
        static const QStringList streets{"Ilica",
                                         "Vukovarska",
                                         "Ulica kralja Zvonimira",
                                         "Šetalište Ivana Meštrovića",
                                         "Zagrebačka cesta",
                                         "Trg bana Jelačića",
                                         "Ulica Matije Gupca",
                                         "Riva"};
        static const QStringList places{"Zagreb",  "Split",   "Rijeka", "Osijek", "Zadar",
                                        "Šibenik", "Čakovec", "Đakovo", "Požega", "Karlovac"};
        return QStringLiteral("%1 %2, %3").arg(pick(streets)).arg(1 + m_random() % 200).arg(pick(places));
    }

    // The argument counts groups of five words: sentence(3) gives 15 words. It must be at least 1,
    // because the first character of the text is accessed to make it a capital.
    QString sentence(int words)
    {
        static const QStringList vocabulary{
            "podaci",    "se",           "čuvaju",     "u",          "zaključanom", "ormaru",  "i",
            "na",        "poslužitelju", "zaštićenom", "lozinkom",   "pristup",     "imaju",   "samo",
            "ovlaštene", "osobe",        "prema",      "pravilniku", "o",           "zaštiti", "osobnih",
            "podataka",  "uz",           "redovitu",   "provjeru",   "sigurnosnih", "kopija"};
        QStringList out;
        for (int i = 0; i < words * 5; ++i)
            out << pick(vocabulary);
        QString s = out.join(QLatin1Char(' '));
        s[0] = s[0].toUpper();
        return s + QLatin1Char('.');
    }

    // From 0 to 2499 days after the starting day, converted to the number the date fields hold.
    qint32 day() { return dates::fromDate(QDate(2018, 5, 25).addDays(m_random() % 2500)); }

    static const QStringList& collectionNames()
    {
        static const QStringList l{
            "Evidencija zaposlenika", "Kupci web trgovine", "Videonadzor ulaza", "Plaće",
            "Korisnici usluga",       "Kandidati za posao", "Dobavljači",        "Članovi kluba"};
        return l;
    }
    static const QStringList& processNames()
    {
        static const QStringList l{"Zapošljavanje",        "Obračun plaće",     "Marketing",
                                   "Naplata potraživanja", "Videonadzor",       "Upravljanje pristupom",
                                   "Arhiviranje",          "Slanje newslettera"};
        return l;
    }
    // The name prefixes of the locator benchmarks are beginnings of these titles, so a change here
    // should be carried over there.
    static const QStringList& consentNames()
    {
        static const QStringList l{"Privola za marketing",     "Privola za fotografiranje",
                                   "Suglasnost za newsletter", "Privola za objavu rezultata",
                                   "Čuvanje životopisa",       "Obrada zdravstvenih podataka",
                                   "Snimanje razgovora",       "Privola za profiliranje"};
        return l;
    }

    DataContext& m_context;
    std::mt19937 m_random;
    // The author of the record being filled; many() assigns it and the lambdas in fill() read it.
    quint32 m_author = 0;
};

// The busy employee's number alternates between BusyEmployee and 251, so that each renumbering
// cascades over all the records the employee entered.
inline quint32 otherNumber(quint32 n)
{
    // With the default 250 employees, 251 is the first number not taken. A larger Scale::employees
    // would make it collide with a real employee.
    return n == BusyEmployee ? 251 : BusyEmployee;
}

// One cascade per iteration: the busy employee, now numbered `busy`, gets the other number
// through the data layer, which moves every record that refers to him in one transaction.
inline void renumberBusyEmployee(benchmark::State& state, TableManager& employees, quint32& busy)
{
    for (auto _ : state) {
        employees.prime();
        employees.record().set(GGRAD::SRADNIK, busy);
        // The record is looked up under its present number first; only then does the new number go
        // into it, so that change() has a stored record to renumber.
        if (employees.fetch(GGRAD::KSRADNIK) != Outcome::Done) {
            state.SkipWithError("employee not found");
            // Leaves the loop at once, since without a fetched employee there is nothing for
            // change() to work on.
            break;
        }
        // The caller's variable is updated through the reference, so the next iteration, and the
        // next benchmark sharing it, searches under the new number.
        busy = otherNumber(busy);
        employees.record().set(GGRAD::SRADNIK, busy);
        if (employees.change() != Outcome::Done)
            state.SkipWithError("cascade failed");
    }
}

} // namespace kalvion::bench

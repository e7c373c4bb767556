/*
 * Builds the declarations of the printed register lists and hands them to the list machinery. Each
 * builder fills a fresh ListDecl, sets what differs from the struct's defaults and returns it; no
 * register is read here and the lists share no state. registerRegisterLists() runs the builders
 * and passes each result to registerList(), so a new builder has no effect until it is added to
 * that loop. The positions depend on each other: the header reaches from headerOrigin down to the
 * top of body, and the heading bar has to fit inside it.
 */
#include "register_lists.h"

#include "register_list.h"

#include "data/dictionary/code_wordings.h"
#include "data/dictionary/dictionary.h"

namespace kalvion {

namespace lists {

namespace {

using Col = ListColumn;

// No condition is set, so the default applies and every record prints, ordered by the key KBROJZB.
ListDecl collections()
{
    ListDecl d;
    d.name = Collections;
    d.caption = QStringLiteral("Ispis liste zbirki");
    d.table = TableId::GGZbirka;
    d.key = GGZB::KBROJZB;
    d.title = QStringLiteral("ISPIS EVIDENCIJE ZBIRKI OSOBNIH PODATAKA");
    d.titleRect = {0, 646, 8000, 229};
    d.barY = 1365;
    // The header is 1833 - 250 = 1583 high and the bar starts at 1365 within it, which leaves 218
    // for the headings. Moving the body's top changes that room as well.
    d.body = {250, 1833, 7750, 9281};
    // The declared 333 is below NumberColumnWidth, so the number column becomes 354 wide and still
    // ends before 573. The name runs from 573 to 3552 and the description from 3719 to 7646,
    // inside the 7740 of the row. An empty picture lets the description print whole.
    d.columns = {
        Col::number(QStringLiteral("Broj "), 104, GGZB::BROJZB, 0, 333),
        Col::text(QStringLiteral("Naziv zbirke"), 573, GGZB::NAZIV, QStringLiteral("s200"), 573, 2979),
        Col::text(QStringLiteral("Opis zbirke"), 3719, GGZB::OPIS, {}, 3719, 3927),
    };
    return d;
}

// No key is set, so the rows follow the order in which the records were stored, not the employee's
// number or name.
ListDecl trainedEmployees()
{
    ListDecl d;
    d.name = TrainedEmployees;
    d.caption = QStringLiteral("Ispis radnika");
    d.table = TableId::GGRadnik;
    // Ticked needs conditionField beside it: a row prints when that field holds 1. The field is
    // given by its index in the pass table, so it must belong to the table set above.
    d.condition = ListCondition::Ticked;
    d.conditionField = GGRAD::OSPOSOBLJEN.index;
    d.title = QStringLiteral("LISTA RADNIKA S GDPR OBUKOM");
    d.barY = 1250;
    d.body = {250, 1729, 7750, 9417};
    // The status column names no field; it prints the word that codeText, set below, supplies for
    // the row. The two have to stay together.
    d.columns = {
        Col::number(QStringLiteral("Šifra"), 198, GGRAD::SRADNIK, 83, 271),
        Col::text(QStringLiteral("Prezime i ime"), 771, GGRAD::PREZIMEIME, QStringLiteral("s60"), 771, 1646),
        Col::text(QStringLiteral("Prebivalište"), 2531, GGRAD::PREBIVALISTE, QStringLiteral("s150"), 2531,
                  2708),
        Col::date(QStringLiteral("Datum obuke"), 5323, GGRAD::OBUKADATUM, 5354, 698),
        Col::codeText(QStringLiteral("Status"), 6406, QStringLiteral("s20"), 6406, 1219),
    };
    // "Aktivni", "Neaktivni": the texts of the status's value list.
    d.codeText = ListCodeText{QStringLiteral("STATUSRAD"), GGRAD::STATUSRAD.index, {}};
    return d;
}

ListDecl risks()
{
    ListDecl d;
    d.name = Risks;
    d.caption = QStringLiteral("Ispis rizika");
    d.table = TableId::GGRizik;
    d.key = GGR::KBROJRIZ;
    d.title = QStringLiteral("ISPIS EVIDENCIJE PROCJENA RIZIKA");
    d.barY = 1385;
    d.body = {250, 1865, 7750, 9188};
    // The number column grows from 271 to 354 and so ends at 146 + 354 = 500, clear of the date at
    // 708. The date ends at 1406 and the name starts at 1604.
    d.columns = {
        Col::number(QStringLiteral("Broj"), 271, GGR::BROJRIZ, 146, 271),
        Col::date(QStringLiteral("Datum"), 896, GGR::DATUM, 708, 698),
        Col::text(QStringLiteral("Naziv rizika"), 1594, GGR::NAZIV, QStringLiteral("s150"), 1604, 6010),
    };
    return d;
}

ListDecl consents()
{
    ListDecl d;
    d.name = Consents;
    d.caption = QStringLiteral("Ispis privola");
    d.table = TableId::GGPrivola;
    // InPeriod compares conditionField with both ends of the period, and periodY gives the line
    // that prints those ends. A period list sets all three; without periodY the rows would be
    // limited with nothing on the page to say so.
    d.condition = ListCondition::InPeriod;
    d.conditionField = GGPRI::DATUM.index;
    d.title = QStringLiteral("ISPIS EVIDENCIJE PRIVOLA");
    d.headerOrigin = {240, 240};
    // The title ends at 615 + 229 = 844, exactly where the period line starts, so moving one means
    // moving the other.
    d.titleRect = {42, 615, 7615, 229};
    d.periodY = 844;
    d.barY = 1365;
    d.body = {250, 1844, 7750, 9344};
    d.columns = {
        Col::number(QStringLiteral("Broj"), 125, GGPRI::BROJPRI, 10, 271),
        // The date column starts where a ten-digit number (which widens its column to the
        // right at the readable floor) ends.
        Col::date(QStringLiteral("Datum"), 635, GGPRI::DATUM, 545, 698, Align::Right),
        Col::text(QStringLiteral("Prezime i ime"), 1375, GGPRI::PREZIMEIME, QStringLiteral("s50"), 1375,
                  1667),
        Col::text(QStringLiteral("Prebivalište"), 3146, GGPRI::PREBIVALISTE, QStringLiteral("s100"), 3146,
                  2490),
        Col::text(QStringLiteral("Naziv privole"), 5688, GGPRI::NAZIV, QStringLiteral("s200"), 5688, 2010),
    };
    return d;
}

ListDecl requests()
{
    ListDecl d;
    d.name = Requests;
    d.caption = QStringLiteral("Ispis zahtjeva");
    d.table = TableId::GGZahtjev;
    d.condition = ListCondition::InPeriod;
    d.conditionField = GGZAH::DATUM.index;
    d.title = QStringLiteral("EVIDENCIJA ZAHTJEVA ISPITANIKA");
    d.titleRect = {42, 708, 7615, 229};
    d.periodY = 958;
    d.barY = 1302;
    d.body = {250, 1802, 7750, 9250};
    // The kind's word has 5479 to 7687 for itself, which is why the list uses the shorter wordings
    // gathered below.
    d.columns = {
        Col::number(QStringLiteral("Broj"), 125, GGZAH::BROJZAH, 10, 271),
        Col::date(QStringLiteral("Datum"), 740, GGZAH::DATUM, 542, 698),
        Col::text(QStringLiteral("Podnositelj"), 1458, GGZAH::PODNOSITELJ, QStringLiteral("s50"), 1438, 1708),
        Col::text(QStringLiteral("Prebivalište"), 3219, GGZAH::PREBIVALISTE, QStringLiteral("s100"), 3219,
                  2188),
        Col::codeText(QStringLiteral("Vrsta"), 5479, QStringLiteral("s60"), 5479, 2208),
    };
    // Shorter than the texts of the kind's value list.
    d.codeText = ListCodeText{QStringLiteral("VRSTAZAH"), GGZAH::VRSTA.index, {}};
    for (const wordings::RequestKind& k : wordings::requestKinds())
        d.codeText->texts.append({k.code, k.listText});
    return d;
}

ListDecl incidents()
{
    ListDecl d;
    d.name = Incidents;
    d.caption = QStringLiteral("Ispis liste incidenata");
    d.table = TableId::GGIncident;
    d.key = GGINC::KBROJINC;
    d.title = QStringLiteral("ISPIS EVIDENCIJE INCIDENATA");
    d.barY = 1365;
    d.body = {250, 1875, 7750, 9240};
    // A width of 0 asks for the natural width: the number gets NumberColumnWidth, 0 to 354, and
    // the date takes what its value needs from 677 on. The description has no picture, so a long
    // one wraps and makes the row higher.
    d.columns = {
        Col::number(QStringLiteral("Broj"), 104, GGINC::BROJINC, 0, 0),
        Col::date(QStringLiteral("Datum"), 823, GGINC::DATUM, 677, 0),
        Col::text(QStringLiteral("Opis incidenta"), 1635, GGINC::OPIS, {}, 1625, 6094),
    };
    return d;
}

ListDecl processes()
{
    ListDecl d;
    d.name = Processes;
    d.caption = QStringLiteral("Ispis liste procesa");
    d.table = TableId::GGProces;
    d.key = GGPR::KBROJPR;
    d.title = QStringLiteral("LISTA PROCESA OBRADE OSOBNIH PODATAKA");
    d.titleRect = {42, 710, 7615, 229};
    d.barY = 1479;
    d.body = {250, 1958, 7750, 9125};
    // The number starts 21 left of the band's edge and, widened to 354, ends at 333. The date is
    // right-aligned in 525 to 1223, which keeps its text away from a number that had to widen.
    d.columns = {
        Col::number(QStringLiteral("Broj"), 104, GGPR::BROJPR, -21, 271),
        // As in the consent list: clear of a ten-digit number.
        Col::date(QStringLiteral("Datum"), 698, GGPR::DATUM, 525, 698, Align::Right),
        Col::text(QStringLiteral("Naziv procesa"), 1500, GGPR::NAZIV, QStringLiteral("s150"), 1500, 4458),
        Col::text(QStringLiteral("Voditelj"), 6021, GGPR::VODITELJOBRADE, QStringLiteral("s150"), 6010, 1615),
    };
    return d;
}

ListDecl assessments()
{
    ListDecl d;
    d.name = Assessments;
    d.caption = QStringLiteral("Ispis liste procjena učinka");
    d.table = TableId::GGProcjena;
    d.key = GGPU::KBROJPU;
    d.title = QStringLiteral("LISTA PROCJENA UČINKA NA ZAŠTITU PODATAKA");
    d.titleRect = {42, 710, 7615, 229};
    d.barY = 1302;
    d.body = {250, 1802, 7750, 9250};
    // The process name is read from the assessment's own record, since a column can only name a
    // field of the pass table.
    d.columns = {
        Col::number(QStringLiteral("Broj"), 104, GGPU::BROJPU, 0, 0),
        // As in the process list: clear of a ten-digit number.
        Col::date(QStringLiteral("Datum"), 698, GGPU::DATUM, 525, 698, Align::Right),
        Col::text(QStringLiteral("Proces"), 1500, GGPU::NAZIVPR, QStringLiteral("s150"), 1500, 3300),
        Col::codeText(QStringLiteral("Status"), 4900, {}, 4900, 1700),
        Col::date(QStringLiteral("Revizija"), 6700, GGPU::REVIZIJA, 6650, 698, Align::Right),
    };
    d.codeText = ListCodeText{QStringLiteral("STATUSPU"), GGPU::STATUSPU.index, {}};
    return d;
}

// Ten digits at the readable floor.
constexpr Mils LogNumberWidth = 540;

// Who did what and when, in the order it happened, over a period.
ListDecl activityLog()
{
    ListDecl d;
    d.name = ActivityLog;
    d.caption = QStringLiteral("Ispis dnevnika aktivnosti");
    d.table = TableId::GGLog;
    // The key decides the order of the rows and the condition decides which of them print;
    // changing one does not affect the other.
    d.key = GGLOG::KDATUMSATBROJLOG;
    d.condition = ListCondition::InPeriod;
    d.conditionField = GGLOG::DATUM.index;
    d.title = QStringLiteral("DNEVNIK AKTIVNOSTI");
    d.titleRect = {42, 708, 7615, 229};
    d.periodY = 958;
    d.barY = 1302;
    d.body = {250, 1802, 7750, 9250};
    // The columns fill the row completely: number 0 to 540, date 620 to 1318, time 1360 to 1880,
    // employee 1900 to 2440, kind 2520 to 3770, record 3800 to 4340, description 4420 to 7740.
    // Widening one therefore means taking the space from another.
    d.columns = {
        // The log and the records it names run past a million: the number columns hold ten
        // digits, and every heading ends before the next one starts.
        Col::number(QStringLiteral("Broj"), 250, GGLOG::BROJLOG, 0, LogNumberWidth),
        Col::date(QStringLiteral("Datum"), 620, GGLOG::DATUM, 620, 698),
        Col::time(QStringLiteral("Sat"), 1360, GGLOG::SAT, 1360, 520),
        Col::number(QStringLiteral("Radnik"), 1990, GGLOG::SRADNIK, 1900, LogNumberWidth),
        Col::codeText(QStringLiteral("Vrsta aktivnosti"), 2520, {}, 2520, 1250),
        Col::number(QStringLiteral("Broj ent."), 3850, GGLOG::BROJDOK, 3800, LogNumberWidth),
        Col::text(QStringLiteral("Opis aktivnosti"), 4420, GGLOG::OPIS, {}, 4420, 3320),
    };
    // The texts of the kind's value list ("Upis", "Prijava", ...).
    d.codeText = ListCodeText{QStringLiteral("VK"), GGLOG::VK.index, {}};
    return d;
}

} // namespace

} // namespace lists

// The declarations are temporaries that live until the loop ends, so whatever is kept for later
// printing must not refer back to them.
void registerRegisterLists(DocumentRegistry& registry)
{
    using namespace lists;
    for (const ListDecl& d :
         {collections(), trainedEmployees(), risks(), consents(), requests(), incidents(), processes(),
          assessments(), activityLog()})
        registerList(registry, d);
}

} // namespace kalvion

/*
 * Builds one read-only description of the database and answers lookups on it. The first lookup
 * that needs it constructs the shared Dictionary: buildTables() expands tables.def into fields and
 * keys, then the constructor adds initial values, value lists, ranges and relations, which refer
 * to those fields and keys by position. Lookups hand out references or pointers into that object,
 * valid until the program ends, or small lists built for the caller. An unknown name gives -1,
 * null or nothing, while tableDef() and keyDef() expect ids and positions that exist.
 */
#include "dictionary.h"

#include <QStringList>
#include <array>

namespace kalvion {

// ---------------------------------------------------------------------------------------------
// FieldDef, ValueList, TableDef

QString FieldDef::label() const
{
    // The label given by list() or range() wins over the prompt.
    if (!listLabel.isEmpty())
        return listLabel;
    QString s = prompt;
    // Trims from the end only, so "Datum : " becomes "Datum" while a colon inside the prompt
    // stays. A prompt of nothing but spaces and colons ends as an empty string.
    while (!s.isEmpty() && (s.back() == QLatin1Char(' ') || s.back() == QLatin1Char(':')))
        s.chop(1);
    return s;
}

// Codes 10 and 20 give "]10[]20[". The brackets close off each code, so a search for "]1[" does
// not hit "]10[". An empty list gives an empty string.
QString ValueList::codeString() const
{
    QString s;
    for (const auto& item : items)
        s += QLatin1Char(']') + QString::number(item.first) + QLatin1Char('[');
    return s;
}

// Codes are left out and each text keeps its leading space: the contract kinds give "' Ugovor','
// Aneks ugovora'".
QString ValueList::listText() const
{
    QStringList parts;
    for (const auto& item : items)
        parts.append(QLatin1Char('\'') + item.second + QLatin1Char('\''));
    return parts.join(QLatin1Char(','));
}

// The comparison is made in 64 bits, so a stored value too large for an int is not cut down to a
// valid code: 4294967306 does not match 10.
bool ValueList::contains(qint64 code) const
{
    for (const auto& item : items)
        if (item.first == code)
            return true;
    return false;
}

// The first match wins. An unknown code gives an empty string, which looks the same as a code
// whose text is empty; use ValueList::contains() to tell them apart.
QString textOfCode(const CodeTexts& texts, qint64 code)
{
    for (const auto& item : texts)
        if (item.first == code)
            return item.second;
    return {};
}

QString ValueList::textOf(qint64 code) const
{
    return textOfCode(items, code);
}

// The match is exact, including case, unlike fieldByName(). Check for -1 before passing the result
// to qualifiedField(), which needs a valid position.
int TableDef::fieldIndex(QStringView name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return i;
    return -1;
}

int TableDef::keyIndex(QStringView name) const
{
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].name == name)
            return i;
    return -1;
}

QString TableDef::qualifiedField(int index) const
{
    return prefix + QLatin1Char(':') + fields.at(index).name;
}

QString TableDef::qualifiedKey(int index) const
{
    return prefix + QLatin1Char(':') + keys.at(index).name;
}

// One case-insensitive key that contains the field is enough, even when other keys on it are
// case-sensitive. A position outside the table, or a field that is not text, gives false.
bool TableDef::isCaseInsensitiveText(int field) const
{
    if (field < 0 || field >= fields.size() || !fields[field].isText())
        return false;
    for (const auto& key : keys)
        if (key.caseInsensitive && key.components.contains(field))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// The declarations

namespace {

namespace keyattr {
// KV_KEY pastes its third and fourth arguments behind keyattr::, so a key in tables.def must use
// these names there: Unique or Duplicates, then Insensitive or Sensitive.
inline constexpr bool Unique = true;
inline constexpr bool Duplicates = false;
inline constexpr bool Insensitive = true;
inline constexpr bool Sensitive = false;
} // namespace keyattr

using Items = QList<QPair<int, QString>>;

// The object must stay where it was built: `all` holds pointers into `tables`, and a copy's list
// would still point into the first object.
struct Dictionary
{
    std::array<TableDef, TableCount> tables;
    QList<const TableDef*> all;
    QList<RelationDef> relations;

    Dictionary();

    // A table's id is also its place in the array, so the ids must start at 0 and stay below
    // TableCount.
    TableDef& t(TableId id) { return tables[std::size_t(id)]; }
    void list(TableId id, int field, const QString& label, const Items& items);
    void range(TableId id, int field, const QString& label, qint64 low, qint64 high, const QString& text);
    void initial(TableId id, std::initializer_list<int> fields, qint64 value);
    void relation(TableId parent, int parentField, TableId child, int childField, int childKey,
                  bool deleteCascades = false);
};

// `t` is the cursor of the expansion: each table's opening macro moves it, and the field and key
// macros append to the table it points at. They therefore have to follow the opening line of their
// own table.
void buildTables(std::array<TableDef, TableCount>& tables)
{
    TableDef* t = nullptr;
// Label and prefix are the macro arguments turned into text, so the label is spelled exactly as
// the TableId enumerator. Only the disk name is given as a string of its own.
#define KV_TABLE_BEGIN(LABEL, DISK, PREFIX)                                                               \
    t = &tables[std::size_t(TableId::LABEL)];                                                             \
    t->id = TableId::LABEL;                                                                               \
    t->label = QStringLiteral(#LABEL);                                                                    \
    t->diskName = QStringLiteral(DISK);                                                                   \
    t->prefix = QStringLiteral(#PREFIX);
// The order of these lines fixes each field's position. The `.index` constants used below are
// positions in this same list, so both have to agree. The list label stays empty until list() or
// range() sets it.
#define KV_FIELD(prefix, name, type, width, prompt)                                                       \
    t->fields.append(FieldDef{QStringLiteral(#name), FieldType::type, width, QStringLiteral(prompt), QString()});
// The braces limit the using directive to one key, so its component names resolve to the positions
// of this table and not to those of a table expanded earlier. The order of the components is kept;
// relation() relies on the first one.
#define KV_KEY(prefix, name, unique, ci, description, ...)                                                \
    {                                                                                                     \
        using namespace ::prefix::idx;                                                                    \
        t->keys.append(KeyDef{QStringLiteral(#name), QList<int>{__VA_ARGS__}, keyattr::unique,            \
                              keyattr::ci, QStringLiteral(description)});                                \
    }
#define KV_TABLE_END(label)
#include "tables.def"
#undef KV_TABLE_BEGIN
#undef KV_FIELD
#undef KV_KEY
#undef KV_TABLE_END
    Q_UNUSED(t);
}

// Tables come first, because everything after them looks up fields and keys by position. Relations
// are appended in the order written, and childRelations() and relatedTables() return that order.
Dictionary::Dictionary()
{
    buildTables(tables);
    for (const auto& table : tables)
        all.append(&table);

    // The one table whose flag is changed; buildTables() does not touch it, so the others keep the
    // default of TableDef.
    t(TableId::GGProces).hasPrimaryKey = false;

    // Initial values of a new record; every other field starts as 0 or spaces.
    initial(TableId::GGRadnik, {GGRAD::OSPOSOBLJEN.index}, 2);
    initial(TableId::GGZbirka, {GGZB::PRIVOLA.index, GGZB::DRUGIMA.index, GGZB::MEDUNARODNO.index}, 2);
    initial(TableId::GGZbirka,
            {GGZB::PZABORAV.index, GGZB::PISPRAVAK.index, GGZB::PPRIJENOS.index, GGZB::PUVID.index,
             GGZB::PPRIGOVOR.index},
            1);
    initial(TableId::GGRizik, {GGR::VJEROJATNOST.index}, 0);
    initial(TableId::GGRizik, {GGR::EVIDENTIRATI.index}, 1);
    // A starting value for a field with a value list has to be one of its codes: 30 is "
    // Usklađeno, ali moguća poboljšanja" in the compliance list below.
    initial(TableId::GGProces, {GGPR::STATUSGDPR.index}, 30);
    initial(TableId::GGKorak, {GGKO::STATUSGDPR.index}, 30);
    initial(TableId::GGPrivola, {GGPRI::STATUSPRI.index}, 10);
    initial(TableId::GGIncident, {GGINC::PRIJAVAAZOP.index}, 2);
    initial(TableId::GGZahtjev, {GGZAH::STATUSZAH.index}, 10);
    initial(TableId::GGUgovor, {GGUGO::STATUSUGO.index}, 10);
    initial(TableId::GGProcjena,
            {GGPU::CPROFILIRANJE.index, GGPU::CPOSEBNI.index, GGPU::CPRACENJE.index, GGPU::KBODOVANJE.index,
             GGPU::KODLUKE.index, GGPU::KPRACENJE.index, GGPU::KOSJETLJIVI.index, GGPU::KOPSEG.index,
             GGPU::KPOVEZIVANJE.index, GGPU::KRANJIVI.index, GGPU::KINOVACIJE.index, GGPU::KPREPREKA.index,
             GGPU::POPISAZOP.index},
            2);
    // A separate call because the value differs: the fields above start at 2, the status at 10, "
    // U izradi".
    initial(TableId::GGProcjena, {GGPU::STATUSPU.index}, 10);

    // Value lists: codes in list order, texts with their leading space.
    list(TableId::GGUgovor, GGUGO::VRSTA.index, QStringLiteral("Vrsta ugovora"),
         {{1, QStringLiteral(" Ugovor")}, {2, QStringLiteral(" Aneks ugovora")}});
    list(TableId::GGUgovor, GGUGO::STATUSUGO.index, QStringLiteral("Status ugovora"),
         {{10, QStringLiteral(" Sastavljen")},
          {20, QStringLiteral(" Poslano drugoj strani")},
          {30, QStringLiteral(" Odbijeni potpis")},
          {40, QStringLiteral(" Potpisano")}});
    list(TableId::GGZahtjev, GGZAH::VRSTA.index, QStringLiteral("Vrsta zahtjeva"),
         {{10, QStringLiteral(" Zahtjev za uvid u podatke")},
          {20, QStringLiteral(" Zahtjev za ispravak podataka")},
          {30, QStringLiteral(" Zahtjev na zaborav")},
          {40, QStringLiteral(" Zahtjev za brisanje podataka")},
          {50, QStringLiteral(" Zahtjev za prijenos podataka")},
          {60, QStringLiteral(" Zahtjev za pojedinačno odlučivanje")},
          {70, QStringLiteral(" Zahtjev za prekid ili ograničenje")},
          {80, QStringLiteral(" Podnošenje prigovora na podatke")}});
    list(TableId::GGZahtjev, GGZAH::STATUSZAH.index, QStringLiteral("Status zahtjeva"),
         {{10, QStringLiteral(" Sastavljen")},
          {20, QStringLiteral(" Zaprimljeno od ispitanika")},
          {30, QStringLiteral(" Preuzeo službenik ili zaduženi izvršitelj")},
          {40, QStringLiteral(" Odbijeni zahtjev")},
          {50, QStringLiteral(" Prihvaćeni zahtjev")}});
    list(TableId::GGIncident, GGINC::RAZINAINC.index, QStringLiteral("Razina incidenta"),
         {{10, QStringLiteral(" Niska")},
          {20, QStringLiteral(" Srednja")},
          {30, QStringLiteral(" Visoka")},
          {40, QStringLiteral(" Najviši incident")}});
    // Our own list: where an impact assessment stands.
    list(TableId::GGProcjena, GGPU::STATUSPU.index, QStringLiteral("Status procjene"),
         {{10, QStringLiteral(" U izradi")},
          {20, QStringLiteral(" Dovršena")},
          {30, QStringLiteral(" Potrebno prethodno savjetovanje")},
          {40, QStringLiteral(" Prihvaćena")}});
    // Our own list: the kinds of activity the log records (activity_log.h, docs/schema.md).
    list(TableId::GGLog, GGLOG::VK.index, QStringLiteral("Vrsta aktivnosti"),
         {{1, QStringLiteral(" Upis zapisa")},
          {2, QStringLiteral(" Promjena zapisa")},
          {3, QStringLiteral(" Brisanje zapisa")},
          {4, QStringLiteral(" Povezana promjena")},
          {10, QStringLiteral(" Prijava u program")},
          {11, QStringLiteral(" Odbijena prijava")},
          {20, QStringLiteral(" Ispis dokumenta")},
          {30, QStringLiteral(" Sigurnosna kopija")},
          {31, QStringLiteral(" Vraćanje kopije")},
          {32, QStringLiteral(" Izvoz podataka")},
          {33, QStringLiteral(" Prijenos podataka")},
          {34, QStringLiteral(" Nova lozinka")}});
    list(TableId::GGPrivola, GGPRI::STATUSPRI.index, QStringLiteral("Status privole"),
         {{10, QStringLiteral(" Sastavljena")},
          {20, QStringLiteral(" Dana ispitaniku")},
          {30, QStringLiteral(" Ispitanik nije prihvatio")},
          {40, QStringLiteral(" Ispitanik prihvatio")}});
    // Shared by steps and processes, so a change of text here shows in both. The step form has its
    // own wording in stepComplianceForm().
    const Items compliance{{10, QStringLiteral(" Nije usklađeno sa GDPR-om")},
                           {20, QStringLiteral(" Djelomično")},
                           {30, QStringLiteral(" Usklađeno, ali moguća poboljšanja")},
                           {40, QStringLiteral(" U potpunosti usklađeno")}};
    list(TableId::GGKorak, GGKO::STATUSGDPR.index, QStringLiteral("Usklađenost GDPR"), compliance);
    list(TableId::GGProces, GGPR::STATUSGDPR.index, QStringLiteral("Usklađenost GDPR"), compliance);
    // STATUSRAD has no initial value above, so a new record starts at 0, which is not in this
    // list: contains(0) is false until a status is chosen. The codes 1 and 2 are also those of
    // employeeStatusForm().
    list(TableId::GGRadnik, GGRAD::STATUSRAD.index, QStringLiteral("Status radnika"),
         {{1, QStringLiteral(" Aktivni")}, {2, QStringLiteral(" Neaktivni")}});
    // Written from the highest level down.
    list(TableId::GGRadnik, GGRAD::RAZINAOVLASTI.index, QStringLiteral("Razina ovlasti"),
         {{5, QStringLiteral(" Administrator")},
          {4, QStringLiteral(" Službenik zaštite")},
          {3, QStringLiteral(" Voditelj obrade")},
          {2, QStringLiteral(" Izvršitelj obrade")},
          {1, QStringLiteral(" Operater za unos zahtjeva")}});
    list(TableId::GGZbirka, GGZB::STATUSZB.index, QStringLiteral("Status zbirke"),
         {{1, QStringLiteral(" Aktivna zbirka u korištenju")}, {2, QStringLiteral(" Neaktivna")}});
    // A code is not a position: " Ostalo" is the fifth item but has code 9.
    list(TableId::GGZbirka, GGZB::PTEMELJVRSTA.index, QStringLiteral("Pravni temelj"),
         {{1, QStringLiteral(" Zakon")},
          {2, QStringLiteral(" Ugovor")},
          {3, QStringLiteral(" Privola")},
          {4, QStringLiteral(" Samo po sebi")},
          {9, QStringLiteral(" Ostalo")}});
    list(TableId::GGPoduzece, GGPOD::SVRSTA.index, QStringLiteral("Vrsta službenika"),
         {{1, QStringLiteral(" Zaposlenik poduzeća")}, {2, QStringLiteral(" Vanjski službenik")}});

    // Ranges, inclusive.
    range(TableId::GGRizik, GGR::OPASNOST.index, QStringLiteral("Razina opasnosti"), 0, 10,
          QStringLiteral("0 .. 10"));
    range(TableId::GGRizik, GGR::VJEROJATNOST.index, QStringLiteral("Vjerojatnost"), 0, 100,
          QStringLiteral("0 .. 100"));
    // The residual ratings of an assessment are checked as the risk register checks its own.
    range(TableId::GGPURizik, GGPUR::OPASNOST.index, QStringLiteral("Razina opasnosti"), 0, 10,
          QStringLiteral("0 .. 10"));
    // The limits are written out again for this table, so a change to those of GGRizik has to be
    // repeated here.
    range(TableId::GGPURizik, GGPUR::VJEROJATNOST.index, QStringLiteral("Vjerojatnost"), 0, 100,
          QStringLiteral("0 .. 100"));

    // Relations: parent number -> child reference; update cascades, delete is restricted.
    relation(TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGIncident, GGINC::UPISAO.index,
             GGINC::KUPISAO.index);
    // The last argument names the child's key that starts with the referring field; relation()
    // asserts this for each call.
    relation(TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGUgovor, GGUGO::UPISAO.index,
             GGUGO::KUPISAO.index);
    relation(TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGRizik, GGR::UPISAO.index, GGR::KUPISAO.index);
    relation(TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGZahtjev, GGZAH::UPISAO.index,
             GGZAH::KUPISAO.index);
    relation(TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGPrivola, GGPRI::UPISAO.index,
             GGPRI::KUPISAO.index);
    relation(TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGProces, GGPR::UPISAO.index,
             GGPR::KUPISAO.index);
    relation(TableId::GGProces, GGPR::BROJPR.index, TableId::GGIncident, GGINC::BROJPR.index,
             GGINC::KBROJPR.index);
    relation(TableId::GGProces, GGPR::BROJPR.index, TableId::GGPrivola, GGPRI::BROJPR.index,
             GGPRI::KBROJPR.index);
    relation(TableId::GGProces, GGPR::BROJPR.index, TableId::GGRizik, GGR::BROJPR.index, GGR::KBROJPR.index);
    // Only the first component of the step key (the process number) links the steps.
    relation(TableId::GGProces, GGPR::BROJPR.index, TableId::GGKorak, GGKO::BROJPR.index,
             GGKO::KBROJPRRBR.index);
    relation(TableId::GGZbirka, GGZB::BROJZB.index, TableId::GGIncident, GGINC::BROJZB.index,
             GGINC::KBROJZB.index);
    relation(TableId::GGZbirka, GGZB::BROJZB.index, TableId::GGPrivola, GGPRI::BROJZB.index,
             GGPRI::KBROJZB.index);
    relation(TableId::GGZbirka, GGZB::BROJZB.index, TableId::GGRizik, GGR::BROJZB.index, GGR::KBROJZB.index);
    relation(TableId::GGRizik, GGR::BROJRIZ.index, TableId::GGIncident, GGINC::BROJRIZ.index,
             GGINC::KBROJRIZ.index);
    relation(TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGProcjena, GGPU::UPISAO.index,
             GGPU::KUPISAO.index);
    relation(TableId::GGProces, GGPR::BROJPR.index, TableId::GGProcjena, GGPU::BROJPR.index,
             GGPU::KBROJPR.index);
    // GGPURizik has two parents. Through the risk the delete stays restricted, as the cascade flag
    // is left at false; through the assessment below it cascades.
    relation(TableId::GGRizik, GGR::BROJRIZ.index, TableId::GGPURizik, GGPUR::BROJRIZ.index,
             GGPUR::KBROJRIZ.index);
    // The residual ratings are part of their assessment.
    relation(TableId::GGProcjena, GGPU::BROJPU.index, TableId::GGPURizik, GGPUR::BROJPU.index,
             GGPUR::KBROJPUBROJRIZ.index, true);
}

// Needs the fields to be in place already, and checks the position in debug builds only. The label
// goes into the list and also into the field, where FieldDef::label() prefers it to the prompt.
void Dictionary::list(TableId id, int field, const QString& label, const Items& items)
{
    TableDef& table = t(id);
    Q_ASSERT(field >= 0 && field < table.fields.size());
    table.valueLists.insert(field, ValueList{label, items});
    table.fields[field].listLabel = label;
}

// Both limits belong to the range. `text` is stored as given and not made from them, so 0, 10 and
// "0 .. 10" have to be changed together. Like list(), it overwrites the field's list label.
void Dictionary::range(TableId id, int field, const QString& label, qint64 low, qint64 high, const QString& text)
{
    TableDef& table = t(id);
    Q_ASSERT(field >= 0 && field < table.fields.size());
    table.ranges.append(RangeRule{field, label, low, high, text});
    table.fields[field].listLabel = label;
}

// Each field gets an entry of its own with the same value, which is why a table that needs several
// values calls this more than once.
void Dictionary::initial(TableId id, std::initializer_list<int> fields, qint64 value)
{
    for (int field : fields)
        t(id).initialValues.append(InitialValue{field, value});
}

// The cascade check compares the new relation with the earlier ones in both directions: a new
// cascade whose child is already a parent, and a new parent that is already the child of a
// cascade. The order of the declarations therefore does not hide a second level.
void Dictionary::relation(TableId parent, int parentField, TableId child, int childField, int childKey,
                          bool deleteCascades)
{
    // With the reference as the first component, the children of one parent lie together in key
    // order. The step key passes because it begins with BROJPR, though the step's own number
    // follows.
    Q_ASSERT(t(child).keys.at(childKey).components.first() == childField);
    // A child deleted with its parent is no parent itself: the delete goes one level deep.
    for (const RelationDef& r : relations)
        Q_ASSERT(!(deleteCascades && r.parent == child) && !(r.deleteCascades && r.child == parent));
    relations.append(RelationDef{parent, parentField, child, childField, childKey, deleteCascades});
}

// The constructor must not call the public lookups, such as tableDef(): they come back here while
// `d` is still being built. Inside it, t() is used instead.
const Dictionary& dictionary()
{
    static const Dictionary d; // built once, on first use, by whichever thread comes first
    return d;
}

} // namespace

const TableDef& tableDef(TableId id)
{
    return dictionary().tables[std::size_t(id)];
}

const QList<const TableDef*>& allTables()
{
    return dictionary().all;
}

// Compares with the label as spelled in TableId, including case, and not with the disk name or the
// prefix. An unknown label gives null, which the caller has to check.
const TableDef* tableByLabel(QStringView label)
{
    for (const TableDef* t : dictionary().all)
        if (t->label == label)
            return t;
    return nullptr;
}

const KeyDef& keyDef(KeyRef key)
{
    return tableDef(key.table).keys.at(key.index);
}

// A field without a value list gives a shared empty list, not an error: contains() is then false
// for every code and textOf() is empty. The static object keeps the returned reference valid after
// the call.
const ValueList& valueList(TableId table, int field)
{
    static const ValueList none;
    const TableDef& t = tableDef(table);
    const auto list = t.valueLists.constFind(field);
    return list == t.valueLists.constEnd() ? none : *list;
}

const QList<RelationDef>& relations()
{
    return dictionary().relations;
}

// Gives the relations in which `table` is the parent, in declared order. GGZbirka gives those to
// GGIncident, GGPrivola and GGRizik; GGIncident, which is only ever a child, gives an empty list.
QList<RelationDef> childRelations(TableId table)
{
    QList<RelationDef> out;
    for (const auto& r : dictionary().relations)
        if (r.parent == table)
            out.append(r);
    return out;
}

// For GGRizik the result is GGRadnik, GGProces, GGZbirka as parents, then GGIncident, GGPURizik as
// children.
QList<TableId> relatedTables(TableId table)
{
    QList<TableId> out;
    // A table reached by more than one relation is listed once, at the place where it was first
    // met.
    auto add = [&out](TableId id) {
        if (!out.contains(id))
            out.append(id);
    };
    // Parents first (lookups), then children (rules), each in the declared order.
    for (const auto& r : dictionary().relations)
        if (r.child == table)
            add(r.parent);
    for (const auto& r : dictionary().relations)
        if (r.parent == table)
            add(r.child);
    return out;
}

// Takes a name such as "ggzah:vrsta" in any case, the form that qualifiedField() writes, and gives
// back the table and the field's position.
std::optional<FieldLocation> fieldByName(QStringView qualifiedName)
{
    const qsizetype colon = qualifiedName.indexOf(QLatin1Char(':'));
    // Covers both a missing colon (-1) and an empty prefix (0). Only the first colon divides, so a
    // further one would stay in the field name and match nothing.
    if (colon <= 0)
        return std::nullopt;
    const QStringView prefix = qualifiedName.left(colon);
    const QStringView name = qualifiedName.mid(colon + 1);
    // Prefixes are compared whole, so GGR does not match GGRAD, nor GGPU GGPUR.
    for (const TableDef* t : dictionary().all) {
        if (t->prefix.compare(prefix, Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 0; i < t->fields.size(); ++i)
            if (t->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return FieldLocation{t->id, i};
        // Once the prefix has matched, the search ends even if the field is unknown. This relies
        // on no two tables sharing a prefix; the later one would never be searched.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace kalvion

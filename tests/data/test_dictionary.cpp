// The data dictionary: tables, fields, keys, value lists, ranges, initial values and relations.
#include "data/dictionary/dictionary.h"
#include "data/records/record.h"

#include <QTest>

using namespace kalvion;

// Qt's meta-type system must know both enums before they can be column types in the data tables
// below. The macro has to stand outside any namespace and name the type in full.
Q_DECLARE_METATYPE(kalvion::TableId)
Q_DECLARE_METATYPE(kalvion::FieldType)

class TestDictionary : public QObject
{
    Q_OBJECT

private slots:
    void tables_data();
    void tables();
    void fields_data();
    void fields();
    void typedHandlesMatchDefinitions();
    void keys_data();
    void keys();
    void keyCount();
    void procesHasNoPrimaryKey();
    void caseInsensitiveText();
    void valueLists_data();
    void valueLists();
    void valueListMembership();
    void fieldLabels_data();
    void fieldLabels();
    void ranges();
    void initialValues_data();
    void initialValues();
    void relations();
    void relatedTables_data();
    void relatedTables();
    void lookups();
    void recordBuffer();
};

// In each row the disk name is the label in capitals, cut to eight characters: GGIncident becomes
// GGINCIDE. Some prefixes begin others, such as GGR and GGRAD or GGPU and GGPUR, so a lookup must
// compare the whole part before the colon.
void TestDictionary::tables_data()
{
    QTest::addColumn<TableId>("id");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<int>("keyCount");
    QTest::newRow("GGPoduzece") << TableId::GGPoduzece << "GGPoduzece" << "GGPODUZE" << "GGPOD" << 16 << 2;
    QTest::newRow("GGRadnik") << TableId::GGRadnik << "GGRadnik" << "GGRADNIK" << "GGRAD" << 9 << 3;
    QTest::newRow("GGZbirka") << TableId::GGZbirka << "GGZbirka" << "GGZBIRKA" << "GGZB" << 30 << 2;
    QTest::newRow("GGRizik") << TableId::GGRizik << "GGRizik" << "GGRIZIK" << "GGR" << 12 << 5;
    QTest::newRow("GGProces") << TableId::GGProces << "GGProces" << "GGPROCES" << "GGPR" << 13 << 3;
    QTest::newRow("GGKorak") << TableId::GGKorak << "GGKorak" << "GGKORAK" << "GGKO" << 9 << 2;
    QTest::newRow("GGPrivola") << TableId::GGPrivola << "GGPrivola" << "GGPRIVOL" << "GGPRI" << 13 << 5;
    QTest::newRow("GGZahtjev") << TableId::GGZahtjev << "GGZahtjev" << "GGZAHTJE" << "GGZAH" << 13 << 3;
    QTest::newRow("GGUgovor") << TableId::GGUgovor << "GGUgovor" << "GGUGOVOR" << "GGUGO" << 15 << 3;
    QTest::newRow("GGIncident") << TableId::GGIncident << "GGIncident" << "GGINCIDE" << "GGINC" << 15 << 5;
    QTest::newRow("GGProcjena") << TableId::GGProcjena << "GGProcjena" << "GGPROCJE" << "GGPU" << 38 << 4;
    QTest::newRow("GGPURizik") << TableId::GGPURizik << "GGPURizik" << "GGPURIZI" << "GGPUR" << 4 << 2;
    QTest::newRow("GGLog") << TableId::GGLog << "GGLog" << "GGLOG" << "GGLOG" << 7 << 5;
}

void TestDictionary::tables()
{
    QFETCH(TableId, id);
    QFETCH(QString, label);
    QFETCH(QString, disk);
    QFETCH(QString, prefix);
    QFETCH(int, fieldCount);
    QFETCH(int, keyCount);
    const TableDef& t = tableDef(id);
    QCOMPARE(t.id, id);
    QCOMPARE(t.label, label);
    QCOMPARE(t.diskName, disk);
    QCOMPARE(t.prefix, prefix);
    QCOMPARE(t.fields.size(), fieldCount);
    QCOMPARE(t.keys.size(), keyCount);
    // Compares addresses, not contents: a lookup by label must return the one shared definition
    // that tableDef gives.
    QCOMPARE(tableByLabel(label), &t);
    // The enum value doubles as the position in allTables(). A new table must take the same place
    // in both, or this fails for the tables that have moved.
    QCOMPARE(allTables().at(int(id)), &t);
}

// Indexes count from 0, so GGZB:PNAKNADA at 29 is the last of that table's 30 fields. The width is
// given for text fields only and is 0 for numbers, dates and times.
void TestDictionary::fields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("GGPOD:NAZIV") << "GGPOD:NAZIV" << 0 << FieldType::Text << 200 << "Naziv :";
    QTest::newRow("GGPOD:AIZVDATUM") << "GGPOD:AIZVDATUM" << 15 << FieldType::Date << 0 << "Datum izvornog ugovora :";
    QTest::newRow("GGRAD:SIFRA") << "GGRAD:SIFRA" << 7 << FieldType::Text << 128 << "Lozinka :";
    QTest::newRow("GGZB:POPIS") << "GGZB:POPIS" << 5 << FieldType::Text << 1000 << "Popis podataka :";
    QTest::newRow("GGZB:DRUGIMAOPIS") << "GGZB:DRUGIMAOPIS" << 22 << FieldType::Text << 250 << "Opis postupa:";
    QTest::newRow("GGZB:PNAKNADA") << "GGZB:PNAKNADA" << 29 << FieldType::Text << 100 << "Naknada :";
    QTest::newRow("GGR:DATUM") << "GGR:DATUM" << 10 << FieldType::Date << 0 << "Datum upisa:";
    QTest::newRow("GGR:OPASNOST") << "GGR:OPASNOST" << 5 << FieldType::UInt8 << 0 << "Razina opasnosti :";
    QTest::newRow("GGPR:UPISAO") << "GGPR:UPISAO" << 12 << FieldType::UInt32 << 0 << "Upisao :";
    QTest::newRow("GGKO:RBR") << "GGKO:RBR" << 2 << FieldType::UInt16 << 0 << "Rbr koraka :";
    QTest::newRow("GGPRI:STATUSPRI") << "GGPRI:STATUSPRI" << 12 << FieldType::UInt8 << 0 << "Status privole :";
    QTest::newRow("GGZAH:SVRHA") << "GGZAH:SVRHA" << 7 << FieldType::Text << 500 << "Razlog, svrha zahtjeva :";
    QTest::newRow("GGUGO:UGOPREDMET") << "GGUGO:UGOPREDMET" << 9 << FieldType::Text << 2000 << "Predmet ugovora :";
    QTest::newRow("GGUGO:UGOOIB") << "GGUGO:UGOOIB" << 7 << FieldType::Text << 15 << "OIB izvršitelja :";
    // Prompts are compared exactly, including the two spaces before the colon here and the missing
    // space in GGR:DATUM. The shorter form without colon and spaces comes from label(), which
    // fieldLabels checks.
    QTest::newRow("GGINC:OPIS") << "GGINC:OPIS" << 3 << FieldType::Text << 1000 << "Opis incidenta  :";
    QTest::newRow("GGINC:PRIJAVAAZOP") << "GGINC:PRIJAVAAZOP" << 11 << FieldType::UInt8 << 0 << "Potrebna prijava AZOP ?";
    QTest::newRow("GGLOG:SAT") << "GGLOG:SAT" << 2 << FieldType::Time << 0 << "Sat :";
    QTest::newRow("GGLOG:VK") << "GGLOG:VK" << 5 << FieldType::UInt16 << 0 << "Vrsta aktivnosti :";
    QTest::newRow("GGLOG:BROJDOK") << "GGLOG:BROJDOK" << 6 << FieldType::Int32 << 0 << "Broj entiteta :";
}

void TestDictionary::fields()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(FieldType, type);
    QFETCH(int, width);
    QFETCH(QString, prompt);
    const auto loc = fieldByName(name);
    // Ends the test for an unknown name, so the optional is not read while empty.
    QVERIFY(loc.has_value());
    QCOMPARE(loc->field, index);
    const TableDef& t = tableDef(loc->table);
    const FieldDef& f = t.fields.at(index);
    QCOMPARE(f.type, type);
    QCOMPARE(f.width, width);
    QCOMPARE(f.prompt, prompt);
    // The way back: from the index to the qualified name, and then from the bare name to the
    // index. For GGKO:RBR the colon is at position 4, so mid(5) leaves RBR.
    QCOMPARE(t.qualifiedField(index), name);
    QCOMPARE(t.fieldIndex(name.mid(name.indexOf(':') + 1)), index);
}

// The handles such as GGZB::BROJZB are separate from the runtime tables, so inserting or moving a
// field has to be done in both. These checks tie the two together at sample points, mostly at the
// end of a table, where a shift in the numbering shows.
void TestDictionary::typedHandlesMatchDefinitions()
{
    QCOMPARE(GGZB::BROJZB.table, TableId::GGZbirka);
    QCOMPARE(GGZB::BROJZB.index, 0);
    QCOMPARE(GGZB::PNAKNADA.index, 29);
    // FieldCount_ stands one past the last index: PNAKNADA is 29, so the count is 30. KeyCount_
    // does the same for keys.
    QCOMPARE(GGZB::idx::FieldCount_, 30);
    QCOMPARE(GGLOG::BROJDOK.type, FieldType::Int32);
    QCOMPARE(GGKO::KBROJPRRBR.table, TableId::GGKorak);
    QCOMPARE(GGKO::KBROJPRRBR.index, 1);
    QCOMPARE(GGLOG::kidx::KeyCount_, 5);
    // Every handle's type agrees with the runtime definition.
    QCOMPARE(tableDef(GGRAD::SRADNIK.table).fields.at(GGRAD::SRADNIK.index).type, FieldType::UInt32);
    QCOMPARE(tableDef(GGPOD::DATUMPOC.table).fields.at(GGPOD::DATUMPOC.index).type, FieldType::Date);
    int total = 0;
    for (const TableDef* t : allTables())
        total += int(t->fields.size());
    // The sum of the field counts in tables_data: 16 + 9 + 30 + 12 + 13 + 9 + 13 + 13 + 15 + 15 +
    // 38 + 4 + 7. Adding a field means changing both places.
    QCOMPARE(total, 194);
}

// The components are listed in key order, which is also the sort order, so swapping two of them is
// a different key. Numbering starts at 0 within each table.
void TestDictionary::keys_data()
{
    QTest::addColumn<TableId>("table");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("components");
    QTest::addColumn<bool>("unique");
    QTest::addColumn<bool>("insensitive");
    QTest::addColumn<QString>("description");
    using L = QStringList;
    // The return type has to be written out. Without it the lambda would return QTestData by
    // value, and that class cannot be copied.
    const auto T = [](const char* tag) -> QTestData& { return QTest::newRow(tag); };
    // Both keys of this table compare letter case, unlike the name keys of the other tables. The
    // caseInsensitiveText test relies on the same difference.
    T("GGPOD:KOIB") << TableId::GGPoduzece << 0 << "KOIB" << L{"OIB"} << true << false << "po oibu poduzeća";
    T("GGPOD:KNAZIV") << TableId::GGPoduzece << 1 << "KNAZIV" << L{"NAZIV"} << true << false << "po nazivu poduzeća";
    T("GGRAD:KSRADNIK") << TableId::GGRadnik << 0 << "KSRADNIK" << L{"SRADNIK"} << true << false << "po šifri radnika";
    T("GGRAD:KPREZIMEIME") << TableId::GGRadnik << 1 << "KPREZIMEIME" << L{"PREZIMEIME"} << false << true
                           << "po prezimenu i imenu radniku";
    T("GGRAD:KKORISNIK") << TableId::GGRadnik << 2 << "KKORISNIK" << L{"KORISNIK"} << true << true
                         << "po korisničkom imenu";
    T("GGZB:KBROJZB") << TableId::GGZbirka << 0 << "KBROJZB" << L{"BROJZB"} << true << false << "po broju zbirke";
    T("GGZB:KNAZIVBROJZB") << TableId::GGZbirka << 1 << "KNAZIVBROJZB" << L{"NAZIV", "BROJZB"} << false << true
                           << "po nazivu i broju zbirke";
    T("GGR:KBROJRIZ") << TableId::GGRizik << 0 << "KBROJRIZ" << L{"BROJRIZ"} << true << false << "po int. broju rizika";
    T("GGR:KNAZIVBROJRIZ") << TableId::GGRizik << 1 << "KNAZIVBROJRIZ" << L{"NAZIV", "BROJRIZ"} << false << true
                           << "po nazivu i int. broju rizika";
    T("GGR:KBROJPR") << TableId::GGRizik << 2 << "KBROJPR" << L{"BROJPR"} << false << false << "po broju procesa";
    T("GGR:KBROJZB") << TableId::GGRizik << 3 << "KBROJZB" << L{"BROJZB"} << false << false << "po broju zbirke";
    T("GGR:KUPISAO") << TableId::GGRizik << 4 << "KUPISAO" << L{"UPISAO"} << false << false << "po šifri tko je upisao";
    // Not unique, although it is the first key of its table; procesHasNoPrimaryKey covers what
    // follows from that.
    T("GGPR:KBROJPR") << TableId::GGProces << 0 << "KBROJPR" << L{"BROJPR"} << false << false
                      << "po int. broju procesa";
    T("GGPR:KNAZIVBROJPR") << TableId::GGProces << 1 << "KNAZIVBROJPR" << L{"NAZIV", "BROJPR"} << false << true
                           << "po nazivu i int.broju procesa";
    T("GGPR:KUPISAO") << TableId::GGProces << 2 << "KUPISAO" << L{"UPISAO"} << false << false
                      << "po šifri tko je upisao";
    T("GGKO:KBROJKO") << TableId::GGKorak << 0 << "KBROJKO" << L{"BROJKO"} << true << false << "po int.broju koraka";
    T("GGKO:KBROJPRRBR") << TableId::GGKorak << 1 << "KBROJPRRBR" << L{"BROJPR", "RBR"} << false << false
                         << "po broju procesa i rednom broju koraka";
    T("GGPRI:KBROJPRI") << TableId::GGPrivola << 0 << "KBROJPRI" << L{"BROJPRI"} << true << false << "po broju privole";
    T("GGPRI:KNAZIVBROJPRI") << TableId::GGPrivola << 1 << "KNAZIVBROJPRI" << L{"NAZIV", "BROJPRI"} << false << true
                             << "po nazivu i broju privole";
    T("GGPRI:KBROJZB") << TableId::GGPrivola << 2 << "KBROJZB" << L{"BROJZB"} << false << false << "po broju zbirke";
    T("GGPRI:KBROJPR") << TableId::GGPrivola << 3 << "KBROJPR" << L{"BROJPR"} << false << false << "po broju procesa";
    T("GGPRI:KUPISAO") << TableId::GGPrivola << 4 << "KUPISAO" << L{"UPISAO"} << false << false
                       << "po radniku koji je upisao";
    T("GGZAH:KBROJZAH") << TableId::GGZahtjev << 0 << "KBROJZAH" << L{"BROJZAH"} << true << false
                        << "po broju zahtjeva";
    T("GGZAH:KVRSTABROJZAH") << TableId::GGZahtjev << 1 << "KVRSTABROJZAH" << L{"VRSTA", "BROJZAH"} << false << false
                             << "po vrsti i broju zahtjeva";
    T("GGZAH:KUPISAO") << TableId::GGZahtjev << 2 << "KUPISAO" << L{"UPISAO"} << false << false
                       << "po šifri tko je upisao";
    T("GGUGO:KBROJUGO") << TableId::GGUgovor << 0 << "KBROJUGO" << L{"BROJUGO"} << true << false << "po broju ugovora";
    T("GGUGO:KUGOBRBROJUGO") << TableId::GGUgovor << 1 << "KUGOBRBROJUGO" << L{"UGOBR", "BROJUGO"} << false << true
                             << "po službenom i int.broju ugovora";
    T("GGUGO:KUPISAO") << TableId::GGUgovor << 2 << "KUPISAO" << L{"UPISAO"} << false << false << "po šifri osobe";
    T("GGINC:KBROJINC") << TableId::GGIncident << 0 << "KBROJINC" << L{"BROJINC"} << true << false
                        << "po broju incidenta";
    T("GGINC:KBROJPR") << TableId::GGIncident << 1 << "KBROJPR" << L{"BROJPR"} << false << false << "po broju procesa";
    T("GGINC:KBROJZB") << TableId::GGIncident << 2 << "KBROJZB" << L{"BROJZB"} << false << false << "po broju zbirke";
    T("GGINC:KBROJRIZ") << TableId::GGIncident << 3 << "KBROJRIZ" << L{"BROJRIZ"} << false << false << "po broju rizika";
    T("GGINC:KUPISAO") << TableId::GGIncident << 4 << "KUPISAO" << L{"UPISAO"} << false << false
                       << "po šifri tko je upisao";
    T("GGLOG:KBROJLOG") << TableId::GGLog << 0 << "KBROJLOG" << L{"BROJLOG"} << true << false << "po internom broju";
    T("GGLOG:KDATUMSATBROJLOG") << TableId::GGLog << 1 << "KDATUMSATBROJLOG" << L{"DATUM", "SAT", "BROJLOG"} << false
                                << false << "po datumu,satu i int. broju loga";
    // The only one of the log's combined keys that is marked unique. The others also end in
    // BROJLOG but do not carry the flag.
    T("GGLOG:KSRADNIKDATUMBROJLOG") << TableId::GGLog << 2 << "KSRADNIKDATUMBROJLOG" << L{"SRADNIK", "DATUM", "BROJLOG"}
                                    << true << false << "po radniku,datumu i int. broju loga";
    T("GGLOG:KVKDATUMBROJLOG") << TableId::GGLog << 3 << "KVKDATUMBROJLOG" << L{"VK", "DATUM", "BROJLOG"} << false
                               << false << "po vk,datumu i int. broju loga";
    T("GGLOG:KVKBROJDOKBROJLOG") << TableId::GGLog << 4 << "KVKBROJDOKBROJLOG" << L{"VK", "BROJDOK", "BROJLOG"} << false
                                 << false << "po vk-a,broju entiteta i int.broju loga";
}

void TestDictionary::keys()
{
    QFETCH(TableId, table);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QStringList, components);
    QFETCH(bool, unique);
    QFETCH(bool, insensitive);
    QFETCH(QString, description);
    const TableDef& t = tableDef(table);
    const KeyDef& k = keyDef(KeyRef{table, index});
    QCOMPARE(k.name, name);
    QCOMPARE(t.keyIndex(name), index);
    // The row's tag is itself an expected value, the qualified key name, so a tag cannot be
    // reworded freely.
    QCOMPARE(t.qualifiedKey(index), QString(QTest::currentDataTag()));
    QStringList names;
    // A key stores its components as field indexes. Turning them into names keeps the rows
    // readable and still checks their order.
    for (int c : k.components)
        names << t.fields.at(c).name;
    QCOMPARE(names, components);
    QCOMPARE(k.unique, unique);
    QCOMPARE(k.caseInsensitive, insensitive);
    QCOMPARE(k.description, description);
}

void TestDictionary::keyCount()
{
    int total = 0;
    for (const TableDef* t : allTables())
        total += int(t->keys.size());
    // The 38 keys listed in keys_data, plus four of GGProcjena and two of GGPURizik.
    QCOMPARE(total, 44);
}

void TestDictionary::procesHasNoPrimaryKey()
{
    for (const TableDef* t : allTables()) {
        // The flag must be false for GGProces and true for every other table, so one comparison
        // covers both cases.
        QCOMPARE(t->hasPrimaryKey, t->id != TableId::GGProces);
        if (t->hasPrimaryKey)
            QVERIFY2(t->keys.first().unique, qPrintable(t->label));
    }
    QVERIFY(!keyDef(GGPR::KBROJPR).unique);
}

// The answer agrees with the keys: KORISNIK and PREZIMEIME belong to keys that ignore case,
// PREBIVALISTE belongs to no key, and SRADNIK is a number.
void TestDictionary::caseInsensitiveText()
{
    QVERIFY(tableDef(TableId::GGRadnik).isCaseInsensitiveText(GGRAD::KORISNIK.index));
    QVERIFY(tableDef(TableId::GGRadnik).isCaseInsensitiveText(GGRAD::PREZIMEIME.index));
    QVERIFY(!tableDef(TableId::GGRadnik).isCaseInsensitiveText(GGRAD::PREBIVALISTE.index));
    QVERIFY(!tableDef(TableId::GGRadnik).isCaseInsensitiveText(GGRAD::SRADNIK.index));
    // The organisation's keys compare letter case.
    QVERIFY(!tableDef(TableId::GGPoduzece).isCaseInsensitiveText(GGPOD::NAZIV.index));
    QVERIFY(tableDef(TableId::GGUgovor).isCaseInsensitiveText(GGUGO::UGOBR.index));
    // An index of -1 is what fieldIndex returns for an unknown name. It must give false and not
    // reach into the field list.
    QVERIFY(!tableDef(TableId::GGLog).isCaseInsensitiveText(-1));
}

// In the code string each code stands between ] and [, so a search for ]1[ finds nothing in ]10[.
// In the list text each entry is quoted and starts with a space, and both belong to the expected
// value.
void TestDictionary::valueLists_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("listText");
    QTest::newRow("GGUGO:VRSTA") << "GGUGO:VRSTA" << "Vrsta ugovora" << "]1[]2[" << "' Ugovor',' Aneks ugovora'";
    QTest::newRow("GGUGO:STATUSUGO") << "GGUGO:STATUSUGO" << "Status ugovora" << "]10[]20[]30[]40["
                                     << "' Sastavljen',' Poslano drugoj strani',' Odbijeni potpis',' Potpisano'";
    QTest::newRow("GGZAH:VRSTA")
        << "GGZAH:VRSTA" << "Vrsta zahtjeva" << "]10[]20[]30[]40[]50[]60[]70[]80["
        << "' Zahtjev za uvid u podatke',' Zahtjev za ispravak podataka',' Zahtjev na zaborav',"
           "' Zahtjev za brisanje podataka',' Zahtjev za prijenos podataka',"
           "' Zahtjev za pojedinačno odlučivanje',' Zahtjev za prekid ili ograničenje',"
           "' Podnošenje prigovora na podatke'";
    QTest::newRow("GGZAH:STATUSZAH") << "GGZAH:STATUSZAH" << "Status zahtjeva" << "]10[]20[]30[]40[]50["
                                     << "' Sastavljen',' Zaprimljeno od ispitanika',"
                                        "' Preuzeo službenik ili zaduženi izvršitelj',' Odbijeni zahtjev',"
                                        "' Prihvaćeni zahtjev'";
    QTest::newRow("GGINC:RAZINAINC") << "GGINC:RAZINAINC" << "Razina incidenta" << "]10[]20[]30[]40["
                                     << "' Niska',' Srednja',' Visoka',' Najviši incident'";
    QTest::newRow("GGPRI:STATUSPRI")
        << "GGPRI:STATUSPRI" << "Status privole" << "]10[]20[]30[]40["
        << "' Sastavljena',' Dana ispitaniku',' Ispitanik nije prihvatio',' Ispitanik prihvatio'";
    // GGKO:STATUSGDPR and GGPR:STATUSGDPR share these texts. The third entry has a comma of its
    // own, so the text cannot be split at commas without regard to the quotes.
    const QString compliance = "' Nije usklađeno sa GDPR-om',' Djelomično',' Usklađeno, ali moguća poboljšanja',"
                               "' U potpunosti usklađeno'";
    QTest::newRow("GGKO:STATUSGDPR") << "GGKO:STATUSGDPR" << "Usklađenost GDPR" << "]10[]20[]30[]40[" << compliance;
    QTest::newRow("GGPR:STATUSGDPR") << "GGPR:STATUSGDPR" << "Usklađenost GDPR" << "]10[]20[]30[]40[" << compliance;
    QTest::newRow("GGRAD:STATUSRAD") << "GGRAD:STATUSRAD" << "Status radnika" << "]1[]2[" << "' Aktivni',' Neaktivni'";
    // The codes run from 5 down to 1: a list keeps the order in which it is defined and is not
    // sorted by code.
    QTest::newRow("GGRAD:RAZINAOVLASTI")
        << "GGRAD:RAZINAOVLASTI" << "Razina ovlasti" << "]5[]4[]3[]2[]1["
        << "' Administrator',' Službenik zaštite',' Voditelj obrade',' Izvršitelj obrade',"
           "' Operater za unos zahtjeva'";
    QTest::newRow("GGZB:STATUSZB") << "GGZB:STATUSZB" << "Status zbirke" << "]1[]2["
                                   << "' Aktivna zbirka u korištenju',' Neaktivna'";
    // The codes jump from 4 to 9, so a code cannot be worked out from an entry's position.
    QTest::newRow("GGZB:PTEMELJVRSTA") << "GGZB:PTEMELJVRSTA" << "Pravni temelj" << "]1[]2[]3[]4[]9["
                                       << "' Zakon',' Ugovor',' Privola',' Samo po sebi',' Ostalo'";
    QTest::newRow("GGPOD:SVRSTA") << "GGPOD:SVRSTA" << "Vrsta službenika" << "]1[]2["
                                  << "' Zaposlenik poduzeća',' Vanjski službenik'";
}

void TestDictionary::valueLists()
{
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, codes);
    QFETCH(QString, listText);
    const auto loc = fieldByName(field);
    QVERIFY(loc);
    const TableDef& t = tableDef(loc->table);
    // Checked first, so that a field without a list fails here and not later as a puzzling
    // difference in the label.
    QVERIFY(t.valueLists.contains(loc->field));
    const ValueList& list = t.valueLists.value(loc->field);
    QCOMPARE(list.label, label);
    QCOMPARE(list.codeString(), codes);
    QCOMPARE(list.listText(), listText);
    // For a field with a value list, label() must give the same text as the list itself.
    QCOMPARE(t.fields.at(loc->field).label(), label);
}

void TestDictionary::valueListMembership()
{
    int lists = 0;
    for (const TableDef* t : allTables())
        lists += int(t->valueLists.size());
    // The 13 lists in valueLists_data and the two named here make 15.
    QCOMPARE(lists, 15); // with the log's own "Vrsta aktivnosti" and the assessment's status

    const ValueList& status = tableDef(TableId::GGPrivola).valueLists.value(GGPRI::STATUSPRI.index);
    QVERIFY(status.contains(10));
    QVERIFY(status.contains(40));
    // Membership goes by the listed codes, not by the span between them: 15 lies between 10 and 40
    // but is no code.
    QVERIFY(!status.contains(15));
    QVERIFY(!status.contains(0));
    QVERIFY(!status.contains(1));
    // The leading space is part of the stored text and is not trimmed. An unknown code gives an
    // empty string.
    QCOMPARE(status.textOf(20), QString(" Dana ispitaniku"));
    QCOMPARE(status.textOf(15), QString());
    // A 64-bit value that would wrap to a valid 8-bit code is still refused.
    QVERIFY(!status.contains(256 + 10));

    const ValueList& level = tableDef(TableId::GGRadnik).valueLists.value(GGRAD::RAZINAOVLASTI.index);
    QCOMPARE(level.items.first().first, 5);
    QCOMPARE(level.items.last().first, 1);
    // 0 and 6 are the nearest values outside the list on either side.
    QVERIFY(!level.contains(0));
    QVERIFY(!level.contains(6));
}

// The label is the prompt without its final colon and the spaces before it: "Opis incidenta  :"
// becomes "Opis incidenta". A question mark stays, together with the space in front of it.
void TestDictionary::fieldLabels_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::newRow("prompt with space colon") << "GGZB:NAZIV" << "Naziv zbirke";
    QTest::newRow("prompt without space") << "GGR:DATUM" << "Datum upisa";
    QTest::newRow("two spaces before colon") << "GGINC:OPIS" << "Opis incidenta";
    QTest::newRow("check box") << "GGZB:PRIVOLA" << "Treba privola osobe ?";
    QTest::newRow("value list") << "GGPRI:STATUSPRI" << "Status privole";
    QTest::newRow("range") << "GGR:VJEROJATNOST" << "Vjerojatnost";
}

void TestDictionary::fieldLabels()
{
    QFETCH(QString, field);
    QFETCH(QString, label);
    const auto loc = fieldByName(field);
    QVERIFY(loc);
    QCOMPARE(tableDef(loc->table).fields.at(loc->field).label(), label);
}

void TestDictionary::ranges()
{
    const TableDef& t = tableDef(TableId::GGRizik);
    // The count comes first because the lines below index both entries; a missing one ends the
    // test here.
    QCOMPARE(t.ranges.size(), 2);
    QCOMPARE(t.ranges[0].field, GGR::OPASNOST.index);
    QCOMPARE(t.ranges[0].label, QString("Razina opasnosti"));
    QCOMPARE(t.ranges[0].low, 0);
    QCOMPARE(t.ranges[0].high, 10);
    // The text repeats both limits, so changing a limit means changing the text as well.
    QCOMPARE(t.ranges[0].text, QString("0 .. 10"));
    QCOMPARE(t.ranges[1].field, GGR::VJEROJATNOST.index);
    QCOMPARE(t.ranges[1].label, QString("Vjerojatnost"));
    QCOMPARE(t.ranges[1].high, 100);
    QCOMPARE(t.ranges[1].text, QString("0 .. 100"));
    // An assessment's residual ratings are checked as the risk's own.
    const TableDef& residual = tableDef(TableId::GGPURizik);
    QCOMPARE(residual.ranges.size(), 2);
    // GGPURizik is compared with GGRizik and not with fixed numbers, so the two tables have to
    // change together.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(residual.ranges[i].label, t.ranges[i].label);
        QCOMPARE(residual.ranges[i].high, t.ranges[i].high);
        QCOMPARE(residual.ranges[i].text, t.ranges[i].text);
    }
    QCOMPARE(residual.ranges[0].field, GGPUR::OPASNOST.index);
    QCOMPARE(residual.ranges[1].field, GGPUR::VJEROJATNOST.index);
    // No other table may have a range. Adding one elsewhere means extending this condition.
    for (const TableDef* other : allTables())
        if (other->id != TableId::GGRizik && other->id != TableId::GGPURizik)
            QVERIFY(other->ranges.isEmpty());
}

// The values are written as qint64 because a row's type must match its column exactly; a plain 2
// would be an int.
void TestDictionary::initialValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("value");
    QTest::newRow("GGRAD:OSPOSOBLJEN") << "GGRAD:OSPOSOBLJEN" << qint64(2);
    QTest::newRow("GGZB:PRIVOLA") << "GGZB:PRIVOLA" << qint64(2);
    QTest::newRow("GGZB:DRUGIMA") << "GGZB:DRUGIMA" << qint64(2);
    QTest::newRow("GGZB:MEDUNARODNO") << "GGZB:MEDUNARODNO" << qint64(2);
    QTest::newRow("GGZB:PZABORAV") << "GGZB:PZABORAV" << qint64(1);
    QTest::newRow("GGZB:PISPRAVAK") << "GGZB:PISPRAVAK" << qint64(1);
    QTest::newRow("GGZB:PPRIJENOS") << "GGZB:PPRIJENOS" << qint64(1);
    QTest::newRow("GGZB:PUVID") << "GGZB:PUVID" << qint64(1);
    QTest::newRow("GGZB:PPRIGOVOR") << "GGZB:PPRIGOVOR" << qint64(1);
    // The initial value is 0, which an empty record holds anyway, but the dictionary must still
    // have an entry for it, since the test counts entries.
    QTest::newRow("GGR:VJEROJATNOST") << "GGR:VJEROJATNOST" << qint64(0);
    QTest::newRow("GGR:EVIDENTIRATI") << "GGR:EVIDENTIRATI" << qint64(1);
    // Code 30 is the third entry of the compliance list, so processes and steps do not start at
    // the lowest status as consents, requests and contracts do.
    QTest::newRow("GGPR:STATUSGDPR") << "GGPR:STATUSGDPR" << qint64(30);
    QTest::newRow("GGKO:STATUSGDPR") << "GGKO:STATUSGDPR" << qint64(30);
    QTest::newRow("GGPRI:STATUSPRI") << "GGPRI:STATUSPRI" << qint64(10);
    // With this value an incident has no reporting deadline until the field is set to 1; the
    // deadline tests use the same two values.
    QTest::newRow("GGINC:PRIJAVAAZOP") << "GGINC:PRIJAVAAZOP" << qint64(2);
    QTest::newRow("GGZAH:STATUSZAH") << "GGZAH:STATUSZAH" << qint64(10);
    QTest::newRow("GGUGO:STATUSUGO") << "GGUGO:STATUSUGO" << qint64(10);
    QTest::newRow("GGPU:STATUSPU") << "GGPU:STATUSPU" << qint64(10);
    QTest::newRow("GGPU:KOPSEG") << "GGPU:KOPSEG" << qint64(2);
    QTest::newRow("GGPU:POPISAZOP") << "GGPU:POPISAZOP" << qint64(2);
}

void TestDictionary::initialValues()
{
    QFETCH(QString, field);
    QFETCH(qint64, value);
    const auto loc = fieldByName(field);
    QVERIFY(loc);
    // Counting instead of stopping at the first match also catches a field that is listed twice:
    // only exactly one entry passes.
    int found = 0;
    for (const auto& iv : tableDef(loc->table).initialValues) {
        if (iv.field == loc->field) {
            ++found;
            QCOMPARE(iv.value, value);
        }
    }
    QCOMPARE(found, 1);
}

void TestDictionary::relations()
{
    // One row of the expected list. childKey is a KeyRef, so it carries the key's table as well as
    // its index, and both can be checked against the relation.
    struct Expected
    {
        TableId parent;
        int parentField;
        TableId child;
        int childField;
        KeyRef childKey;
        bool deleteCascades = false;
    };
    // The order matters: the loop below compares by position, and childRelations and relatedTables
    // return their results in this order. Moving a relation changes all three.
    const QList<Expected> expected{
        {TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGIncident, GGINC::UPISAO.index, GGINC::KUPISAO},
        {TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGUgovor, GGUGO::UPISAO.index, GGUGO::KUPISAO},
        {TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGRizik, GGR::UPISAO.index, GGR::KUPISAO},
        {TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGZahtjev, GGZAH::UPISAO.index, GGZAH::KUPISAO},
        {TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGPrivola, GGPRI::UPISAO.index, GGPRI::KUPISAO},
        {TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGProces, GGPR::UPISAO.index, GGPR::KUPISAO},
        {TableId::GGProces, GGPR::BROJPR.index, TableId::GGIncident, GGINC::BROJPR.index, GGINC::KBROJPR},
        {TableId::GGProces, GGPR::BROJPR.index, TableId::GGPrivola, GGPRI::BROJPR.index, GGPRI::KBROJPR},
        {TableId::GGProces, GGPR::BROJPR.index, TableId::GGRizik, GGR::BROJPR.index, GGR::KBROJPR},
        {TableId::GGProces, GGPR::BROJPR.index, TableId::GGKorak, GGKO::BROJPR.index, GGKO::KBROJPRRBR},
        {TableId::GGZbirka, GGZB::BROJZB.index, TableId::GGIncident, GGINC::BROJZB.index, GGINC::KBROJZB},
        {TableId::GGZbirka, GGZB::BROJZB.index, TableId::GGPrivola, GGPRI::BROJZB.index, GGPRI::KBROJZB},
        {TableId::GGZbirka, GGZB::BROJZB.index, TableId::GGRizik, GGR::BROJZB.index, GGR::KBROJZB},
        {TableId::GGRizik, GGR::BROJRIZ.index, TableId::GGIncident, GGINC::BROJRIZ.index, GGINC::KBROJRIZ},
        {TableId::GGRadnik, GGRAD::SRADNIK.index, TableId::GGProcjena, GGPU::UPISAO.index, GGPU::KUPISAO},
        {TableId::GGProces, GGPR::BROJPR.index, TableId::GGProcjena, GGPU::BROJPR.index, GGPU::KBROJPR},
        {TableId::GGRizik, GGR::BROJRIZ.index, TableId::GGPURizik, GGPUR::BROJRIZ.index, GGPUR::KBROJRIZ},
        // An assessment's residual ratings are deleted with it.
        {TableId::GGProcjena, GGPU::BROJPU.index, TableId::GGPURizik, GGPUR::BROJPU.index, GGPUR::KBROJPUBROJRIZ,
         true},
    };
    // The namespace is needed because this slot has the same name and would hide the function.
    const auto& rels = kalvion::relations();
    // Compared before the loop, which runs over the actual list and indexes the expected one; with
    // fewer expected rows it would read past the end.
    QCOMPARE(rels.size(), expected.size());
    for (int i = 0; i < rels.size(); ++i) {
        QCOMPARE(rels[i].parent, expected[i].parent);
        QCOMPARE(rels[i].parentField, expected[i].parentField);
        QCOMPARE(rels[i].child, expected[i].child);
        QCOMPARE(rels[i].childField, expected[i].childField);
        // The key must belong to the child table. A key index alone would also fit another table,
        // as index 2 is KBROJZB in GGPrivola but KUPISAO in GGUgovor.
        QCOMPARE(rels[i].child, expected[i].childKey.table);
        QCOMPARE(rels[i].childKey, expected[i].childKey.index);
        QCOMPARE(rels[i].deleteCascades, expected[i].deleteCascades);
        // The child key starts with the child's reference field.
        QCOMPARE(keyDef(KeyRef{rels[i].child, rels[i].childKey}).components.first(), rels[i].childField);
    }

    const auto radnik = childRelations(TableId::GGRadnik);
    // Six relations at the head of the list and GGProcjena further down, which is why GGProcjena
    // comes last.
    QCOMPARE(radnik.size(), 7);
    QCOMPARE(radnik.first().child, TableId::GGIncident);
    QCOMPARE(radnik.last().child, TableId::GGProcjena);
    QCOMPARE(childRelations(TableId::GGProces).size(), 5);
    QCOMPARE(childRelations(TableId::GGRizik).size(), 2);
    QCOMPARE(childRelations(TableId::GGProcjena).size(), 1);
    QVERIFY(childRelations(TableId::GGPURizik).isEmpty());
    QVERIFY(childRelations(TableId::GGPoduzece).isEmpty());
    // The log has an SRADNIK field but no relation to GGRadnik, so it counts as nobody's child or
    // parent.
    QVERIFY(childRelations(TableId::GGLog).isEmpty());
    QVERIFY(childRelations(TableId::GGIncident).isEmpty());
}

void TestDictionary::relatedTables_data()
{
    using L = QList<TableId>;
    // A QList of a declared type can be a column without a declaration of its own.
    QTest::addColumn<TableId>("table");
    QTest::addColumn<L>("related");
    QTest::newRow("GGIncident") << TableId::GGIncident
                                << L{TableId::GGRadnik, TableId::GGProces, TableId::GGZbirka, TableId::GGRizik};
    QTest::newRow("GGPrivola") << TableId::GGPrivola << L{TableId::GGRadnik, TableId::GGProces, TableId::GGZbirka};
    // A table in the middle: GGRizik is the child of three tables and the parent of two, so the
    // row shows where the parents end and the children begin.
    QTest::newRow("GGRizik") << TableId::GGRizik
                             << L{TableId::GGRadnik, TableId::GGProces, TableId::GGZbirka, TableId::GGIncident,
                                  TableId::GGPURizik};
    QTest::newRow("GGKorak") << TableId::GGKorak << L{TableId::GGProces};
    QTest::newRow("GGProces") << TableId::GGProces
                              << L{TableId::GGRadnik, TableId::GGIncident, TableId::GGPrivola, TableId::GGRizik,
                                   TableId::GGKorak, TableId::GGProcjena};
    QTest::newRow("GGZahtjev") << TableId::GGZahtjev << L{TableId::GGRadnik};
    QTest::newRow("GGUgovor") << TableId::GGUgovor << L{TableId::GGRadnik};
    QTest::newRow("GGRadnik") << TableId::GGRadnik
                              << L{TableId::GGIncident, TableId::GGUgovor, TableId::GGRizik, TableId::GGZahtjev,
                                   TableId::GGPrivola, TableId::GGProces, TableId::GGProcjena};
    QTest::newRow("GGZbirka") << TableId::GGZbirka << L{TableId::GGIncident, TableId::GGPrivola, TableId::GGRizik};
    QTest::newRow("GGProcjena") << TableId::GGProcjena
                                << L{TableId::GGRadnik, TableId::GGProces, TableId::GGPURizik};
    // GGPURizik has two parents and no children. GGRizik comes first because its relation stands
    // earlier in the list.
    QTest::newRow("GGPURizik") << TableId::GGPURizik << L{TableId::GGRizik, TableId::GGProcjena};
    QTest::newRow("GGPoduzece") << TableId::GGPoduzece << L{};
    QTest::newRow("GGLog") << TableId::GGLog << L{};
}

void TestDictionary::relatedTables()
{
    using L = QList<TableId>;
    QFETCH(TableId, table);
    QFETCH(L, related);
    // Qualified because the slot of the same name would otherwise be found first.
    const L got = kalvion::relatedTables(table);
    // Parents first, then children, each in the order of the relations.
    QCOMPARE(got, related);
    QVERIFY(!got.contains(table));
}

void TestDictionary::lookups()
{
    // Three ways to miss: a known prefix with an unknown field, an unknown prefix, and a field
    // name without a prefix. The last must not be resolved by guessing, since BROJZB occurs in
    // several tables.
    QVERIFY(!fieldByName(u"GGZB:NEMA").has_value());
    QVERIFY(!fieldByName(u"XX:BROJZB").has_value());
    QVERIFY(!fieldByName(u"BROJZB").has_value());
    // The same field name in two tables is found in the right one.
    const auto a = fieldByName(u"GGR:BROJZB");
    const auto b = fieldByName(u"GGPRI:BROJZB");
    QVERIFY(a && b);
    QCOMPARE(a->table, TableId::GGRizik);
    QCOMPARE(b->table, TableId::GGPrivola);
    // Each lookup reports a miss in its own way: an empty optional for fieldByName, a null pointer
    // for tableByLabel and -1 for fieldIndex and keyIndex. Callers have to check before using the
    // result.
    QCOMPARE(tableByLabel(u"GGNema"), nullptr);
    QCOMPARE(tableDef(TableId::GGZbirka).fieldIndex(u"NEMA"), -1);
    QCOMPARE(tableDef(TableId::GGZbirka).keyIndex(u"KNEMA"), -1);
}

void TestDictionary::recordBuffer()
{
    Record r(TableId::GGZbirka);
    // A new record reads as 0 for numbers and as an empty string for text, without any field
    // having been set.
    QCOMPARE(r.get(GGZB::BROJZB), 0u);
    QCOMPARE(r.get(GGZB::NAZIV), QString());

    r.set(GGZB::NAZIV, QStringLiteral("Plaće   "));
    r.set(GGZB::BROJZB, 17);
    // Trailing spaces are dropped from text, so the padded value reads back as "Plaće" through
    // both get() and value().
    QCOMPARE(r.get(GGZB::NAZIV), QString("Plaće"));
    QCOMPARE(r.value(GGZB::NAZIV.index), QVariant(QString("Plaće")));
    QCOMPARE(r.get(GGZB::BROJZB), 17u);

    // A value outside the field's type is kept as typed, for validation to refuse.
    r.set(GGZB::STATUSZB, 266);
    QCOMPARE(r.number(GGZB::STATUSZB.index), qint64(266));
    // This is 2 to the power of 32, one more than an unsigned 32-bit field can hold. Cut to the
    // field's type it would become 0 and look like an empty number.
    r.set(GGZB::BROJZB, 4294967296LL);
    QCOMPARE(r.number(GGZB::BROJZB.index), 4294967296LL);

    // The same contents entered through QVariant instead of the typed handles. Both ways must
    // store the values alike, or sameValues would report a change where there is none.
    Record other(TableId::GGZbirka);
    other.setValue(GGZB::NAZIV.index, QVariant(QString("Plaće")));
    other.setValue(GGZB::BROJZB.index, QVariant(qint64(4294967296LL)));
    other.setValue(GGZB::STATUSZB.index, QVariant(266));
    QVERIFY(r.sameValues(other));
    // sameValues compares letter case, even though the key on NAZIV ignores it. A correction of
    // case alone therefore counts as a change.
    other.set(GGZB::NAZIV, QStringLiteral("plaće"));
    QVERIFY(!r.sameValues(other));

    // The stored identity is set only so that clear() has something to reset. After it the row id
    // and revision are 0 again, along with the fields.
    r.setStoredIdentity(5, 9);
    r.clear();
    QCOMPARE(r.rowId(), 0);
    QCOMPARE(r.revision(), 0);
    QCOMPARE(r.get(GGZB::NAZIV), QString());
    QCOMPARE(r.number(GGZB::BROJZB.index), 0);
    QVERIFY(r.sameValues(Record(TableId::GGZbirka)));
    // Both records are empty, but records of different tables are never the same.
    QVERIFY(!r.sameValues(Record(TableId::GGRizik)));

    // Date and signed fields.
    Record log(TableId::GGLog);
    // BROJDOK is a signed field, so a negative number must come back as it was set and not as a
    // large positive one.
    log.set(GGLOG::BROJDOK, -5);
    QCOMPARE(log.get(GGLOG::BROJDOK), -5);
    // setText turns the text into the field's own type: "12" is stored as the number 12, and
    // text() writes it out again.
    log.setText(GGLOG::VK.index, QStringLiteral("12"));
    QCOMPARE(log.get(GGLOG::VK), quint16(12));
    QCOMPARE(log.text(GGLOG::VK.index), QString("12"));
}

// Runs without a GUI application object, so the test needs no display.
QTEST_GUILESS_MAIN(TestDictionary)
#include "test_dictionary.moc"

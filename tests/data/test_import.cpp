// Import of the registers: an export imported into an empty store (after its first run) gives
// back every record; every bad cell is reported with its row and column and nothing is stored;
// what spreadsheets write (Windows-1250, commas, LF, quoted line breaks) is read.
#include "data/export/register_export.h"
#include "data/import/register_import.h"
#include "data/values/dates.h"
#include "store_fixture.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTest>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// The number firstRun gives the first employee. Filled records link to it wherever they name an
// employee, and it is the one employee whose user name roundTrip expects to get back.
const quint32 Admin = 1;

// A value for every field, texts as long as the field takes, Croatian letters, quotes,
// semicolons and line breaks; the records a row names are 1234.
void fillEvery(Record& r, quint32 number)
{
    // Later steps overwrite earlier ones: the loop fills by field type, then come makeValid, the
    // employee links and the switch. A value that one table needs belongs in the switch, where
    // nothing after it can replace it.
    const TableDef& t = r.table();
    const QString sample = QStringLiteral("Čačić; Đurđa \"Šuma\"\nŽitnjak, ćevap ");
    for (int i = 0; i < t.fields.size(); ++i) {
        // The sample has 35 characters, so 60 repeats give at least 2100 and left() cuts them to
        // the field's width. The date moves with the number: 1234 days after 2 September 2019 is
        // 18 January 2023. A number whose prompt ends in "?" gets 1 or 2: field 3 with 1234 gives
        // 1 + 1237 % 2 = 2. Other numbers get 1234, or 7 in a UInt8, which cannot hold more than
        // 255.
        const FieldDef& f = t.fields[i];
        if (f.isText())
            r.setText(i, (sample + f.name).repeated(60).left(f.width));
        else if (f.type == FieldType::Date)
            r.setNumber(i, dates::fromDate(QDate(2019, 9, 2).addDays(number)));
        else if (f.type == FieldType::Time)
            r.setNumber(i, dates::fromTime(QTime(14, 5, 9)));
        else if (f.prompt.endsWith(QLatin1Char('?')))
            r.setNumber(i, 1 + (i + number) % 2);
        else
            r.setNumber(i, f.type == FieldType::UInt8 ? 7 : 1234);
    }
    makeValid(r);
    // Links to employees are the exception to 1234: roundTrip stores employees 1 to 4 only, so
    // each such link is set to Admin, who exists from the first run on.
    for (const TableDef* each : allTables())
        for (const RelationDef& rel : relations())
            if (rel.child == t.id && each->id == rel.parent && rel.parent == TableId::GGRadnik)
                r.setNumber(rel.childField, Admin);
    // The record's own number comes from the caller. The record made with 1234 is therefore the
    // one the generic 1234 in other tables' links refers to.
    switch (t.id) {
    case TableId::GGRizik:
        r.set(GGR::OPASNOST, 9);
        r.set(GGR::VJEROJATNOST, 55);
        r.set(GGR::BROJRIZ, number);
        break;
    case TableId::GGZbirka:
        r.set(GGZB::BROJZB, number);
        // A text that a spreadsheet would take for a formula. The CSV export has to put an
        // apostrophe before it and the import has to take it off again; roundTrip checks both.
        r.set(GGZB::NAZIV, QStringLiteral("=SUM(1;2)"));
        break;
    case TableId::GGProces:
        r.set(GGPR::BROJPR, number);
        break;
    case TableId::GGKorak:
        r.set(GGKO::BROJKO, number);
        // Only the last two digits are kept, so the value stays small: 1234 gives 34 and 100001
        // gives 1.
        r.set(GGKO::RBR, quint16(number % 100));
        break;
    case TableId::GGPrivola:
        r.set(GGPRI::BROJPRI, number);
        break;
    case TableId::GGZahtjev:
        r.set(GGZAH::BROJZAH, number);
        break;
    case TableId::GGUgovor:
        r.set(GGUGO::BROJUGO, number);
        break;
    case TableId::GGIncident:
        r.set(GGINC::BROJINC, number);
        break;
    case TableId::GGProcjena:
        r.set(GGPU::BROJPU, number);
        break;
    case TableId::GGPURizik:
        r.set(GGPUR::BROJRIZ, number);
        break;
    case TableId::GGRadnik:
        r.set(GGRAD::SRADNIK, number);
        r.set(GGRAD::SIFRA, QString());
        // The number makes the user name differ from record to record: korisnik1234,
        // korisnik100001.
        r.set(GGRAD::KORISNIK, QStringLiteral("korisnik%1").arg(number));
        break;
    case TableId::GGPoduzece:
        // Eleven digits with two leading zeros: read as a number anywhere on the way, the text
        // would come back shorter and the comparison would fail.
        r.set(GGPOD::OIB, QStringLiteral("00123456789"));
        break;
    default:
        break;
    }
}

// What the first run leaves: the administrator and the organisation's record.
void firstRun(DataContext& c, const QString& organisation)
{
    // A failed QCOMPARE returns from this helper only. The calling test is marked as failed but
    // runs on, so later failures may just follow from this one.
    QCOMPARE(addEmployee(c, Admin, QStringLiteral("Ana Anić"), QStringLiteral("ana")), Outcome::Done);
    QCOMPARE(add(c, TableId::GGPoduzece, [&](Record& r) { r.set(GGPOD::NAZIV, organisation); }), Outcome::Done);
}

// Reads the table along its key 0, so two calls list equal contents in the same order and can be
// compared index by index. It uses the context's own TableManager and so moves that table's
// current record. The first result other than Done ends the list.
QList<Record> everyRecord(DataContext& c, TableId id)
{
    QList<Record> all;
    TableManager& t = c.table(id);
    t.setPositionToStart(KeyRef{id, 0});
    while (t.next() == Outcome::Done)
        all.append(t.record());
    return all;
}

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened gives an empty array, so a contains() check on it fails instead
    // of passing unnoticed.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Truncate lets a test write the same name twice without leaving the tail of a longer first
    // file. The size check catches a short write.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A consents' file as an office types it: the headers export writes, one row per consent.
QString consentsCsv(const QList<QStringList>& rows, QChar separator = QLatin1Char(';'),
                    const QString& lineEnd = QStringLiteral("\r\n"))
{
    QStringList lines;
    for (const QStringList& row : rows) {
        QStringList cells;
        // Taken by value because quoting changes the cell. Only a cell holding the separator, a
        // quote or a line break is quoted, with its inner quotes doubled: Žužić "Šime" becomes
        // "Žužić ""Šime""". "Slike, videozapisi" is quoted in a comma file but stays bare in a
        // semicolon one.
        for (QString c : row) {
            if (c.contains(separator) || c.contains(QLatin1Char('"')) || c.contains(QLatin1Char('\n'))) {
                c.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                c = QLatin1Char('"') + c + QLatin1Char('"');
            }
            cells.append(c);
        }
        lines.append(cells.join(separator));
    }
    // The last row gets a line end too. A break inside a quoted cell stays a bare LF even when the
    // rows end in CRLF.
    return lines.join(lineEnd) + lineEnd;
}

// The order counts: test rows list their cells in it, and the column numbers in badCells_data are
// positions here, from 0 for the consent's number to 5 for its status.
QStringList consentHeader()
{
    return {QStringLiteral("Broj privole"),   QStringLiteral("Datum"),         QStringLiteral("Naziv"),
            QStringLiteral("Prezime i ime"),  QStringLiteral("Broj zbirke"),   QStringLiteral("Status privole")};
}

qint64 consentCount(DataContext& c)
{
    return c.table(TableId::GGPrivola).count();
}

} // namespace

// Each test opens its own StoreFixture and does the first run in it, so no data row depends on
// records another one stored. The files go to the current directory.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("csv") << int(exporting::Format::Csv);
        QTest::newRow("json") << int(exporting::Format::Json);
    }
    void roundTrip()
    {
        QFETCH(int, format);
        StoreFixture f;
        f.openAll();
        firstRun(f.context, QStringLiteral("Izvor d.o.o."));
        QCOMPARE(addEmployee(f.context, 2, QStringLiteral("Marko Marić"), QStringLiteral("marko")), Outcome::Done);
        QList<TableId> registers;
        for (const TableDef* t : allTables()) {
            // The log is not filled, emptied or compared; the import only has to mention it in its
            // notes.
            if (t->id == TableId::GGLog)
                continue;
            registers.append(t->id);
            TableManager& table = f.table(t->id);
            // The organisation's record already exists after the first run, so none is inserted
            // here; it is changed in place further down.
            const int records = t->id == TableId::GGPoduzece ? 0 : 2;
            for (int i = 0; i < records; ++i) {
                table.prime();
                fillEvery(table.record(), i == 0 ? 1234 : 100000 + quint32(i));
                // Numbers 1 and 2 are taken by Ana and Marko, so the filled employees become 3 and
                // 4. The user names still carry 1234 and 100001.
                if (t->id == TableId::GGRadnik)
                    table.record().set(GGRAD::SRADNIK, 3u + quint32(i));
                QVERIFY2(table.insert() == Outcome::Done, qPrintable(f.messages.empty() ? QString() : f.messages.last().text));
            }
            if (t->id == TableId::GGPoduzece) {
                table.setPositionToStart(KeyRef{t->id, 0});
                QCOMPARE(table.next(), Outcome::Done);
                fillEvery(table.record(), 0);
                QCOMPARE(table.change(), Outcome::Done);
            }
        }
        // Taken before the export, while the store still holds the filled records; this is what
        // the import is measured against.
        QHash<TableId, QList<Record>> before;
        for (TableId id : registers)
            before[id] = everyRecord(f.context, id);

        const auto fmt = exporting::Format(format);
        const QString folder = QDir::current().absoluteFilePath(QStringLiteral("izvoz"));
        QVERIFY(exporting::exportRegisters(f.context, fmt, folder).ok);
        if (fmt == exporting::Format::Csv)
            QVERIFY(readAll(folder + QStringLiteral("/GGZbirka.csv")).contains("'=SUM(1;2)"));

        // An empty store after its first run.
        for (TableId id : registers)
            QVERIFY(sql(f.context, QStringLiteral("DELETE FROM %1").arg(tableDef(id).diskName)));
        // Ana gets the same number and user name as before, while the organisation is now called
        // "Prazno". The import must overwrite that record, or the comparison below fails for
        // GGPoduzece.
        firstRun(f.context, QStringLiteral("Prazno"));

        importing::ImportOptions options;
        options.format = fmt;
        const importing::ImportResult r = importing::importPath(f.context, folder, options);
        QVERIFY2(r.ok && r.stored, qPrintable(r.errors.join('\n')));
        QVERIFY(r.notes.join('\n').contains(QStringLiteral("GGLog")));

        for (TableId id : registers) {
            QList<Record> expected = before[id];
            if (id == TableId::GGRadnik)
                for (Record& e : expected)
                    if (e.get(GGRAD::SRADNIK) != Admin)
                        e.set(GGRAD::KORISNIK, QString()); // user names are given in the form
            const QList<Record> after = everyRecord(f.context, id);
            QCOMPARE(after.size(), expected.size());
            for (int i = 0; i < after.size(); ++i)
                QVERIFY2(after[i] == expected[i], qPrintable(tableDef(id).label));
        }
        // fetch() looks up by the key field set in the record beforehand. The name must come back
        // without the apostrophe the CSV file carries.
        f.table(TableId::GGZbirka).record().set(GGZB::BROJZB, 1234u);
        QCOMPARE(f.table(TableId::GGZbirka).fetch(GGZB::KBROJZB), Outcome::Done);
        QCOMPARE(f.table(TableId::GGZbirka).record().get(GGZB::NAZIV), QStringLiteral("=SUM(1;2)"));

        // The same files again: the records already stored are left as they are, none doubled.
        const importing::ImportResult again = importing::importPath(f.context, folder, options);
        QVERIFY2(again.ok, qPrintable(again.errors.join('\n')));
        QVERIFY(again.notes.join('\n').contains(QStringLiteral("isti zapis broj 1234 već je spremljen")));
        for (TableId id : registers)
            QCOMPARE(everyRecord(f.context, id).size(), before[id].size());
    }

    // Each bad cell is named by file, row and column with its message; nothing is stored.
    void badCells_data()
    {
        QTest::addColumn<int>("column"); // in consentHeader(); -1 for a column of its own
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reported");
        // The header is row 1 and the good record row 2, so the bad cell is in row 3. The date is
        // well formed, but February 2024 ends on the 29th.
        QTest::newRow("date") << 1 << "31.02.2024" << "privole.csv, redak 3, \"Datum\": 31.02.2024 nije ispravan datum";
        QTest::newRow("code text") << 5 << "Poništena zauvijek"
                                   << "privole.csv, redak 3, \"Status privole\": Poništena zauvijek nije jedna od "
                                      "vrijednosti";
        // 51 times the letter Ž, one more than the field takes.
        QTest::newRow("width") << 3 << QString(51, QChar(0x017D))
                               << "privole.csv, redak 3, \"Prezime i ime\": Polje \"Prezime i ime\" može imati "
                                  "najviše 50 znakova.";
        QTest::newRow("missing link") << 4 << "777"
                                      << "privole.csv, redak 3, \"Broj zbirke\": broj 777 ne postoji u registru";
        // The good row of the same file already uses 5, while 9 in the next case belongs to a
        // consent stored before the import.
        QTest::newRow("duplicate number") << 0 << "5" << "privole.csv, redak 3, \"Broj privole\": broj 5 ponavlja se";
        QTest::newRow("stored number") << 0 << "9" << "privole.csv, redak 3, \"Broj privole\": broj 9 već postoji";
        QTest::newRow("not a number") << 0 << "12a" << "privole.csv, redak 3, \"Broj privole\": 12a nije broj";
        QTest::newRow("unknown column") << -1 << "Telefon" << "privole.csv, redak 1, \"Telefon\": nepoznat stupac";
    }
    void badCells()
    {
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QString, reported);
        StoreFixture f;
        f.openAll();
        firstRun(f.context, QStringLiteral("Ured"));
        // Both rows link to collection 12, so it must be stored first; otherwise each case would
        // report a missing link as well.
        QCOMPARE(add(f.context, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 12u); }), Outcome::Done);
        QCOMPARE(add(f.context, TableId::GGPrivola, [](Record& r) { r.set(GGPRI::BROJPRI, 9u); }), Outcome::Done);
        QStringList header = consentHeader();
        QStringList good{"5", "02.09.2019.", "Newsletter", "Šimić Ana", "12", "Sastavljena"};
        // Acceptable until one cell is replaced: no number, a date without leading zeros, a status
        // in lower case with a space after it. Exactly one error can then be expected.
        QStringList bad{"", "2.9.2019", "Fotografije", "Đurić Ivo", "12", "sastavljena "};
        // An unknown column is a fault of the header, so both rows just get an empty cell to keep
        // their length.
        if (column < 0) {
            header.append(value);
            good.append(QString());
            bad.append(QString());
        } else {
            bad[column] = value;
        }
        writeFile(QStringLiteral("privole.csv"), consentsCsv({header, good, bad}).toUtf8());
        importing::ImportOptions options;
        // The file name privole.csv does not name a register, so the option does. The tests that
        // write GGPrivola.csv do without it.
        options.only = QStringLiteral("GGPrivola");
        const importing::ImportResult r = importing::importPath(f.context, QStringLiteral("privole.csv"), options);
        QVERIFY(!r.ok);
        QVERIFY(!r.stored);
        QVERIFY2(r.errors.size() == 1 && r.errors.first().startsWith(reported), qPrintable(r.errors.join('\n')));
        // The one consent is number 9 from before the import: the good row is not stored either.
        QCOMPARE(consentCount(f.context), 1);

        if (column < 0) {
            options.ignoreUnknown = true;
            const importing::ImportResult ignored =
                importing::importPath(f.context, QStringLiteral("privole.csv"), options);
            QVERIFY2(ignored.ok && ignored.stored, qPrintable(ignored.errors.join('\n')));
            // With the column ignored both rows go in beside number 9, which makes 3.
            QCOMPARE(consentCount(f.context), 3);
        }
    }

    // Every bad cell of a file at once, and a dry run stores nothing.
    void everyErrorAtOnceAndDryRun()
    {
        StoreFixture f;
        f.openAll();
        firstRun(f.context, QStringLiteral("Ured"));
        const QStringList header = consentHeader();
        writeFile(QStringLiteral("GGPrivola.csv"),
                  consentsCsv({header,
                               {"", "2019-09-02", "A", "B", "", "Sastavljena"},
                               {"", "1.13.2019", "A", "B", "", "Sastavljena"},
                               {"", "", "A", "B", "", "Nema"}})
                      .toUtf8());
        importing::ImportOptions options;
        importing::ImportResult r = importing::importPath(f.context, QStringLiteral("GGPrivola.csv"), options);
        // Two errors from three rows: month 13 in row 3 and the unknown status in row 4. The empty
        // numbers, links and date are accepted.
        QCOMPARE(r.errors.size(), 2);
        QVERIFY(r.errors[0].startsWith(QStringLiteral("GGPrivola.csv, redak 3, \"Datum\"")));
        QVERIFY(r.errors[1].startsWith(QStringLiteral("GGPrivola.csv, redak 4, \"Status privole\"")));
        QCOMPARE(consentCount(f.context), 0);

        writeFile(QStringLiteral("GGPrivola.csv"),
                  consentsCsv({header, {"", "2019-09-02", "A", "B", "", "Sastavljena"}}).toUtf8());
        // The row is read and counted in rows(), but stored stays false and the register stays
        // empty.
        options.dryRun = true;
        r = importing::importPath(f.context, QStringLiteral("GGPrivola.csv"), options);
        QVERIFY(r.ok);
        QVERIFY(!r.stored);
        QCOMPARE(r.rows(), 1);
        QCOMPARE(consentCount(f.context), 0);
    }

    // What a spreadsheet on Windows saves: Windows-1250, commas, LF, quoted line breaks; the
    // next free numbers for rows without one.
    void spreadsheetFiles_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("lineEnd");
        QTest::newRow("UTF-8, semicolons, CRLF") << "utf-8" << ";" << "\r\n";
        QTest::newRow("Windows-1250, commas, CRLF") << "windows-1250" << "," << "\r\n";
        QTest::newRow("Windows-1250, tabs, LF") << "windows-1250" << "\t" << "\n";
        QTest::newRow("UTF-8, commas, LF") << "utf-8" << "," << "\n";
    }
    void spreadsheetFiles()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, separator);
        QFETCH(QString, lineEnd);
        StoreFixture f;
        f.openAll();
        firstRun(f.context, QStringLiteral("Ured"));
        QCOMPARE(add(f.context, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 12u); }), Outcome::Done);
        // The highest number in use is 1500, so the two rows without a number must become 1501 and
        // 1502, in file order.
        QCOMPARE(add(f.context, TableId::GGPrivola, [](Record& r) { r.set(GGPRI::BROJPRI, 1500u); }), Outcome::Done);
        const QString text = consentsCsv({consentHeader(),
                                          {"", "2.9.2019", "Slike, videozapisi", "Čačić Đurđa", "12", "SASTAVLJENA"},
                                          {"", "02.09.2019.", "prvi\nredak", "Žužić \"Šime\"", "", "Sastavljena"}},
                                         separator.front(), lineEnd);
        QByteArray bytes;
        if (encoding == QLatin1String("utf-8")) {
            bytes = text.toUtf8();
        } else {
            // Encoded by name; in Windows-1250 a letter such as Č takes one byte, in UTF-8 two.
            QStringEncoder e("windows-1250");
            bytes = e.encode(text);
        }
        writeFile(QStringLiteral("GGPrivola.csv"), bytes);
        // The options are the defaults for all four cases, so the import has to work out encoding,
        // separator and line ends from the file itself.
        const importing::ImportResult r =
            importing::importPath(f.context, QStringLiteral("GGPrivola.csv"), importing::ImportOptions{});
        QVERIFY2(r.ok && r.stored, qPrintable(r.errors.join('\n')));
        TableManager& t = f.table(TableId::GGPrivola);
        t.record().set(GGPRI::BROJPRI, 1501u);
        QCOMPARE(t.fetch(GGPRI::KBROJPRI), Outcome::Done);
        QCOMPARE(t.record().get(GGPRI::PREZIMEIME), QStringLiteral("Čačić Đurđa"));
        QCOMPARE(t.record().get(GGPRI::NAZIV), QStringLiteral("Slike, videozapisi"));
        QCOMPARE(t.record().get(GGPRI::DATUM), dates::fromDate(QDate(2019, 9, 2)));
        t.record().set(GGPRI::BROJPRI, 1502u);
        QCOMPARE(t.fetch(GGPRI::KBROJPRI), Outcome::Done);
        QCOMPARE(t.record().get(GGPRI::NAZIV), QStringLiteral("prvi\nredak"));
        QCOMPARE(t.record().get(GGPRI::PREZIMEIME), QStringLiteral("Žužić \"Šime\""));
    }
};

// Q_OBJECT stands in a .cpp file here, so the moc output must be included after the class; without
// it the test does not link.
KALVION_STORE_TEST_MAIN(TestImport)
#include "test_import.moc"

/*
 * Appends records to the activity log as a chain of hashes and later walks the table to test that
 * chain. write() takes the last record's number and chain value, builds the next record from them
 * and inserts it within one transaction; verify() recomputes the same chainValue() from the stored
 * rows in number order. Both take their columns from the log's table definition, so its field
 * order is part of what is hashed. A change to that order, to the separators or to the text form
 * of a field would make records already stored fail the check. The describing functions only
 * supply text for the OPIS field.
 */
#include "activity_log.h"

#include "../program/globals.h"
#include "../records/context.h"
#include "../store/connection.h"
#include "../store/error.h"
#include "../store/schema.h"
#include "../store/statements.h"
#include "../values/dates.h"
#include "../values/text.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <charconv>
#include <memory>

namespace kalvion::activity {

namespace {

// Both values of a changed field are shown when each fits in this many characters.
constexpr int ShortValue = 40;

const TableDef& logTable()
{
    return tableDef(TableId::GGLog);
}

QString column(int field)
{
    return logTable().fields.at(field).name;
}

// The log's fields in order, then the chain column: what every log statement reads or binds.
QString logColumns()
{
    QStringList names;
    for (const FieldDef& f : logTable().fields)
        names << f.name;
    // Last on purpose: with n fields, verify() reads the chain value at position n and write()
    // binds it right after the fields.
    names << QLatin1String(ChainColumn);
    return names.join(QStringLiteral(", "));
}

// The log's order, by number, as the back-end keeps it.
QString numberColumn(store::Backend backend)
{
    return store::keyColumn(logTable(), GGLOG::BROJLOG.index, backend);
}

// "INSERT INTO GGLOG ([KV_ID, ]BROJLOG, ..., KV_CHAIN) VALUES (?, ...)": on the file the row id is
// the record's number, bound first.
QString insertSql(store::Backend backend)
{
    // write() binds the extra leading value whenever the back-end is Sqlite, so this test and that
    // one have to agree or the values shift by one column.
    const bool withId = store::rowIdField(logTable(), backend) >= 0;
    QStringList marks;
    // The "<=" adds the mark for the chain column: seven fields give 8 marks, 9 with the row id.
    for (int i = 0; i <= int(logTable().fields.size()) + (withId ? 1 : 0); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4)")
        .arg(logTable().diskName, withId ? QLatin1String(store::IdColumn) + QStringLiteral(", ") : QString(),
             logColumns(), marks.join(QStringLiteral(", ")));
}

QString shownValue(const Record& r, int field)
{
    const FieldDef& f = r.table().fields.at(field);
    if (f.type == FieldType::Date)
        return dates::formatDate(qint32(r.number(field)));
    // A list entry with blank text falls through to the stored value, so the log still shows
    // something.
    if (const auto list = r.table().valueLists.find(field); list != r.table().valueLists.end()) {
        const QString t = list->textOf(r.number(field)).trimmed();
        if (!t.isEmpty())
            return t;
    }
    return r.text(field);
}

bool isPassword(const Record& r, int field)
{
    // The table is tested too, because a field index alone can mean a different field in another
    // table.
    return r.tableId() == TableId::GGRadnik && field == GGRAD::SIFRA.index;
}

// Both records must be of the same table, as fields are compared by index. Two values of at most
// 40 characters appear as label: "old" -> "new"; if either has 41, only the label is kept.
QString changedFields(const Record& before, const Record& after)
{
    QStringList parts;
    const int n = int(after.table().fields.size());
    for (int i = 0; i < n; ++i) {
        if (before.value(i) == after.value(i))
            continue;
        const QString label = after.table().fields.at(i).label();
        // Tested before shownValue() is called, so neither the old nor the new password value gets
        // into the description.
        if (isPassword(after, i)) {
            parts << PasswordChanged;
            continue;
        }
        const QString was = shownValue(before, i);
        const QString is = shownValue(after, i);
        if (was.size() <= ShortValue && is.size() <= ShortValue)
            parts << QStringLiteral("%1: \"%2\" -> \"%3\"").arg(label, was, is);
        else
            parts << label;
    }
    return parts.isEmpty() ? QStringLiteral("bez promjena podataka") : parts.join(QStringLiteral("; "));
}

// The fields of a log record as the chain hashes them: each in order, numbers in decimal,
// separated by the unit separator (which no stored text holds), appended to `bytes`.
void appendChainInput(QByteArray& bytes, const Record& log)
{
    const QList<FieldDef>& fields = log.table().fields;
    const int n = int(fields.size());
    for (int i = 0; i < n; ++i) {
        // Without a separator the neighbouring texts "ab", "c" and "a", "bc" would give the same
        // bytes, and text moved from one field to the next would keep the hash.
        if (i > 0)
            bytes += '\x1f';
        if (fields.at(i).isText()) {
            bytes += log.text(i).toUtf8();
        } else {
            // A 64-bit number takes at most 20 characters with its sign. std::to_chars ignores the
            // locale and writes no terminating null, hence the append by length.
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, log.number(i)).ptr;
            bytes.append(digits, end - digits);
        }
    }
}

std::unique_ptr<store::Query> prepare(DataContext& context, const QString& sql)
{
    return context.connection()->prepare(sql);
}

// Keeps the statement's error in the context; false for the caller to return.
bool fail(DataContext& context, const store::Query& q)
{
    store::StoreError e = q.error();
    // A false return promises a set lastError(), so a statement that carries no error of its own
    // gets a general one.
    if (!e.failed())
        e = store::ownError(store::ErrorCode::Error,
                            QStringLiteral("the activity log could not be read or written"));
    context.setLastError(e);
    return false;
}

// The connection's error (a statement that could not be prepared) in the context.
bool failed(DataContext& context)
{
    context.setLastError(context.connection()->lastError());
    return false;
}

// A file made before the log carried its chain gets the column on its first log record (the
// server's schema is completed at connect).
bool addChainColumn(DataContext& context)
{
    // SQLite adds a NOT NULL column only with a non-null default. Rows already in the table then
    // read back with an empty chain value, which never equals a 64-digit hash.
    const auto q = prepare(context, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT NOT NULL DEFAULT ''")
                                        .arg(logTable().diskName, QLatin1String(ChainColumn)));
    if (!q->prepared() || !q->run())
        return fail(context, *q);
    return true;
}

} // namespace

QString registerName(TableId table)
{
    // No default branch, so a compiler can warn when a table is added to the enum. The names are
    // written into OPIS and hashed there; a renamed register shows only in records written
    // afterwards.
    switch (table) {
    case TableId::GGPoduzece:
        return QStringLiteral("Organizacija");
    case TableId::GGRadnik:
        return QStringLiteral("Zaposlenici");
    case TableId::GGZbirka:
        return QStringLiteral("Zbirke osobnih podataka");
    case TableId::GGRizik:
        return QStringLiteral("Procjena rizika");
    case TableId::GGProces:
        return QStringLiteral("Procesi obrade");
    case TableId::GGKorak:
        return QStringLiteral("Koraci procesa");
    case TableId::GGPrivola:
        return QStringLiteral("Privole");
    case TableId::GGZahtjev:
        return QStringLiteral("Zahtjevi");
    case TableId::GGUgovor:
        return QStringLiteral("Ugovori");
    case TableId::GGIncident:
        return QStringLiteral("Incidenti");
    case TableId::GGProcjena:
        return QStringLiteral("Procjene učinka");
    case TableId::GGPURizik:
        return QStringLiteral("Preostali rizici procjene učinka");
    case TableId::GGLog:
        return QStringLiteral("Dnevnik aktivnosti");
    }
    return {};
}

qint32 recordNumber(const Record& r)
{
    switch (r.tableId()) {
    case TableId::GGPoduzece:
        return 0;
    case TableId::GGKorak:
        // The step's own number; the process it belongs to goes into the text through
        // describeStore().
        return qint32(r.get(GGKO::BROJKO));
    default:
        return qint32(r.number(0)); // every other table starts with its number
    }
}

QString describeStore(Kind kind, const Record* before, const Record* after)
{
    // The stored state wins, so a renamed organisation is described by its new name; a delete has
    // only the earlier record.
    const Record* r = after ? after : before;
    if (!r)
        return {};
    QString what = registerName(r->tableId());
    if (r->tableId() == TableId::GGPoduzece)
        what += QStringLiteral(" (%1)").arg(r->get(GGPOD::NAZIV).left(ShortValue));
    if (r->tableId() == TableId::GGKorak)
        what += QStringLiteral(" (proces %1)").arg(r->get(GGKO::BROJPR));
    QString out;
    switch (kind) {
    case Kind::Insert:
        out = what + QStringLiteral(": upisan novi zapis");
        break;
    case Kind::Delete:
        out = what + QStringLiteral(": obrisan zapis");
        break;
    default:
        out = what + QStringLiteral(": promijenjeno: ") +
              (before && after ? changedFields(*before, *after) : QString());
        break;
    }
    const int width = logTable().fields.at(GGLOG::OPIS.index).width;
    // Room for the dots comes out of the width: at a width of 100, a text of 120 keeps 97
    // characters plus "...". write() cuts to the same width again, for descriptions made
    // elsewhere.
    if (out.size() > width)
        out = out.left(width - 3) + QStringLiteral("...");
    return out;
}

QString lastRecordSql(store::Backend backend)
{
    // Callers read the result by position: 0 is the number, 1 the chain value.
    return QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4 DESC LIMIT 1")
        .arg(column(GGLOG::BROJLOG.index), QLatin1String(ChainColumn), logTable().diskName,
             numberColumn(backend));
}

// The record must hold its fields exactly as they will be read back, or verify() gets another
// hash. For the first record `previous` is empty and the input starts with the record separator.
QByteArray chainValue(const QByteArray& previous, const Record& log)
{
    // Hashed in one piece: the previous value, the record separator, the fields.
    QByteArray bytes;
    // Only an estimate to avoid regrowing: a UTF-16 unit needs at most three bytes in UTF-8. A
    // longer input still works.
    bytes.reserve(previous.size() + 1 + 160 + log.text(GGLOG::OPIS.index).size() * 3);
    bytes += previous;
    bytes += '\x1e';
    appendChainInput(bytes, log);
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

bool write(DataContext& context, Kind kind, qint32 number, const QString& description)
{
    // Opened before the last record is read: the new number and chain value are right only if that
    // record is still the last one at the insert.
    Transaction tx(context);
    if (!tx.begun())
        return false;
    const TableDef& t = logTable();

    // The last record gives the next number and the value this record chains to.
    // The statements' texts are made once per back-end.
    store::Connection& connection = *context.connection();
    const bool onFile = connection.backend() == store::Backend::Sqlite;
    static const QString fileLastSql = lastRecordSql(store::Backend::Sqlite);
    static const QString serverLastSql = lastRecordSql(store::Backend::Postgres);
    const QString& lastSql = onFile ? fileLastSql : serverLastSql;
    store::Query* last = connection.cached(lastSql);
    if (!last) {
        // A statement that cannot be prepared is taken to mean that the chain column is absent. It
        // is added and the statement tried once more; if adding fails, that error is the one
        // reported.
        if (!addChainColumn(context))
            return false;
        last = connection.cached(lastSql);
        if (!last)
            return failed(context);
    }
    // These stay as they are for an empty log, so its first record gets number 1 and chains to an
    // empty value, the same start verify() assumes.
    qint64 highest = 0;
    QByteArray previous;
    {
        store::QueryUse use(last);
        if (last->step()) {
            highest = last->int64(0);
            previous = last->text(1).toLatin1();
        } else if (last->failed()) {
            return fail(context, *last);
        }
    }

    Record log(TableId::GGLog);
    // Read once, so that date and time belong to the same moment even around midnight.
    const QDateTime now = context.transactionTime();
    log.set(GGLOG::BROJLOG, highest + 1);
    log.set(GGLOG::DATUM, dates::fromDate(now.date()));
    log.set(GGLOG::SAT, dates::fromTime(now.time()));
    log.set(GGLOG::SRADNIK, qint64(AKTIVNIKORISNIK.load()));
    // Cleaned and cut before hashing, since the chain covers the text as stored. Shortening it any
    // later would make the record fail verify().
    log.set(GGLOG::OPIS,
            text::printable(text::composed(description)).left(t.fields.at(GGLOG::OPIS.index).width));
    log.set(GGLOG::VK, qint64(kind));
    log.set(GGLOG::BROJDOK, number);
    // Needs all the fields set above; the values bound below come from the same record, unchanged.
    const QByteArray chain = chainValue(previous, log);

    static const QString fileInsertSql = insertSql(store::Backend::Sqlite);
    static const QString serverInsertSql = insertSql(store::Backend::Postgres);
    store::Query* insert = connection.cached(onFile ? fileInsertSql : serverInsertSql);
    if (!insert)
        return failed(context);
    store::QueryUse use(insert);
    // With seven fields, the file binds the row id at 0, the fields at 1 to 7 and the chain value
    // at 8; the server binds the fields at 0 to 6 and the chain value at 7.
    const int first = onFile ? 1 : 0;
    if (onFile)
        insert->bind(0, highest + 1);
    const int n = int(t.fields.size());
    for (int i = 0; i < n; ++i) {
        if (t.fields.at(i).isText())
            insert->bind(first + i, QVariant(log.text(i)));
        else
            insert->bind(first + i, log.number(i));
    }
    insert->bind(first + n, QVariant(QString::fromLatin1(chain)));
    if (!insert->run())
        return fail(context, *insert);
    context.touch();
    if (!tx.commit())
        return false;
    return true;
}

// Stops at the first record that does not fit, so `checked` and `lastNumber` then describe that
// record and not the log's end. Look at `readFailed` first: after a failed read `broken` can be
// false although the log was not fully checked.
Verification verify(DataContext& context)
{
    Verification out;
    if (!context.isConnected() && !ok(context.connect(logTable().label))) {
        out.readFailed = true;
        return out;
    }
    const TableDef& t = logTable();
    const auto q = prepare(context, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                        .arg(logColumns(), t.diskName, numberColumn(context.backend())));
    if (!q->prepared()) {
        // A file whose log has no chain column yet has never been logged to: only an empty log
        // holds.
        const auto count = prepare(context, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.diskName));
        if (!count->prepared() || !count->step()) {
            out.readFailed = true;
            fail(context, *count);
            return out;
        }
        // An empty log returns with nothing checked and nothing broken. Otherwise `firstBroken` is
        // 0, as no single record is at fault.
        if (count->int64(0) > 0) {
            out.broken = true;
            out.firstBroken = 0;
            out.why =
                QStringLiteral("Dnevnik nema stupac %1: zapisi nisu povezani u lanac.").arg(ChainColumn);
        }
        return out;
    }
    const int n = int(t.fields.size());
    QByteArray previous;
    qint64 expected = 1;
    Record log(TableId::GGLog);
    while (q->step()) {
        // The record is reused for every row; all its fields are overwritten here, so nothing
        // carries over from the row before.
        for (int i = 0; i < n; ++i) {
            if (t.fields.at(i).isText())
                log.setText(i, q->text(i));
            else
                log.setNumber(i, q->int64(i));
        }
        const QByteArray stored = q->text(n).toLatin1();
        ++out.checked;
        const quint32 number = log.get(GGLOG::BROJLOG);
        if (out.checked == 1)
            out.firstNumber = number;
        out.lastNumber = number;
        // Rows 1, 2, 4 stop at 4 with 3 expected: record 3 is reported missing and `firstBroken`
        // is 4. Rows come in ascending order, so a lower number than expected, as in 1, 2, 2, is a
        // repeat. Testing this before the hash gives a gap its more exact message.
        if (qint64(number) != expected) {
            out.broken = true;
            out.firstBroken = number;
            out.why = qint64(number) > expected
                          ? QStringLiteral("Nedostaje zapis broj %1 (iza njega slijedi zapis broj %2).")
                                .arg(expected)
                                .arg(number)
                          : QStringLiteral("Zapis broj %1 se ponavlja.").arg(number);
            return out;
        }
        // The hash covers the previous chain value as well, so a mismatch can come from this
        // record or from what stood before it, as the message says.
        if (chainValue(previous, log) != stored) {
            out.broken = true;
            out.firstBroken = number;
            out.why = QStringLiteral("Zapis broj %1 je izmijenjen nakon upisa, ili je ispred njega uklonjen "
                                     "zapis.")
                          .arg(number);
            return out;
        }
        previous = stored;
        ++expected;
    }
    // step() returns false both at the end of the rows and on an error; only this test tells a
    // complete walk from an interrupted one.
    if (q->failed()) {
        out.readFailed = true;
        fail(context, *q);
    }
    return out;
}

} // namespace kalvion::activity

/*
 * Detects a log that was cut or swapped by comparing it with anchors, which are notes of its last
 * record's number and chain value held outside the log itself. readHead() supplies the current
 * head, and keepAnchorFile() writes it beside an SQLite database, first testing the anchor already
 * there with compare(). On a server the anchor comes from a table, and a backup copy's stamp
 * serves as one too. anchorsOf() gathers those that can be read, compare() turns each into a
 * state, and checkLine() words that state for the user.
 */
#include "activity_anchors.h"

#include "../backup/backup.h"
#include "../backup/copy_stamp.h"
#include "../backup/sqlite_file.h"
#include "../files/private_files.h"
#include "../records/context.h"
#include "../store/connection.h"
#include "../store/schema.h"
#include "../values/dates.h"
#include "activity_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kalvion::activity {

namespace {

// A log that has never been written to may lack the chain column.
const QString PlainHeadSql = QStringLiteral("SELECT COALESCE(MAX(BROJLOG), 0) FROM GGLOG");
// The closing Z is literal text, so a time must be converted to UTC before it is formatted, as
// anchorText() does. readAnchorFile() parses it as ISO with milliseconds and relies on that Z to
// read it back as UTC.
const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ");

QString shownTime(const QDateTime& utc)
{
    return utc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy. HH:mm"));
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

bool connected(DataContext& context)
{
    return context.isConnected() || context.connect(QStringLiteral("GGLog")) == Outcome::Done;
}

// Both ends are included: 7 and 7 give "zapis 7", 7 and 9 give "zapisi 7–9".
QString records(qint64 from, qint64 to)
{
    return from == to ? QStringLiteral("zapis %1").arg(from)
                      : QStringLiteral("zapisi %1–%2").arg(from).arg(to);
}

// The anchor file's text: one value a line, "name=value".
QByteArray anchorText(const Head& head, const QDateTime& time)
{
    // The three names must stay the ones readAnchorFile() looks for; it skips the line starting
    // with #.
    return QStringLiteral("# Kalvion: zadnji zapis dnevnika aktivnosti (ne mijenjajte)\n"
                          "vrijeme=%1\nlogbroj=%2\nloglanac=%3\n")
        .arg(time.toUTC().toString(TimeFormat))
        .arg(head.number)
        .arg(QString::fromLatin1(head.chain))
        .toUtf8();
}

} // namespace

// Gives number 0 and an empty chain for an empty log, and nothing when there is no connection or
// the log could not be read. A query that fails leaves its text in the context's lastError().
std::optional<Head> readHead(DataContext& context)
{
    if (!connected(context) || !context.connection())
        return std::nullopt;
    store::Connection& c = *context.connection();
    std::unique_ptr<store::Query> q = c.prepare(lastRecordSql(c.backend()));
    if (!q->prepared()) {
        // Reached when the query that includes the chain cannot be prepared. COALESCE makes an
        // empty table still yield a row, with 0, so a failed step here is a real error.
        q = c.prepare(PlainHeadSql);
        if (!q->prepared() || !q->step()) {
            context.setLastError(q->error());
            return std::nullopt;
        }
        return Head{q->int64(0), {}};
    }
    Head head;
    // No row and no failure means an empty log, and the default head is returned.
    if (q->step()) {
        head.number = q->int64(0);
        head.chain = q->text(1).toLatin1();
    } else if (q->failed()) {
        context.setLastError(q->error());
        return std::nullopt;
    }
    return head;
}

std::optional<Head> headOfFile(const QString& sqliteFile)
{
    if (!QFileInfo(sqliteFile).isFile())
        return std::nullopt;
    backup::SqliteFile file;
    if (!file.openForReading(sqliteFile))
        return std::nullopt;
    // The stamp is worked out from the open file with the current time, whereas copyAnchor() reads
    // the stamp already stored in a copy. The time is not used here.
    const backup::CopyStamp stamp = backup::stampOf(file.handle(), QDateTime::currentDateTimeUtc());
    return Head{stamp.logNumber.value_or(0), stamp.logChain.toLatin1()};
}

std::optional<Anchor> copyAnchor(const QString& copyFile)
{
    backup::SqliteFile file;
    if (!file.openForReading(copyFile))
        return std::nullopt;
    const std::optional<backup::CopyStamp> stamp = backup::readStamp(file.handle());
    if (!stamp)
        return std::nullopt;
    Anchor a;
    a.kind = AnchorKind::Copy;
    a.time = stamp->time;
    a.head.number = stamp->logNumber.value_or(0);
    a.head.chain = stamp->logChain.toLatin1();
    a.place = QFileInfo(copyFile).absoluteFilePath();
    return a;
}

std::optional<Anchor> newestCopyAnchor(const QString& databaseFile)
{
    const QString folder = backup::copiesFolder(databaseFile);
    QList<backup::CopyFile> copies = backup::copiesIn(folder).copies;
    // Newest first, and by descending name when times are equal, so the order does not depend on
    // how the folder was listed. The loop below then passes over copies that cannot be opened or
    // carry no stamp, so an older copy may supply the anchor.
    std::sort(copies.begin(), copies.end(), [](const backup::CopyFile& a, const backup::CopyFile& b) {
        return a.time != b.time ? a.time > b.time : a.name > b.name;
    });
    for (const backup::CopyFile& c : copies)
        if (std::optional<Anchor> a = copyAnchor(QDir(folder).filePath(c.name)))
            return a;
    return std::nullopt;
}

QString anchorFileOf(const QString& databaseFile)
{
    // The suffix is added to the whole name: /data/kalvion.db gives /data/kalvion.db.sidro.
    return QFileInfo(databaseFile).absoluteFilePath() + QStringLiteral(".sidro");
}

std::optional<Anchor> readAnchorFile(const QString& databaseFile)
{
    QFile file(anchorFileOf(databaseFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Anchor a;
    a.kind = AnchorKind::File;
    a.place = file.fileName();
    bool number = false;
    // At most 4096 bytes are read, however large the file is. Unknown names are ignored, and a
    // repeated name takes its last value.
    for (const QByteArray& line : file.read(4096).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (line.startsWith('#') || eq < 0)
            continue;
        const QByteArray name = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (name == "vrijeme")
            a.time = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
        else if (name == "logbroj")
            a.head.number = value.toLongLong(&number);
        else if (name == "loglanac")
            a.head.chain = value;
    }
    // The record number and the time are both required; a missing chain line leaves the chain
    // empty and does not reject the file.
    if (!number || !a.time.isValid())
        return std::nullopt;
    return a;
}

// True also covers the cases where nothing is written: a server store, a read-only context, an
// unchanged head, or an old anchor deliberately left in place. That last case is the one that sets
// `kept`. False means the head could not be read or the file could not be written.
bool keepAnchorFile(DataContext& context, QString* error, bool* kept, AnchorUpdate update)
{
    if (kept)
        *kept = false;
    if (context.backend() != store::Backend::Sqlite || context.isReadOnly())
        return true;
    const std::optional<Head> head = readHead(context);
    if (!head) {
        if (error)
            *error = context.lastError().text;
        return false;
    }
    const QString target = anchorFileOf(context.databaseFile());
    // Under Forward the old anchor must still agree with the log before it may be replaced; any
    // other update mode, or an unreadable old file, goes straight to writing.
    if (const std::optional<Anchor> old =
            update == AnchorUpdate::Forward ? readAnchorFile(context.databaseFile()) : std::nullopt) {
        const AnchorState state = compare(context, *old).state;
        // An anchor at 120 beside a log that ends at 100 with no recorded restore must survive:
        // overwriting it with 100 would erase the evidence that records 101–120 existed.
        if (state != AnchorState::Holds && state != AnchorState::Restored) {
            if (kept)
                *kept = true;
            return true; // verify-log reports it
        }
        // An unchanged head is not rewritten, so the file keeps the time at which this head was
        // first noted.
        if (old->head.number == head->number && old->head.chain == head->chain)
            return true;
    }
    PrivateFileWriter writer(target, PrivateFileWriter::Existing::Replace);
    if (!writer.open() || writer.device()->write(anchorText(*head, QDateTime::currentDateTimeUtc())) < 0 ||
        !writer.commit()) {
        if (error)
            *error = writer.error();
        return false;
    }
    return true;
}

std::optional<Anchor> serverAnchor(DataContext& context)
{
    if (context.backend() != store::Backend::Postgres || !connected(context) || !context.connection())
        return std::nullopt;
    // to_char() produces the same UTC text form as the anchor file, so the same ISO parsing
    // applies.
    std::unique_ptr<store::Query> q = context.connection()->prepare(
        QStringLiteral("SELECT LOGBROJ, LOGLANAC, to_char(VRIJEME AT TIME ZONE 'UTC', "
                       "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') FROM %1")
            .arg(QLatin1String(ServerAnchorTable)));
    if (!q->prepared() || !q->step())
        return std::nullopt;
    Anchor a;
    a.kind = AnchorKind::Server;
    a.head.number = q->int64(0);
    a.head.chain = q->text(1).toLatin1();
    a.time = QDateTime::fromString(q->text(2), Qt::ISODateWithMs);
    a.place = QLatin1String(ServerAnchorTable);
    return a;
}

// On a file store the anchor file comes before the newest copy. Anchors that cannot be read are
// left out, so the list may be empty.
QList<Anchor> anchorsOf(DataContext& context)
{
    QList<Anchor> out;
    if (context.backend() == store::Backend::Postgres) {
        if (std::optional<Anchor> a = serverAnchor(context))
            out.append(*a);
        return out;
    }
    if (std::optional<Anchor> a = readAnchorFile(context.databaseFile()))
        out.append(*a);
    if (std::optional<Anchor> a = newestCopyAnchor(context.databaseFile()))
        out.append(*a);
    return out;
}

AnchorCheck compare(DataContext& context, const Anchor& anchor)
{
    AnchorCheck out;
    out.anchor = anchor;
    const std::optional<Head> head = readHead(context);
    if (!head)
        return out;
    out.lastNumber = head->number;
    const qint64 n = anchor.head.number;
    // An anchor taken from an empty log claims no record, so whatever the log holds now agrees
    // with it.
    if (n <= 0) {
        out.state = AnchorState::Holds;
        return out;
    }
    // Dereferenced without a test because readHead() returns a head only when there is a
    // connection.
    store::Connection& c = *context.connection();
    if (n <= head->number) {
        // By the column that orders the log by number (on the file, its row id).
        const std::unique_ptr<store::Query> q = c.prepare(
            QStringLiteral("SELECT KV_CHAIN FROM GGLOG WHERE %1 = ?")
                .arg(store::keyColumn(tableDef(TableId::GGLog), GGLOG::BROJLOG.index, c.backend())));
        q->bind(0, n);
        // The number alone proves little, since a log rewound and continued reaches the same
        // numbers again; the chain value has to match as well.
        if (q->prepared() && q->step() && q->text(0).toLatin1() == anchor.head.chain) {
            out.state = AnchorState::Holds;
            return out;
        }
    }
    // A restore recorded after the anchor was kept, from a head at or past it.
    const std::unique_ptr<store::Query> restores = c.prepare(QStringLiteral(
        "SELECT BROJLOG, DATUM, SAT FROM GGLOG WHERE VK = ? AND BROJDOK >= ? ORDER BY BROJLOG"));
    // With the anchor at 120, a restore that rewound the log from 130 to 100 is recorded as 101
    // with BROJDOK 130. As 130 >= 120, it accounts for the lost record, and restoredBy becomes
    // 101.
    restores->bind(0, qint64(Kind::Restore));
    restores->bind(1, n);
    const QDateTime kept = anchor.time.toLocalTime();
    while (restores->prepared() && restores->step()) {
        const QDateTime at(dates::toDate(qint32(restores->int64(1))),
                           dates::toTime(qint32(restores->int64(2))));
        // One second of slack lets a restore stamped 10:00:05.0 count as later than an anchor kept
        // at 10:00:05.7. A restore older than that cannot explain the difference.
        if (at.isValid() && at.addSecs(1) >= kept) {
            out.state = AnchorState::Restored;
            out.restoredBy = restores->int64(0);
            return out;
        }
    }
    // For an anchor at 120, a log ending at 100 is Missing, while one ending at 150 whose record
    // 120 has another chain value is Replaced.
    out.state = head->number < n ? AnchorState::Missing : AnchorState::Replaced;
    return out;
}

// The anchor as a noun: "kopija kalvion-….db od 18.12.2026. 22:04".
QString anchorName(const Anchor& a)
{
    switch (a.kind) {
    case AnchorKind::Copy:
        return QStringLiteral("kopija %1 od %2").arg(fileName(a.place), shownTime(a.time));
    case AnchorKind::File:
        return QStringLiteral("datoteka %1 od %2").arg(fileName(a.place), shownTime(a.time));
    case AnchorKind::Server:
        return QStringLiteral("tablica %1 na poslužitelju, %2").arg(a.place, shownTime(a.time));
    }
    return {};
}

// A phrase that completes the Missing and Replaced sentences in checkLine(), hence a different
// grammatical form from anchorName().
QString whereKept(const Anchor& a)
{
    switch (a.kind) {
    case AnchorKind::Copy:
        return QStringLiteral("u kopiji %1 od %2").arg(fileName(a.place), shownTime(a.time));
    case AnchorKind::File:
        return QStringLiteral("prema sidru dnevnika %1 od %2").arg(fileName(a.place), shownTime(a.time));
    case AnchorKind::Server:
        return QStringLiteral("prema tablici %1 na poslužitelju (%2)").arg(a.place, shownTime(a.time));
    }
    return {};
}

// Restored is not a cut because the log itself records the reason, and Unread is not one because
// nothing was compared.
bool isCut(AnchorState state)
{
    return state == AnchorState::Missing || state == AnchorState::Replaced;
}

QString checkLine(const AnchorCheck& c)
{
    const qint64 n = c.anchor.head.number;
    const QString where = whereKept(c.anchor);
    const QString anchor = QStringLiteral("Usporedba sa sidrom (%1): ").arg(anchorName(c.anchor));
    switch (c.state) {
    case AnchorState::Holds:
        return anchor + (n == 0 ? QStringLiteral("dnevnik tada nije imao zapisa.")
                                : QStringLiteral("zapis %1 je u dnevniku, nepromijenjen.").arg(n));
    case AnchorState::Restored:
        // arg() binds before +, so the numbers fill this literal alone and a percent sign in the
        // anchor's file name is left untouched.
        return anchor +
               QStringLiteral("zadnji zapis tada je bio %1; dnevnik je poslije vraćen na stariju kopiju, "
                              "što bilježi zapis %2.")
                   .arg(n)
                   .arg(c.restoredBy);
    case AnchorState::Missing: {
        // Missing implies lastNumber < n. With n = 120, a log ending at 119 gives the singular
        // "zapis 120", and one ending at 100 gives the plural "zapisi 101–120".
        const bool one = c.lastNumber + 1 == n;
        return QStringLiteral("%1 %2 %3 %4.")
            .arg(one ? QStringLiteral("Nedostaje") : QStringLiteral("Nedostaju"),
                 records(c.lastNumber + 1, n),
                 one ? QStringLiteral("koji je postojao") : QStringLiteral("koji su postojali"), where);
    }
    case AnchorState::Replaced:
        // `where` is filled in last, so a placeholder-like sequence in its file name is not
        // replaced by the number.
        return QStringLiteral("Zapis %1 nije onaj koji je postojao %2: dnevnik je zamijenjen ili vraćen na "
                              "stariju kopiju, a to u njemu nije zapisano.")
            .arg(n)
            .arg(where);
    case AnchorState::Unread:
        break;
    }
    return anchor + QStringLiteral("dnevnik se ne može pročitati.");
}

} // namespace kalvion::activity

// Anchors of the activity log: its head (the last record's number and chain value) kept where a
// cut of the log does not reach, so that removing the newest records, emptying the log or putting
// an older file in the data's place is noticed.
//  - every backup copy holds the head it saw in its one-row table GGKOPIJA;
//  - the file "<data file>.sidro" beside the data (0600) holds the head at each program end and
//    each backup; it is never moved back to a head the log does not account for;
//  - on the server the table KV_LOGSIDRO, which only the schema's owner can change, follows each
//    log insert through a trigger (docs/schema.md).
// A restore made by the program writes a record (Kind::Restore) naming the head it rewound from;
// an anchor older than that record and not past that head is accounted for by it.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace kalvion {
class DataContext;
}

namespace kalvion::activity {

struct Head
{
    qint64 number = 0; // 0: an empty log
    QByteArray chain;  // hexadecimal chain value of that record
};

// The head of the context's log; nothing when it cannot be read (the context's lastError()).
std::optional<Head> readHead(DataContext& context);
// The head of the log in a SQLite file (a copy, or a data file being replaced), read as a copy's
// stamp reads it; nothing when the file cannot be opened.
std::optional<Head> headOfFile(const QString& sqliteFile);

enum class AnchorKind { Copy, File, Server };

struct Anchor
{
    AnchorKind kind = AnchorKind::File;
    Head head;
    QDateTime time; // when the head was kept (UTC)
    QString place;  // the copy's or the anchor file's path; the table on the server
};

// The head a backup copy saw, from its stamp GGKOPIJA (backup/copy_stamp.h).
std::optional<Anchor> copyAnchor(const QString& copyFile);
// The anchor of the newest copy in the copies folder of the data file that holds one.
std::optional<Anchor> newestCopyAnchor(const QString& databaseFile);

QString anchorFileOf(const QString& databaseFile);
std::optional<Anchor> readAnchorFile(const QString& databaseFile);
// Writes the context's log head into the anchor file beside its data (nothing on the server):
// a new private file under a temporary name, synced, then renamed over the old one. An anchor
// the log no longer accounts for (cut, or replaced) is kept as it is: `kept` is then true.
// False, with `error`, when the file could not be written.
// Replace: new data was put in the folder on purpose (copy-from), and its head is the anchor from
// now on.
enum class AnchorUpdate { Forward, Replace };
bool keepAnchorFile(DataContext& context, QString* error = nullptr, bool* kept = nullptr,
                    AnchorUpdate update = AnchorUpdate::Forward);

inline constexpr const char* ServerAnchorTable = "KV_LOGSIDRO";
std::optional<Anchor> serverAnchor(DataContext& context);

// The anchors of the context's store: the anchor file and the newest copy's anchor for the file,
// the anchor table for the server.
QList<Anchor> anchorsOf(DataContext& context);

enum class AnchorState {
    Holds,    // the log has the anchor's record with its chain value
    Restored, // the records after it were rewound by a restore the log records
    Missing,  // the log ends before the anchor's record
    Replaced, // the log has that record number with another chain value
    Unread,   // the log could not be read
};

struct AnchorCheck
{
    Anchor anchor;
    AnchorState state = AnchorState::Unread;
    qint64 lastNumber = 0; // the log's last record number
    qint64 restoredBy = 0; // the restore record that accounts for it
};

AnchorCheck compare(DataContext& context, const Anchor& anchor);

// In Croatian, for messages: "u kopiji kopije/kalvion-….db od 18.12.2026. 22:04".
QString whereKept(const Anchor& anchor);
// One line about a checked anchor, in Croatian.
QString checkLine(const AnchorCheck& check);
bool isCut(AnchorState state);

} // namespace kalvion::activity

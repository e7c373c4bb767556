// The stamp every backup copy carries: a one-row table GGKOPIJA written into the copy (never
// into the data file) with the copy's moment and the activity log's head at that moment. The
// rotation orders copies by the moment inside them, not by their names, which anybody can
// change; a restore leaves the table behind.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

struct sqlite3;

namespace kalvion::backup {

inline constexpr const char* StampTable = "GGKOPIJA";

struct CopyStamp
{
    QDateTime time;                  // VRIJEME: ISO 8601, UTC, milliseconds
    std::optional<qint64> logNumber; // LOGBROJ: the log's last record number (BROJLOG)
    QString logChain;                // LOGLANAC: its chain value (empty: NULL)
};

// "2024-05-25T14:30:12.345Z".
QString stampText(const QDateTime& time);

// The stamp of a copy of `source` taken at `moment`, read inside the caller's snapshot.
CopyStamp stampOf(sqlite3* source, const QDateTime& moment);

// Creates GGKOPIJA in a fresh copy and writes its one row. False, with `error`, when not.
bool writeStamp(sqlite3* copy, const CopyStamp& stamp, QString& error);

// The stamp of a copy; nothing for a copy without one (taken by an older program) or with a
// time that cannot be read.
std::optional<CopyStamp> readStamp(sqlite3* copy);

} // namespace kalvion::backup

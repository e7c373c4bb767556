// Moving an office's data between two stores (the embedded file and a server database): every
// table copied row by row with its row ids and revisions, in one write transaction of the target,
// and verified before that transaction commits: the same rows per table and the same checksum of
// every table. Either all of it arrives or nothing does.
#pragma once

#include "connection.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kalvion::store {

struct TableCheck
{
    QString table;     // disk name
    qint64 rows = 0;   // rows in the source (and, when verified, in the target)
    QByteArray sum;    // SHA-256 of the table's rows in row-id order, hex
    bool same = false; // the target holds the same rows and checksum
};

struct TransferResult
{
    bool ok = false;
    bool targetNotEmpty = false; // refused: the target holds records already
    QString problem;             // in Croatian, when not ok
    QList<TableCheck> tables;
};

// The rows and the checksum of one table as `c` reads them; the columns are the row id, the
// revision, the fields and the store's own columns. False (with the error in `c`) on failure.
bool checkTable(Connection& c, const TableDef& table, TableCheck& out);

// Copies every table of `source` into `target`. The target's schema must exist and all its tables
// must be empty; the source is read in one transaction, so the copy is one moment of the data.
// The target's row-id counters continue after the highest id the source ever gave.
TransferResult transfer(Connection& source, Connection& target);

} // namespace kalvion::store

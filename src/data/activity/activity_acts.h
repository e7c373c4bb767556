// The log records of the acts on the data as a whole: a backup, a restore, an export, a transfer
// between stores, a password set with kalvion-admin, and the children a changed number carried
// along. Each is written in the transaction of its change (a password, a cascade) or as the first
// record after it (a copy, an export, a transfer, a restore). False, with the context's
// lastError() set, when the record could not be written.
#pragma once

#include "../dictionary/types.h"
#include "activity_anchors.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kalvion {
class DataContext;
}

namespace kalvion::activity {

bool recordBackup(DataContext& context, const QString& copyFile, qint64 rows);

struct RestoreFacts
{
    QString copy;      // the copy restored (absolute path)
    QDateTime taken;   // when the copy was taken (invalid when it does not say)
    qint64 rows = 0;   // records the copy brought back
    Head before;       // the log's head before the restore
    Head restored;     // the copy's log head
    QString keptAside; // where the replaced data is now
};
// Written into the restored data; BROJDOK is the head the log was rewound from.
bool recordRestore(DataContext& context, const RestoreFacts& facts);
// The tool's and the window's line about a rewound log; empty when the log was not rewound.
QString rewindText(const RestoreFacts& facts);

// `format` as the user chose it ("CSV", "JSON"), the registers exported, the folder or file.
bool recordExport(DataContext& context, const QString& format, const QStringList& registers,
                  const QString& where);

// `from` and `to` as shown to the user (a file's path, a server's host, port and database: never
// a password).
bool recordTransfer(DataContext& context, const QString& from, const QString& to, qint64 rows);

// In the transaction of the change: who ran the tool (the operating system's account) and whose
// password was set.
bool recordPasswordReset(DataContext& context, const QString& account, const QString& user, quint32 employee);

// In the cascade's transaction: `changed` records of `child` moved from `oldNumber` to `newNumber`
// with their parent of `parent`.
bool recordCascade(DataContext& context, TableId parent, TableId child, int childField, qint64 changed,
                   qint64 oldNumber, qint64 newNumber);

} // namespace kalvion::activity

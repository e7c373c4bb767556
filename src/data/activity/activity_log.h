// src/data/activity: the activity log GGLog, who did what and when: its records, the acts on
// the data as a whole and the anchors of its head.
//
// The activity log GGLog: who did what and when. One record per insert, change and delete stored
// through the table managers (written inside the store's own transaction, see store_checks.h),
// per login (let in or refused) and per printed document.
//
// Each record carries a chain value (column KV_CHAIN beside the seven fields): the SHA-256, in
// hexadecimal, of the previous record's chain value and this record's fields. A record removed
// from the middle or altered afterwards breaks the chain; verify() names the first such record.
#pragma once

#include "../dictionary/types.h"
#include "../records/record.h"
#include "../store/connection.h"

#include <QByteArray>
#include <QString>

namespace kalvion {

class DataContext;

namespace activity {

// GGLOG:VK, the value list "Vrsta aktivnosti" (docs/schema.md). A copy made by a register is
// an insert and is logged as one. The acts on the data as a whole are written by activity_acts.h.
enum class Kind : quint16 {
    Insert = 1,
    Change = 2,
    Delete = 3,
    Cascade = 4, // the children a changed number carried along
    LoginAdmitted = 10,
    LoginRefused = 11,
    Printed = 20,
    Backup = 30,
    Restore = 31, // BROJDOK: the log's last record number before the restore
    Export = 32,
    Transfer = 33, // copy-to, copy-from
    PasswordReset = 34,
};

inline constexpr const char* ChainColumn = "KV_CHAIN";
// OPIS for a changed password: never its value or its hash.
inline const QString PasswordChanged = QStringLiteral("šifra promijenjena");

// The register's name as the log describes it ("Zbirke osobnih podataka").
QString registerName(TableId table);
// The number the log keeps for a record of the table (BROJDOK): its own number, 0 for the
// organisation.
qint32 recordNumber(const Record& record);

// OPIS of a store: the register's name and, for a change, the fields that changed, old -> new
// where both are short. `before` is the stored record (nullptr for an insert), `after` the one
// stored (nullptr for a delete).
QString describeStore(Kind kind, const Record* before, const Record* after);

// Writes one log record: numbered after the highest BROJLOG, dated now, by AKTIVNIKORISNIK.
// Inside the context's open transaction when there is one (the caller's change and its log
// record commit or roll back together), else in a transaction of its own. False, with the
// context's lastError() set and nothing reported, when the record could not be written.
bool write(DataContext& context, Kind kind, qint32 number, const QString& description);

// "SELECT BROJLOG, KV_CHAIN FROM GGLOG ORDER BY ... DESC LIMIT 1": the last record, in the order
// the back-end keeps the log's numbers (on the file the row id, see store/schema.h).
QString lastRecordSql(store::Backend backend);

// The chain value of a log record that follows a record with chain value `previous`.
QByteArray chainValue(const QByteArray& previous, const Record& log);

struct Verification
{
    bool readFailed = false; // the log could not be read (lastError() tells why)
    qint64 checked = 0;      // records read
    quint32 firstNumber = 0; // BROJLOG of the first and the last record read
    quint32 lastNumber = 0;
    bool broken = false;
    quint32 firstBroken = 0; // BROJLOG of the first record whose chain does not hold
    QString why;             // in Croatian, for the administrator
};
// Reads the whole log in BROJLOG order and checks the chain and the numbering.
Verification verify(DataContext& context);

} // namespace activity
} // namespace kalvion

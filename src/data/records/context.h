// src/data/records: records and the managers that read and store them. A data context with its
// connection (context*.cpp), the record buffer, the table manager (opening, reading, list
// windows, storing, validation: table_*.cpp), the relation rules between tables and the
// numbered copy of a record.
//
// A data context: one window's (or document's) own connection to the store, with its own table
// managers, record buffers and procedure-name stack. Contexts share only the stored data.
// A context is used on the thread that created it.
#pragma once

#include "../dictionary/types.h"
#include "../messages/messages.h"
#include "../store/connection.h"
#include "../store/error.h"
#include "../store/location.h"
#include "table_manager.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <memory>
#include <utility>

struct sqlite3;
class QObject;

namespace kalvion {

// Lock waits. Ordinary operations wait 10 s for another writer; a few operations wait longer.
namespace lockwait {
inline constexpr int Default = 10000;
inline constexpr int Long = 30000;
inline constexpr int Longest = 60000;
} // namespace lockwait

class DataContext
{
public:
    // A context on the store `location` names (the program's: store::chosenLocation(), decided
    // once at start-up and handed to every window, document and job).
    DataContext(MessageService& service, const store::Location& location);
    ~DataContext();
    DataContext(const DataContext&) = delete;
    DataContext& operator=(const DataContext&) = delete;

    TableManager& table(TableId id);
    Messages& messages() { return m_messages; }

    // The connection, opened on first use. Failures to open are reported with Poruka26
    // (Poruka2 when the file cannot be read, Poruka12 when a missing file or table cannot be
    // created, Poruka24 when another program holds a lock past the wait); the returned
    // connection is then not open. The first connection of the process on a file checks its
    // integrity (before it is used, or in the program on a worker thread while it reads; every
    // write waits for the finding); a damaged file is reported once and from then on only read.
    // On the server the returned Qt connection is never open: use connection().
    QSqlDatabase database();
    bool isConnected() const;
    QString databaseFile() const { return m_file; } // empty on the server
    const store::Location& location() const { return m_location; }
    store::Backend backend() const { return m_location.backend; }

    // Opens the connection (creating the file and any missing table) and reports a failure with
    // `fileLabel` as %File. Done when the connection is usable.
    Outcome connect(const QString& fileLabel);
    // True when the file could only be opened for reading (writes are refused with Poruka32):
    // the file or its folder cannot be written, or the file is damaged.
    bool isReadOnly() const { return m_readOnly; }
    // True when the check at open found the file damaged (this context's or an earlier one's
    // in this process); such a file is only read. Waits for a check that still runs on a worker
    // thread (see store::setCheckInBackground): use it off the GUI thread.
    bool isDamaged();
    // While held, a check on a worker thread that ends and finds the file damaged is not told of
    // at once: a box that opens by itself would take the keys of a user typing in the window (his
    // next Return closes it unread). The file is only read from then on all the same; the notice
    // waits for tellKnownDamage(), which a window calls when the user acts. Holds nest.
    void holdDamageNotice(bool hold) { m_noticeHolds += hold ? 1 : -1; }
    // Tells of the file's damage now when the check has found it and nobody has told it yet in
    // this run; never waits for a check that still runs.
    void tellKnownDamage();

    // Lock wait for the following operations, in milliseconds.
    void setLockWait(int ms);
    int lockWait() const { return m_lockWait; }

    // The store's error of the last failed operation of this context.
    const store::StoreError& lastError() const { return m_lastError; }
    void setLastError(const store::StoreError& e) { m_lastError = e; }

    // True while a transaction of this context is open.
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Changes whenever the stored data may have changed: a commit by another connection or a
    // write by this context. List windows are valid only while it is unchanged.
    quint64 dataStamp();
    // What can be known without asking the store: this context's writes and every commit made
    // in this process. Read-ahead is valid while it is unchanged, and the store is asked
    // (dataStamp()) for other processes' commits at most every few milliseconds.
    struct ReadStamp
    {
        quint64 generation = 0;
        quint64 commits = 0;
        bool operator==(const ReadStamp&) const = default;
    };
    ReadStamp readStamp() const;
    // The local time of the open write transaction, read when first asked, so that the log
    // records of one transaction carry one moment and the clock and time zone are read once
    // per transaction, not per record; outside a transaction the time now.
    QDateTime transactionTime();

    // Marks this context's own write (called by the table managers).
    void touch() { ++m_generation; }

    // Whether stores through this context's table managers write their activity-log record (on
    // by default). Only generated bulk data (benchmarks) is stored with it off; the program and
    // its tools never turn it off.
    void setActivityLogged(bool on) { m_activityLogged = on; }
    bool activityLogged() const { return m_activityLogged; }

    // On the server: the SCRAM verifier of the password that the next store of an employee
    // through this context gives the employee's role (server_passwords.h); taken by that store.
    void setPendingRolePassword(const QByteArray& verifier) { m_pendingRolePassword = verifier; }
    QByteArray takePendingRolePassword() { return std::exchange(m_pendingRolePassword, QByteArray()); }

    // The store connection the table managers run their statements on (nullptr until connected).
    store::Connection* connection() const { return m_connection.get(); }
    // The native SQLite connection of the embedded store (nullptr until connected, and on the
    // server); used on this context's thread only.
    sqlite3* handle() const { return m_handle; }

private:
    friend class Transaction;
    Outcome openConnection(const QString& fileLabel);
    Outcome openServer(const QString& fileLabel);
    bool openDriver(bool unchanging);
    bool readSchema(QSet<QString>& present);
    Outcome prepareFile(const QString& fileLabel, const QSet<QString>& present);
    void dropConnection();
    bool putConnectionAside();
    bool takeConnectionAside();
    void countLive();
    bool execute(const QString& sql);
    bool fileIsCurrent(const QSet<QString>& present);
    void followCheck();
    void settleCheck(bool tell = true);
    bool awaitSoundFile();
    void becomeDamaged(bool tell = true);
    void tellDamage();

    MessageService& m_service;
    Messages m_messages;
    store::Location m_location;
    QString m_file;
    QString m_connectionName;
    int m_lockWait = lockwait::Default;
    bool m_connected = false;
    bool m_readOnly = false;
    bool m_damaged = false;
    int m_noticeHolds = 0; // see holdDamageNotice()
    sqlite3* m_handle = nullptr;
    std::unique_ptr<store::Connection> m_connection;
    qint64 m_lastDataVersion = -1;
    quint64 m_lastProcessCommits = 0;
    quint64 m_generation = 0;
    int m_transactionDepth = 0;
    bool m_transactionFailed = false;
    bool m_activityLogged = true;
    QByteArray m_pendingRolePassword;
    QDateTime m_transactionTime; // of the open write transaction, once read
    bool m_liveCounted = false; // counted among the file's open connections (idle_connections.h)
    store::StoreError m_lastError;
    std::unique_ptr<QObject> m_checkWatch; // hears the end of a check that runs on a worker thread
    std::array<std::unique_ptr<TableManager>, TableCount> m_tables;
};

// Sets a context's lock wait for a scope (an operation that waits longer) and restores it.
class LockWaitScope
{
public:
    LockWaitScope(DataContext& context, int ms) : m_context(context), m_previous(context.lockWait())
    {
        context.setLockWait(ms);
    }
    ~LockWaitScope() { m_context.setLockWait(m_previous); }
    LockWaitScope(const LockWaitScope&) = delete;
    LockWaitScope& operator=(const LockWaitScope&) = delete;

private:
    DataContext& m_context;
    int m_previous;
};

// Rolls back unless committed. Nested guards join the outer transaction; a joined guard that is
// not committed makes the outer commit fail (the whole transaction is rolled back).
// The outer guard begins with BEGIN IMMEDIATE: it waits the context's lock wait for the write
// lock, and on failure begun() is false and context.lastError() tells why.
class Transaction
{
public:
    explicit Transaction(DataContext& context);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begun() const { return m_begun; } // false when the write lock could not be had
    bool commit();
    void rollback();

    // Reports why the transaction could not begin or commit (context.lastError()) about the
    // table `fileLabel`: Poruka24 when the lock was held past the wait, Poruka32 when the file
    // can only be read, Poruka2 when access is denied, `otherwise` for any other failure.
    // Returns Outcome::Refused.
    Outcome report(const QString& fileLabel, int otherwise = 24);

private:
    DataContext& m_context;
    bool m_begun = false;
    bool m_outer = false;
    bool m_done = false;
};

} // namespace kalvion

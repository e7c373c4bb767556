// A data context: one window's (or document's) own connection to the store, with its own table
// managers, record buffers and procedure-name stack. Contexts share only the stored data.
// A context is used on the thread that created it.
#pragma once

#include "messages.h"
#include "table_manager.h"
#include "types.h"

#include <QSqlDatabase>
#include <QString>
#include <array>
#include <memory>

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
    // `databaseFile` defaults to kalvion.db in the working directory.
    explicit DataContext(MessageService& service, const QString& databaseFile = defaultDatabaseFile());
    ~DataContext();
    DataContext(const DataContext&) = delete;
    DataContext& operator=(const DataContext&) = delete;

    static QString defaultDatabaseFile();

    TableManager& table(TableId id);
    Messages& messages() { return m_messages; }

    // The connection, opened on first use. Failures to open are reported with Poruka26.
    QSqlDatabase database();
    bool isConnected() const;
    QString databaseFile() const { return m_file; }

    // Lock wait for the following operations, in milliseconds.
    void setLockWait(int ms);
    int lockWait() const { return m_lockWait; }

private:
    MessageService& m_service;
    Messages m_messages;
    QString m_file;
    QString m_connectionName;
    int m_lockWait = lockwait::Default;
    std::array<std::unique_ptr<TableManager>, TableCount> m_tables;
};

// Rolls back unless committed. Nested guards join the outer transaction.
class Transaction
{
public:
    explicit Transaction(DataContext& context);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool begun() const { return m_begun; } // false when the write lock could not be had
    bool commit();

private:
    DataContext& m_context;
    bool m_begun = false;
    bool m_outer = false;
    bool m_done = false;
};

} // namespace kalvion

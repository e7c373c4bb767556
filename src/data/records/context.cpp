#include "context.h"

#include "../files/private_files.h"
#include "../store/collation.h"
#include "../store/guard.h"
#include "../store/idle_connections.h"
#include "../store/log_upgrade.h"
#include "../store/schema.h"
#include "../store/sqlite_connection.h"
#include "../values/dates.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>
#include <sqlite3.h>

namespace kalvion {

namespace {

std::atomic<quint64> connectionCounter{0};
// Commits made by any context of this process.
std::atomic<quint64> processCommits{0};

sqlite3* nativeHandle(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

QString pragmaText(sqlite3* db, const char* pragma)
{
    sqlite3_stmt* stmt = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return value;
}

// The tables with a table, index or trigger that the file lacks; `present` holds the names it has.
QList<const TableDef*> missingTables(const QSet<QString>& present)
{
    QList<const TableDef*> missing;
    for (const TableDef* t : allTables()) {
        const QStringList names = store::fileObjectNames(*t);
        for (const QString& n : names) {
            if (!present.contains(n.toUpper())) {
                missing.append(t);
                break;
            }
        }
    }
    return missing;
}

} // namespace

DataContext::DataContext(MessageService& service, const store::Location& location)
    : m_service(service), m_messages(service), m_location(location), m_file(location.file),
      m_connectionName(QStringLiteral("kalvion-%1").arg(++connectionCounter))
{
}

DataContext::~DataContext()
{
    // Table managers hold prepared statements of the connection: release them first.
    for (auto& t : m_tables)
        t.reset();
    if (!putConnectionAside())
        dropConnection();
}

// A sound file's connection, written through and checked, is kept for the next context on the
// file (see store/idle_connections.h). False when it may not be kept.
bool DataContext::putConnectionAside()
{
    if (!m_connected || !m_connection || m_location.backend != store::Backend::Sqlite ||
        m_transactionDepth > 0 || m_readOnly || m_damaged ||
        store::knownState(m_file) != store::FileState::Sound)
        return false;
    if (m_liveCounted) {
        m_liveCounted = false;
        store::connectionClosed(m_file);
    }
    store::IdleConnection idle{m_file, false, false, m_connectionName, std::move(m_connection), m_handle};
    if (!store::putAside(idle)) {
        m_connection = std::move(idle.connection);
        return false;
    }
    m_handle = nullptr;
    m_connected = false;
    return true;
}

// Takes over a connection another context kept for this file; false when there is none.
bool DataContext::takeConnectionAside()
{
    std::optional<store::IdleConnection> idle = store::takeAside(m_file, false, false);
    if (!idle)
        return false;
    m_connectionName = idle->qtName;
    m_connection = std::move(idle->connection);
    m_handle = idle->handle;
    m_connection->setLastError({});
    m_connection->setLockWait(m_lockWait);
    m_connected = true;
    countLive();
    return true;
}

void DataContext::countLive()
{
    if (m_liveCounted || m_location.backend != store::Backend::Sqlite)
        return;
    m_liveCounted = true;
    store::connectionOpened(m_file);
}

TableManager& DataContext::table(TableId id)
{
    auto& slot = m_tables[std::size_t(id)];
    if (!slot)
        slot = std::make_unique<TableManager>(*this, id);
    return *slot;
}

QSqlDatabase DataContext::database()
{
    if (!m_connected)
        connect(QFileInfo(m_file).fileName());
    if (!m_connected || m_location.backend != store::Backend::Sqlite)
        return QSqlDatabase();
    return QSqlDatabase::database(m_connectionName, false);
}

bool DataContext::isConnected() const
{
    return m_connected;
}

Outcome DataContext::connect(const QString& fileLabel)
{
    if (m_connected)
        return Outcome::Done;
    return openConnection(fileLabel);
}

void DataContext::setLockWait(int ms)
{
    m_lockWait = ms < 0 ? 0 : ms;
    if (m_connection)
        m_connection->setLockWait(m_lockWait);
}

void DataContext::dropConnection()
{
    if (m_liveCounted) {
        m_liveCounted = false;
        store::connectionClosed(m_file);
    }
    m_connection.reset();
    m_handle = nullptr;
    m_connected = false;
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

Outcome DataContext::openConnection(const QString& fileLabel)
{
    if (m_location.backend == store::Backend::Postgres)
        return openServer(fileLabel);
    const QFileInfo info(m_file);
    const bool existed = info.exists();
    if (existed && info.isDir()) {
        m_lastError = store::ownError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
        m_messages.raise(26, m_lastError.args(fileLabel));
        return Outcome::Fatal;
    }
    if (existed && !info.isReadable()) {
        // Reported and left alone: the store never gets the chance to touch it.
        m_lastError = store::ownError(SQLITE_PERM, QStringLiteral("access permission denied"));
        m_messages.raise(2, m_lastError.args(fileLabel));
        return Outcome::Refused;
    }
    const store::FileState known = store::knownState(m_file);
    m_damaged = known == store::FileState::Damaged;
    // A file that cannot be written, or whose folder cannot take the journal files, is read.
    m_readOnly = existed && (m_damaged || !store::writable(m_file));
    if (existed && known == store::FileState::Sound && !m_readOnly && takeConnectionAside())
        return Outcome::Done;
    // A new file is private from the start; the journal files SQLite keeps next to it take its
    // permissions, as they take those of an existing file.
    const bool created = !existed && ensurePrivateFile(m_file);
    const auto fail = [&](Outcome o) {
        dropConnection();
        if (created && QFileInfo(m_file).size() == 0)
            QFile::remove(m_file);
        return o;
    };

    // A file that is only read, with no log or journal of a program that writes it: read as it
    // stands, without locks and without the journal files a reading connection would otherwise
    // leave in the folder (they would keep the file's owner from writing it). With a log, its
    // writer is at work and the file is read through the writer's shared memory.
    const bool unchanging = m_readOnly && !store::hasJournal(m_file);
    QSet<QString> present;
    const bool opened = openDriver(unchanging) && readSchema(present);
    if (!opened) {
        if (m_lastError.denied()) {
            m_messages.raise(2, m_lastError.args(fileLabel));
            return fail(Outcome::Refused);
        }
        if (m_lastError.busy()) {
            m_messages.raise(24, m_lastError.args(fileLabel));
            return fail(Outcome::Refused);
        }
        m_messages.raise(existed ? 26 : 12, m_lastError.args(fileLabel));
        return fail(Outcome::Fatal);
    }

    if (existed && known == store::FileState::Unchecked) {
        // The check may run beside the reads only when opening writes nothing to the file: a
        // file that must first be prepared or upgraded is checked before.
        const bool beside = store::checkInBackground() && fileIsCurrent(present);
        if (!beside || !store::startCheck(m_file, unchanging)) {
            const store::IntegrityResult check = store::checkIntegrity(m_handle);
            if (!check.checked) {
                m_lastError = check.error;
                m_messages.raise(m_lastError.busy() ? 24 : 26, m_lastError.args(fileLabel));
                return fail(m_lastError.busy() ? Outcome::Refused : Outcome::Fatal);
            }
            store::remember(m_file, check.sound ? store::FileState::Sound : store::FileState::Damaged,
                            check.problem);
            if (!check.sound) {
                tellDamage();
                // Opened again, now for reading only.
                dropConnection();
                return openConnection(fileLabel);
            }
        }
    }
    // A file made now is sound: its preparation does not wait for a check.
    if (!existed)
        store::remember(m_file, store::FileState::Sound);
    const bool readOnly = m_readOnly;
    const Outcome prepared = prepareFile(fileLabel, present);
    if (prepared != Outcome::Done) {
        if (!readOnly && store::knownState(m_file) == store::FileState::Damaged) {
            // A write of the preparation waited for the check, which found the file damaged.
            dropConnection();
            return openConnection(fileLabel);
        }
        return fail(prepared);
    }
    m_connected = true;
    countLive();
    if (m_damaged)
        tellDamage();
    else if (existed)
        followCheck();
    return Outcome::Done;
}

// True when opening writes nothing to the file: it is read only, or it is as this version leaves
// it (write-ahead logging, this schema version, every table, key and trigger there).
bool DataContext::fileIsCurrent(const QSet<QString>& present)
{
    if (m_readOnly)
        return true;
    return pragmaText(m_handle, "PRAGMA journal_mode").compare(QLatin1String("wal"), Qt::CaseInsensitive) ==
               0 &&
           pragmaText(m_handle, "PRAGMA user_version").toInt() == store::SchemaVersion &&
           missingTables(present).isEmpty();
}

// Opens the driver's connection on the file (for reading only when the context is read-only;
// `unchanging`: without locks or journal files, as SQLite reads a file on a read-only medium).
bool DataContext::openDriver(bool unchanging)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    QStringList options{QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_lockWait)};
    if (m_readOnly)
        options << QStringLiteral("QSQLITE_OPEN_READONLY");
    if (unchanging) {
        options << QStringLiteral("QSQLITE_OPEN_URI");
        db.setDatabaseName(QUrl::fromLocalFile(m_file).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=ro&immutable=1"));
    } else {
        db.setDatabaseName(m_file);
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        m_lastError = store::fromQt(db.lastError());
        return false;
    }
    m_handle = nativeHandle(db);
    if (!m_handle) {
        m_lastError =
            store::ownError(SQLITE_MISUSE, QStringLiteral("the SQLite driver gives no native handle"));
        m_lastError.fromDriver = true;
        return false;
    }
    m_connection = std::make_unique<store::SqliteConnection>(m_handle);
    sqlite3_extended_result_codes(m_handle, 1);
    sqlite3_busy_timeout(m_handle, m_lockWait);
    if (!store::registerCollation(m_handle)) {
        m_lastError = store::fromHandle(m_handle);
        return false;
    }
    return true;
}

// The names of the file's tables, indexes and triggers: the first read, which fails before
// anything else happens when the file is not a database.
bool DataContext::readSchema(QSet<QString>& present)
{
    present.clear();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'index', 'trigger')"))) {
        m_lastError = store::fromQt(q.lastError());
        return false;
    }
    while (q.next())
        present.insert(q.value(0).toString().toUpper());
    return true;
}

bool DataContext::execute(const QString& sql)
{
    if (!awaitSoundFile())
        return false;
    if (m_connection->execute(sql))
        return true;
    m_lastError = m_connection->lastError();
    return false;
}

// Switches the file to write-ahead logging, brings an activity log of an older shape to the
// current one and creates whatever table, index or trigger is missing, all in one transaction.
// `present` holds the names the file has. A lock that another program holds past the wait
// refuses the open (Poruka24); the next use of the context tries again.
Outcome DataContext::prepareFile(const QString& fileLabel, const QSet<QString>& present)
{
    if (!m_readOnly) {
        // Write-ahead logging: readers never wait for a writer and a writer never waits for
        // readers, which suits several windows and several copies of the program on one folder.
        // It needs the file on a local disk (see docs/schema.md).
        const QString mode = pragmaText(m_handle, "PRAGMA journal_mode");
        if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0 &&
            !execute(QStringLiteral("PRAGMA journal_mode=WAL"))) {
            m_messages.raise(m_lastError.busy() ? 24 : 26, m_lastError.args(fileLabel));
            return m_lastError.busy() ? Outcome::Refused : Outcome::Fatal;
        }
    }

    // A file of an earlier schema version is brought up to this one once; its version is written
    // with the upgrade.
    const bool behind = pragmaText(m_handle, "PRAGMA user_version").toInt() < store::SchemaVersion;
    bool upgradeLog = false;
    if (!m_readOnly && !store::logUpgradeNeeded(*m_connection, present, behind, upgradeLog)) {
        m_lastError = m_connection->lastError();
        m_messages.raise(m_lastError.busy() ? 24 : 26, m_lastError.args(fileLabel));
        return m_lastError.busy() ? Outcome::Refused : Outcome::Fatal;
    }
    const QList<const TableDef*> missing = missingTables(present);
    if (missing.isEmpty() && !upgradeLog && (!behind || m_readOnly))
        return Outcome::Done;

    const QString firstLabel = missing.isEmpty() ? tableDef(TableId::GGLog).label : missing.first()->label;
    if (m_readOnly) {
        m_lastError =
            store::ownError(SQLITE_READONLY, QStringLiteral("attempt to write a readonly database"));
        m_messages.raise(12, m_lastError.args(firstLabel));
        return Outcome::Fatal;
    }
    if (!execute(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_messages.raise(m_lastError.busy() ? 24 : 12, m_lastError.args(firstLabel));
        return m_lastError.busy() ? Outcome::Refused : Outcome::Fatal;
    }
    if (upgradeLog && !store::upgradeLog(*m_connection)) {
        m_lastError = m_connection->lastError();
        const store::StoreError failure = m_lastError;
        execute(QStringLiteral("ROLLBACK"));
        m_lastError = failure;
        m_messages.raise(12, m_lastError.args(firstLabel));
        return Outcome::Fatal;
    }
    for (const TableDef* t : missing) {
        for (const QString& sql : store::createSql(*t)) {
            if (!execute(sql)) {
                const store::StoreError failure = m_lastError;
                execute(QStringLiteral("ROLLBACK"));
                m_lastError = failure;
                m_messages.raise(12, m_lastError.args(t->label));
                return Outcome::Fatal;
            }
        }
    }
    if (!execute(QStringLiteral("PRAGMA user_version = %1").arg(store::SchemaVersion)) ||
        !execute(QStringLiteral("COMMIT"))) {
        const store::StoreError failure = m_lastError;
        execute(QStringLiteral("ROLLBACK"));
        m_lastError = failure;
        m_messages.raise(12, m_lastError.args(firstLabel));
        return Outcome::Fatal;
    }
    return Outcome::Done;
}

quint64 DataContext::dataStamp()
{
    if (!m_connected || !m_connection)
        return m_generation;
    // Commits of this process count at once; the server tells of other programs' commits a few
    // milliseconds after them.
    const quint64 commits = processCommits.load(std::memory_order_acquire);
    const qint64 version = m_connection->dataVersion();
    if (version < 0 || version != m_lastDataVersion || commits != m_lastProcessCommits) {
        m_lastDataVersion = version;
        m_lastProcessCommits = commits;
        ++m_generation;
    }
    return m_generation;
}

QDateTime DataContext::transactionTime()
{
    if (m_transactionDepth == 0)
        return dates::localNow();
    if (!m_transactionTime.isValid())
        m_transactionTime = dates::localNow();
    return m_transactionTime;
}

DataContext::ReadStamp DataContext::readStamp() const
{
    return {m_generation, processCommits.load(std::memory_order_acquire)};
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(DataContext& context) : m_context(context)
{
    if (context.m_transactionDepth > 0) {
        ++context.m_transactionDepth;
        m_begun = true;
        return;
    }
    if (!context.m_connected) {
        context.m_lastError = store::ownError(SQLITE_MISUSE, QStringLiteral("the store is not open"));
        return;
    }
    if (!context.awaitSoundFile())
        return;
    if (context.m_readOnly) {
        // Nothing is tried on a file that can only be read (or is damaged): Poruka32.
        context.m_lastError =
            store::ownError(SQLITE_READONLY, QStringLiteral("attempt to write a readonly database"));
        return;
    }
    if (!context.m_connection->beginWrite()) {
        context.m_lastError = context.m_connection->lastError();
        return;
    }
    context.m_transactionDepth = 1;
    context.m_transactionFailed = false;
    context.m_transactionTime = QDateTime();
    context.touch();
    m_begun = true;
    m_outer = true;
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (!m_begun || m_done)
        return false;
    m_done = true;
    DataContext& c = m_context;
    if (!m_outer) {
        if (c.m_transactionDepth > 0)
            --c.m_transactionDepth;
        return true;
    }
    c.m_transactionDepth = 0;
    c.touch();
    if (c.m_transactionFailed) {
        c.m_connection->rollback();
        c.m_lastError = store::ownError(SQLITE_ABORT, QStringLiteral("a part of the transaction failed"));
        return false;
    }
    if (!c.m_connection->commit()) {
        c.m_lastError = c.m_connection->lastError();
        c.m_connection->rollback();
        return false;
    }
    processCommits.fetch_add(1, std::memory_order_release);
    return true;
}

Outcome Transaction::report(const QString& fileLabel, int otherwise)
{
    const store::StoreError& e = m_context.lastError();
    m_context.messages().raise(store::writeFailureMessage(e, otherwise), e.args(fileLabel));
    return Outcome::Refused;
}

void Transaction::rollback()
{
    if (!m_begun || m_done)
        return;
    m_done = true;
    DataContext& c = m_context;
    if (!m_outer) {
        if (c.m_transactionDepth > 0)
            --c.m_transactionDepth;
        c.m_transactionFailed = true;
        return;
    }
    c.m_transactionDepth = 0;
    c.touch();
    c.m_connection->rollback();
}

} // namespace kalvion

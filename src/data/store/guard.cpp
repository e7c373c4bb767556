#include "guard.h"

#include "../values/plural.h"
#include "collation.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QUrl>
#include <QWaitCondition>

#include <atomic>
#include <sqlite3.h>

namespace kalvion::store {

namespace {

struct Known
{
    FileState state = FileState::Unchecked;
    QString problem;             // SQLite's finding on a damaged file
    StoreError error;            // why the last check could not run
    bool told = false;           // the user has been told of the damage
    sqlite3* checking = nullptr; // the connection of the check that runs
};

QMutex statesLock;
QWaitCondition stateChanged; // a check has ended
int runningChecks = 0;       // workers that have not returned yet (under statesLock)
std::atomic<bool> inBackground{false};
std::atomic<CheckWaitIndicator> waitIndicator{nullptr};

QHash<QString, Known>& states()
{
    static QHash<QString, Known> s;
    return s;
}

qint64 pageCount(sqlite3* db, StoreError* error)
{
    sqlite3_stmt* s = nullptr;
    qint64 n = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    else
        *error = fromHandle(db);
    // Finalizing comes after fromHandle() has read the error; a statement that was never prepared
    // is null, which SQLite accepts here.
    sqlite3_finalize(s);
    return n;
}

} // namespace

bool writable(const QString& file)
{
    const QFileInfo info(file);
    return info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
}

bool hasJournal(const QString& file)
{
    return QFileInfo::exists(file + QStringLiteral("-wal")) ||
           QFileInfo::exists(file + QStringLiteral("-journal"));
}

QString shortFinding(const QString& finding)
{
    constexpr qsizetype Shown = 3;
    QStringList lines;
    for (const QString& line : finding.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("*** ")))
            lines.append(line.trimmed());
    if (lines.isEmpty())
        return finding.trimmed();
    const qsizetype all = lines.size();
    if (all <= Shown)
        return lines.join(QStringLiteral("; "));
    return QStringLiteral("%1; … (ukupno %2 %3)")
        .arg(lines.first(Shown).join(QStringLiteral("; ")))
        .arg(all)
        .arg(plural::form(all, QStringLiteral("nalaz"), QStringLiteral("nalaza"), QStringLiteral("nalaza")));
}

IntegrityResult checkIntegrity(sqlite3* db)
{
    IntegrityResult r;
    const qint64 pages = pageCount(db, &r.error);
    if (pages < 0) {
        r.checked = r.error.notDatabase(); // a header SQLite cannot read is a damaged file
        r.problem = r.error.text;
        return r;
    }
    const char* pragma = pages <= FullCheckPages ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)";
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, pragma, -1, &s, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        r.checked = true;
        const QString finding = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        r.sound = finding == QLatin1String("ok");
        if (!r.sound)
            r.problem = shortFinding(finding);
    } else {
        r.error = fromHandle(db);
        if (r.error.code == 0)
            r.error = ownError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        // The check stopped on a page it could not read: that is its finding.
        r.checked = r.error.notDatabase();
        r.problem = r.error.text;
    }
    sqlite3_finalize(s);
    return r;
}

FileState knownState(const QString& file)
{
    QMutexLocker lock(&statesLock);
    return states().value(file).state;
}

void remember(const QString& file, FileState state, const QString& problem)
{
    QMutexLocker lock(&statesLock);
    Known& k = states()[file];
    k.state = state;
    k.problem = state == FileState::Damaged ? problem : QString();
    if (state != FileState::Damaged)
        k.told = false;
    stateChanged.wakeAll();
}

QString damageFinding(const QString& file)
{
    QMutexLocker lock(&statesLock);
    return states().value(file).problem;
}

bool claimDamageNotice(const QString& file)
{
    QMutexLocker lock(&statesLock);
    Known& k = states()[file];
    if (k.state != FileState::Damaged || k.told)
        return false;
    k.told = true;
    return true;
}

void setCheckInBackground(bool on)
{
    inBackground = on;
}

bool checkInBackground()
{
    return inBackground;
}

namespace {

// The worker's part: its own reading connection, the check, the finding kept for the process.
void runCheck(const QString& file, bool unchanging)
{
    sqlite3* db = nullptr;
    IntegrityResult result;
    const QByteArray name = unchanging ? (QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) +
                                          QStringLiteral("?mode=ro&immutable=1"))
                                             .toUtf8()
                                       : file.toUtf8();
    const int flags = SQLITE_OPEN_READONLY | (unchanging ? SQLITE_OPEN_URI : 0);
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        result.error =
            db ? fromHandle(db) : ownError(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"));
    } else {
        sqlite3_extended_result_codes(db, 1);
        // A reader of a file in write-ahead logging waits for nobody; a file another program
        // writes in a rollback journal is waited for as long as the longest store waits.
        sqlite3_busy_timeout(db, 60000);
        // The keys are compared in the collation they were built with.
        if (!registerCollation(db)) {
            result.error = fromHandle(db);
        } else {
            {
                QMutexLocker lock(&statesLock);
                states()[file].checking = db;
            }
            result = checkIntegrity(db);
            QMutexLocker lock(&statesLock);
            states()[file].checking = nullptr;
        }
    }
    sqlite3_close(db);
    {
        QMutexLocker lock(&statesLock);
        Known& k = states()[file];
        if (result.checked) {
            k.state = result.sound ? FileState::Sound : FileState::Damaged;
            k.problem = result.sound ? QString() : result.problem;
            k.error = {};
        } else {
            k.state = FileState::Unchecked;
            k.error = result.error;
        }
        stateChanged.wakeAll();
    }
    emit checkEvents().checked(file);
    QMutexLocker lock(&statesLock);
    --runningChecks;
    stateChanged.wakeAll();
}

} // namespace

bool startCheck(const QString& file, bool unchanging)
{
    {
        QMutexLocker lock(&statesLock);
        Known& k = states()[file];
        if (k.state != FileState::Unchecked)
            return false;
        k.state = FileState::Checking;
        k.error = {};
        ++runningChecks;
    }
    checkEvents(); // made on the caller's thread, before any worker emits through it
    // A thread of its own for each check (a pooled thread would keep the credentials of the
    // thread that first started it), let go of by the main thread's event loop when it ends.
    QThread* worker = QThread::create([file, unchanging] { runCheck(file, unchanging); });
    worker->setObjectName(QStringLiteral("kalvion-check"));
    if (QCoreApplication* app = QCoreApplication::instance()) {
        worker->moveToThread(app->thread());
        QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    }
    worker->start(QThread::LowPriority);
    return true;
}

FileState awaitCheck(const QString& file, int ms)
{
    QDeadlineTimer deadline(ms < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(ms));
    QMutexLocker lock(&statesLock);
    while (states().value(file).state == FileState::Checking)
        if (!stateChanged.wait(&statesLock, deadline))
            break;
    return states().value(file).state;
}

StoreError checkError(const QString& file)
{
    QMutexLocker lock(&statesLock);
    return states().value(file).error;
}

void stopChecks()
{
    QMutexLocker lock(&statesLock);
    for (const Known& k : std::as_const(states()))
        if (k.checking)
            sqlite3_interrupt(k.checking);
    // An interrupted check returns within moments; the run does not end under it.
    QDeadlineTimer deadline(5000);
    while (runningChecks > 0)
        if (!stateChanged.wait(&statesLock, deadline))
            break;
}

CheckEvents& checkEvents()
{
    // Lives to the process's end (a worker may emit late), on the main thread where there is one.
    static CheckEvents* events = [] {
        auto* e = new CheckEvents;
        if (QCoreApplication* app = QCoreApplication::instance())
            e->moveToThread(app->thread());
        return e;
    }();
    return *events;
}

void setCheckWaitIndicator(CheckWaitIndicator indicator)
{
    waitIndicator = indicator;
}

CheckWaitIndicator checkWaitIndicator()
{
    return waitIndicator;
}

} // namespace kalvion::store

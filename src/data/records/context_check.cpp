// Following the file's check at open when it runs on a worker thread (the program's way, see
// store::setCheckInBackground): every write of a context waits for the finding, a damaged file
// is told of once and only read from then on, by every context of the process.
#include "context.h"

#include "../store/guard.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <sqlite3.h>

namespace kalvion {

namespace {

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

// While the file's check runs on a worker thread, this context hears of its end on its own
// thread (when that thread runs an event loop) and follows the finding.
void DataContext::followCheck()
{
    if (store::knownState(m_file) == store::FileState::Sound)
        return;
    if (!m_checkWatch) {
        m_checkWatch = std::make_unique<QObject>();
        QObject::connect(&store::checkEvents(), &store::CheckEvents::checked, m_checkWatch.get(),
                         [this](const QString& file) {
                             if (file == m_file)
                                 settleCheck(m_noticeHolds <= 0);
                         });
    }
    settleCheck(); // the check may have ended before the watch was set
}

// Follows what the check found: a damaged file is only read from now on (`tell`: and the user
// is told of it now).
void DataContext::settleCheck(bool tell)
{
    if (m_connected && !m_damaged && store::knownState(m_file) == store::FileState::Damaged)
        becomeDamaged(tell);
}

void DataContext::tellKnownDamage()
{
    if (m_location.backend != store::Backend::Sqlite)
        return;
    settleCheck(false);
    if (m_damaged)
        tellDamage();
}

// Before a write: true when the file's check has passed. A check still running is waited for,
// on the GUI thread with the busy indicator shown and as long as the store would wait for a
// lock another program holds (lockWait(), 10 s by default: a check of a few hundred megabytes
// not in the OS cache takes a few seconds), then the write is refused as if the lock was held
// (Poruka24); elsewhere until it ends. A check that could not run is started again. A file found
// damaged is only read from now on and the write is refused (Poruka32).
bool DataContext::awaitSoundFile()
{
    if (m_location.backend != store::Backend::Sqlite)
        return true;
    if (m_readOnly) {
        // A file that is only read refuses the write itself; a damaged one is told of first,
        // also when it was found while its notice was held.
        if (m_damaged)
            tellDamage();
        return true;
    }
    store::FileState state = store::knownState(m_file);
    if (state == store::FileState::Sound)
        return true;
    if (state == store::FileState::Unchecked && store::checkInBackground())
        store::startCheck(m_file, false);
    if (store::knownState(m_file) == store::FileState::Checking) {
        const bool window = onMainThread();
        const store::CheckWaitIndicator indicator = window ? store::checkWaitIndicator() : nullptr;
        if (indicator)
            indicator(true);
        store::awaitCheck(m_file, window ? m_lockWait : -1);
        if (indicator)
            indicator(false);
    }
    state = store::knownState(m_file);
    switch (state) {
    case store::FileState::Sound:
        return true;
    case store::FileState::Damaged:
        becomeDamaged();
        m_lastError =
            store::ownError(SQLITE_READONLY, QStringLiteral("attempt to write a readonly database"));
        return false;
    case store::FileState::Checking:
        m_lastError = store::ownError(
            SQLITE_BUSY,
            QStringLiteral("provjera ispravnosti datoteke još traje; pokušajte ponovo za koji trenutak"));
        return false;
    case store::FileState::Unchecked:
        break;
    }
    m_lastError = store::checkError(m_file);
    if (m_lastError.code == 0)
        m_lastError =
            store::ownError(SQLITE_BUSY, QStringLiteral("provjera ispravnosti datoteke nije završila"));
    return false;
}

// The file was found damaged after this context opened it: only read from now on, and this
// connection neither writes nor moves its log into the file when it closes.
void DataContext::becomeDamaged(bool tell)
{
    m_damaged = true;
    m_readOnly = true;
    if (m_handle) {
        sqlite3_db_config(m_handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(m_handle, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
    }
    if (tell)
        tellDamage();
}

// The damaged-file notice, once in the run. A check on a worker thread is told of by the windows
// (a job's or a document's thread leaves it to them).
void DataContext::tellDamage()
{
    if (store::checkInBackground() && !onMainThread())
        return;
    if (!store::claimDamageNotice(m_file))
        return;
    m_messages.notice(
        QStringLiteral("Datoteka %1 je oštećena.|Nalaz provjere: %2|Podaci se mogu samo čitati; "
                       "program u tu datoteku ništa ne upisuje.|Zatvorite program, vratite zadnju "
                       "ispravnu kopiju datoteke (upute za rad, „Oštećena datoteka“) i pokrenite ga "
                       "ponovo.")
            .arg(QDir::toNativeSeparators(m_file), store::damageFinding(m_file)));
}

bool DataContext::isDamaged()
{
    if (m_connected && !m_damaged && m_location.backend == store::Backend::Sqlite &&
        store::knownState(m_file) == store::FileState::Checking)
        store::awaitCheck(m_file, -1);
    settleCheck();
    return m_damaged;
}

} // namespace kalvion

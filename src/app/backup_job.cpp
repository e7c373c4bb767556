/*
 * Runs a folder backup on a worker thread and reports the outcome through the caller's message
 * service. The worker fills a shared result; once its thread finishes, a handler in the job's own
 * thread reads it, shows a notice where one is due and emits finished. The daily copy is the same
 * job, quiet on success.
 */
#include "backup_job.h"

#include "data/backup/backup.h"
#include "data/messages/messages.h"
#include "data/records/context.h"

#include <QDir>
#include <QPointer>
#include <QThread>
#include <memory>

namespace kalvion::app {

namespace {

// The worker's data layer reports into the result instead of into boxes off the GUI thread.
class CollectedMessages final : public MessageService
{
public:
    Answer show(const ShownMessage& message) override
    {
        texts.append(message.text);
        // Nobody can be asked on the worker, so a question counts as declined.
        return message.category == MessageCategory::Question ? Answer::No : Answer::Ok;
    }
    QStringList texts;
};

} // namespace

BackupJob::BackupJob(MessageService& service, const store::Location& location, bool quietWhenDone,
                     QObject* parent)
    : QObject(parent), m_service(service), m_location(location), m_quiet(quietWhenDone)
{
}

bool BackupJob::start()
{
    if (m_running)
        return false;
    m_running = true;
    auto result = std::make_shared<backup::BackupResult>();
    // A copy, so the worker never touches the job, which may be destroyed while it runs.
    const store::Location location = m_location;
    QThread* worker = QThread::create([location, result] {
        CollectedMessages collected;
        {
            // The context ends before the texts are read, so anything it reports while closing is
            // included.
            DataContext context(collected, location);
            *result = backup::takeFolderBackup(context);
        }
        // Problem "A" with texts "B" and "C" becomes "A|B|C".
        if (!result->ok && !collected.texts.isEmpty())
            result->problem += QLatin1Char('|') + collected.texts.join(QLatin1Char('|'));
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, result] {
        // Cleared before finished is emitted, so a slot on that signal can start another copy.
        m_running = false;
        Messages messages(m_service);
        // What the run removed or left alone, one line each, after the outcome.
        const QString notes =
            result->notes.isEmpty() ? QString() : QLatin1Char('|') + result->notes.join(QLatin1Char('|'));
        if (!result->ok)
            messages.notice(QStringLiteral("Sigurnosna kopija nije napravljena.|%1").arg(result->problem) +
                            notes);
        else if (!m_quiet)
            messages.notice(QStringLiteral("Sigurnosna kopija je spremljena i provjerena:|%1")
                                .arg(QDir::toNativeSeparators(result->file)) +
                            notes);
        emit finished(result->ok);
    });
    worker->start();
    return true;
}

void startDailyBackup(MessageService& service, const store::Location& location, QObject* parent)
{
    if (location.backend != store::Backend::Sqlite || !backup::dailyBackupDue(location.file))
        return;
    auto* job = new BackupJob(service, location, true, parent);
    // The signal comes after failure too, so the job is freed either way.
    QObject::connect(job, &BackupJob::finished, job, &QObject::deleteLater);
    job->start();
}

} // namespace kalvion::app

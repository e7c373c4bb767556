/*
 * Turns a document declaration into a page model. DocumentRunner::begin() captures the program
 * values and starts a worker thread, where RunExecution opens the tables, reads the pass through
 * PassReader and hands each record to the document. The outcome is left in Shared, and a queued
 * call delivers it on the runner's thread. Cancel and pause travel the other way through
 * RunControl and take effect at its checkpoints. run() does the same work directly on the calling
 * thread.
 */
#include "runner.h"

#include "pass_reader.h"
#include "program_values.h"

#include "data/activity/activity_log.h"
#include "data/program/log_categories.h"
#include "data/records/context.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

namespace kalvion {

// ---- RunControl ----------------------------------------------------------------------------

void RunControl::cancel()
{
    // The flag changes under the mutex so that it cannot slip in between the test in checkpoint()
    // and its wait, which would lose the wake-up.
    QMutexLocker lock(&m_mutex);
    m_cancelled = true;
    m_wake.wakeAll();
}

void RunControl::pause()
{
    QMutexLocker lock(&m_mutex);
    m_paused = true;
}

void RunControl::resume()
{
    QMutexLocker lock(&m_mutex);
    m_paused = false;
    m_wake.wakeAll();
}

bool RunControl::checkpoint()
{
    if (m_paused.load()) {
        QMutexLocker lock(&m_mutex);
        // The loop tests again after each wake-up, since a wait may return without cause.
        // Cancelling also ends a pause.
        while (m_paused.load() && !m_cancelled.load())
            m_wake.wait(&m_mutex);
    }
    return !m_cancelled.load();
}

void RunControl::setProgress(int percent)
{
    percent = std::clamp(percent, 0, 100);
    // The stored value starts at -1, so the first 0 counts as a change and is reported.
    if (m_progress.exchange(percent) != percent && onProgress)
        onProgress(percent);
}

// ---- One run -------------------------------------------------------------------------------

// Every document the runner produces leaves a log record: its caption and procedure, and the
// record it was printed for (the first hand-over value, when it is a number). A store that can
// only be read takes no record; the document is shown all the same.
void logPrinted(DataContext& context, const DocumentInfo& info, const QVariantHash& captured)
{
    bool numeric = false;
    // A first hand-over value of 12 gives record number 12; a text that does not convert, or an
    // empty hand-over list, gives 0.
    const qint32 number = info.handOver.isEmpty() ? 0 : captured.value(info.handOver.first()).toInt(&numeric);
    activity::write(context, activity::Kind::Printed, numeric ? number : 0,
                    QStringLiteral("Ispis dokumenta: %1 (%2)").arg(info.caption, info.name));
}

class RunExecution
{
public:
    static RunOutcome execute(const DocumentInfo& info, MessageService& service,
                              const store::Location& location, RunControl& control,
                              const QVariantHash& captured);

private:
    static RunOutcome executeRun(const DocumentInfo& info, MessageService& service,
                                 const store::Location& location, RunControl& control,
                                 const QVariantHash& captured);
};

RunOutcome RunExecution::execute(const DocumentInfo& info, MessageService& service,
                                 const store::Location& location, RunControl& control,
                                 const QVariantHash& captured)
{
    RunOutcome out = executeRun(info, service, location, control, captured);
    // What went wrong has been told to the user; the document's procedure is kept for support.
    if (out.result == RunResult::Failed)
        qCWarning(logDocuments).noquote() << "dokument nije pripremljen:" << info.name;
    return out;
}

RunOutcome RunExecution::executeRun(const DocumentInfo& info, MessageService& service,
                                    const store::Location& location, RunControl& control,
                                    const QVariantHash& captured)
{
    // The result starts as Failed, so the plain returns below report a failure.
    RunOutcome out;
    if (!info.isValid())
        return out;
    control.setProgress(0);

    // The run's own connection, table managers and buffers, made on this thread.
    DataContext context(service, location);
    ProcedureScope procedure(context.messages(), info.name);

    // Declared after the context, the document and its run are destroyed before it.
    std::unique_ptr<Document> document = info.create();
    if (!document)
        return out;
    DocumentRun run(info, context, captured);
    TableManager& pass = run.pass();
    if (pass.open() != Outcome::Done)
        return out;
    QList<TableId> opened;
    // Only tables that did open are in the list: if the third fails, the first two and the pass
    // table are closed.
    const auto closeTables = [&] {
        for (TableId id : opened)
            context.table(id).close();
        pass.close();
    };
    for (TableId id : info.tables) {
        if (context.table(id).open() != Outcome::Done) {
            closeTables();
            return out;
        }
        opened.append(id);
    }

    // closing() comes first, while the tables are still open. It also runs after a failed init(),
    // so a document must cope with being closed half prepared.
    const auto close = [&] {
        document->closing(run);
        closeTables();
    };

    if (!document->init(run)) {
        close();
        return out;
    }
    if (!control.checkpoint()) {
        close();
        out.result = RunResult::Cancelled;
        return out;
    }

    PassReader reader(pass, info.passKey);
    Outcome read = reader.first();
    // Here NotFound means an empty pass; inside the loop below the same outcome is the normal end.
    if (read == Outcome::NotFound) {
        context.messages().raise(25);
        close();
        out.result = RunResult::NoRecords;
        return out;
    }
    if (read != Outcome::Done) {
        close();
        return out;
    }

    // The writer is made only once a first record is in the buffer, so init() and the early
    // closing() calls run before it exists.
    run.m_writer = std::make_unique<ReportWriter>(document->layout());
    run.m_writer->setValues(captured);
    document->reportOpened(run);

    while (read == Outcome::Done) {
        if (!control.checkpoint()) {
            close();
            out.result = RunResult::Cancelled;
            return out;
        }
        ++run.m_recordsRead;
        document->record(run);
        // Progress may read the key from the current record, so it has to be taken before next()
        // refills the buffer.
        control.setProgress(reader.progress());
        read = reader.next();
    }
    // Any other outcome is a read error, and the pages laid out so far are dropped.
    if (read != Outcome::NotFound) {
        close();
        return out;
    }
    // Catches a cancel that came during the last record. A later one no longer stops the run,
    // which then still returns a model.
    if (!control.checkpoint()) {
        close();
        out.result = RunResult::Cancelled;
        return out;
    }

    document->endOfPass(run);
    control.setProgress(100);
    out.model = run.m_writer->finish();
    out.result = RunResult::Model;
    close();
    logPrinted(context, info, captured);
    return out;
}

// ---- DocumentRunner ------------------------------------------------------------------------

struct DocumentRunner::Shared
{
    // Guards the fields below. The runner and the worker's callbacks each hold a shared pointer to
    // this state, so it outlives a runner that is destroyed first.
    QMutex mutex;
    bool alive = true;                 // false once the runner is being destroyed
    std::optional<RunOutcome> outcome; // set by the worker, taken by deliverPending()
    bool delivered = false;
};

void DocumentRunner::post(const std::shared_ptr<Shared>& shared, DocumentRunner* runner, std::function<void()> call)
{
    // Holding the lock while queueing keeps the destructor from passing its own lock in between,
    // so the runner still exists when the call is queued.
    QMutexLocker lock(&shared->mutex);
    if (shared->alive)
        QMetaObject::invokeMethod(runner, std::move(call), Qt::QueuedConnection);
}

DocumentRunner::DocumentRunner(const DocumentInfo& info, MessageService& service,
                               const store::Location& location, QObject* parent)
    : QObject(parent), m_info(info), m_service(service), m_location(location),
      m_control(std::make_shared<RunControl>()), m_shared(std::make_shared<Shared>())
{
}

DocumentRunner::~DocumentRunner()
{
    {
        // The lock is released before the wait below, because the worker needs it to store its
        // outcome and to post.
        QMutexLocker lock(&m_shared->mutex);
        m_shared->alive = false;
    }
    m_control->cancel();
    if (!m_thread)
        return;
    if (m_thread->wait(QDeadlineTimer(5000))) {
        delete m_thread;
    } else {
        // Still inside a hook (a message box shown for it needs this thread): it ends on its own.
        QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        m_thread->setParent(nullptr);
    }
}

void DocumentRunner::start()
{
    if (m_started.exchange(true))
        return;
    if (m_info.progressKind == ProgressKind::Period)
        return; // waits for begin()
    begin();
}

void DocumentRunner::begin()
{
    // begin() and cancel() both claim m_begun by exchange; whichever comes first decides whether a
    // pass starts.
    if (!m_started.load() || m_begun.exchange(true))
        return;
    // Reached when cancel() came before start(). The result is queued, so finished() is not
    // emitted from inside this call.
    if (m_control->isCancelled()) {
        post(m_shared, this, [this] { deliver(RunOutcome{RunResult::Cancelled, {}}); });
        return;
    }
    // The hand-over values are taken now: a later start from the same register cannot change
    // this run.
    const QVariantHash captured = captureProgramValues();
    std::shared_ptr<Shared> shared = m_shared;
    DocumentRunner* self = this;
    m_control->onProgress = [shared, self](int percent) {
        post(shared, self, [self, percent] { emit self->progress(percent); });
    };
    // The thread gets copies of the declaration, location and values, and shares the control. The
    // service is passed as a bare pointer and must outlive the thread.
    std::shared_ptr<RunControl> control = m_control;
    const DocumentInfo info = m_info;
    MessageService* service = &m_service;
    const store::Location location = m_location;
    m_thread = QThread::create([shared, self, control, info, service, location, captured] {
        RunOutcome outcome = RunExecution::execute(info, *service, location, *control, captured);
        {
            // The outcome is stored rather than sent with the call, so that wait() can fetch it
            // without an event loop.
            QMutexLocker lock(&shared->mutex);
            shared->outcome = std::move(outcome);
        }
        post(shared, self, [self] { self->deliverPending(); });
    });
    m_thread->setObjectName(m_info.name);
    m_thread->start();
}

void DocumentRunner::pause()
{
    m_control->pause();
}

void DocumentRunner::resume()
{
    m_control->resume();
}

bool DocumentRunner::isPaused() const
{
    return m_control->isPaused();
}

void DocumentRunner::cancel()
{
    // A pass under way notices this at its next checkpoint, so its finished() follows later.
    m_control->cancel();
    // A period list cancelled before "Ispiši" ends without opening its report.
    if (m_started.load() && !m_begun.exchange(true))
        post(m_shared, this, [this] { deliver(RunOutcome{RunResult::Cancelled, {}}); });
}

bool DocumentRunner::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

int DocumentRunner::progressValue() const
{
    // Shows 0 while the control still holds its initial -1.
    return std::max(0, m_control->progress());
}

PageModel DocumentRunner::takeModel()
{
    PageModel model = std::move(m_model);
    m_model = PageModel();
    return model;
}

bool DocumentRunner::wait(int timeoutMs)
{
    // Without a thread, as for a period list not yet begun, this returns true at once.
    if (m_thread) {
        const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
        if (!m_thread->wait(deadline))
            return false;
        // The call the worker queued may still arrive later; it then finds no outcome and does
        // nothing.
        deliverPending();
    }
    return true;
}

void DocumentRunner::deliverPending()
{
    std::optional<RunOutcome> outcome;
    {
        // The swap empties the shared slot under the lock. Delivery happens after unlocking, since
        // slots of finished() may call back into the runner or destroy it.
        QMutexLocker lock(&m_shared->mutex);
        outcome.swap(m_shared->outcome);
    }
    if (outcome)
        deliver(std::move(*outcome));
}

void DocumentRunner::deliver(RunOutcome outcome)
{
    {
        QMutexLocker lock(&m_shared->mutex);
        if (m_shared->delivered)
            return;
        m_shared->delivered = true;
    }
    // Result and model are set before the signals, so a slot of finished() can already call
    // result() and takeModel().
    m_result = outcome.result;
    m_model = std::move(outcome.model);
    // When wait() delivers, the worker's own 100 may still be in the queue, so it is sent here
    // ahead of finished().
    if (m_result == RunResult::Model)
        emit progress(100);
    emit finished(m_result);
}

RunOutcome DocumentRunner::run(const DocumentInfo& info, MessageService& service,
                               const store::Location& location, RunControl* control)
{
    // Stands in when the caller passes no control; the call is synchronous, so it lives long
    // enough.
    RunControl local;
    return RunExecution::execute(info, service, location, control ? *control : local, captureProgramValues());
}

} // namespace kalvion

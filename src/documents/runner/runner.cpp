#include "runner.h"

#include "pass_reader.h"
#include "program_values.h"

#include "data/context.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

namespace kalvion {

// ---- RunControl ----------------------------------------------------------------------------

void RunControl::cancel()
{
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
        while (m_paused.load() && !m_cancelled.load())
            m_wake.wait(&m_mutex);
    }
    return !m_cancelled.load();
}

void RunControl::setProgress(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (m_progress.exchange(percent) != percent && onProgress)
        onProgress(percent);
}

// ---- One run -------------------------------------------------------------------------------

class RunExecution
{
public:
    static RunOutcome execute(const DocumentInfo& info, MessageService& service, const QString& databaseFile,
                              RunControl& control, const QVariantHash& captured);
};

RunOutcome RunExecution::execute(const DocumentInfo& info, MessageService& service, const QString& databaseFile,
                                 RunControl& control, const QVariantHash& captured)
{
    RunOutcome out;
    if (!info.isValid())
        return out;
    control.setProgress(0);

    // The run's own connection, table managers and buffers, made on this thread.
    DataContext context(service, databaseFile.isEmpty() ? DataContext::defaultDatabaseFile() : databaseFile);
    ProcedureScope procedure(context.messages(), info.name);

    std::unique_ptr<Document> document = info.create();
    if (!document)
        return out;
    DocumentRun run(info, context, captured);
    TableManager& pass = run.pass();
    if (pass.open() != Outcome::Done)
        return out;

    const auto close = [&] {
        document->closing(run);
        pass.close();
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
        control.setProgress(reader.progress());
        read = reader.next();
    }
    if (read != Outcome::NotFound) {
        close();
        return out;
    }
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
    return out;
}

// ---- DocumentRunner ------------------------------------------------------------------------

struct DocumentRunner::Worker
{
    std::unique_ptr<QThread> thread;
    QMutex mutex;
    std::optional<RunOutcome> outcome; // set by the worker, taken by deliver()
    bool delivered = false;
};

DocumentRunner::DocumentRunner(const DocumentInfo& info, MessageService& service, QObject* parent,
                               const QString& databaseFile)
    : QObject(parent),
      m_info(info),
      m_service(service),
      m_databaseFile(databaseFile),
      m_control(std::make_shared<RunControl>()),
      m_worker(std::make_unique<Worker>())
{
}

DocumentRunner::~DocumentRunner()
{
    m_control->cancel();
    if (m_worker->thread)
        m_worker->thread->wait();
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
    if (!m_started.load() || m_begun.exchange(true))
        return;
    if (m_control->isCancelled()) {
        QMetaObject::invokeMethod(this, [this] { deliver(RunOutcome{RunResult::Cancelled, {}}); }, Qt::QueuedConnection);
        return;
    }
    // The hand-over values are taken now: a later start from the same register cannot change
    // this run.
    const QVariantHash captured = captureProgramValues();
    m_control->onProgress = [this](int percent) {
        QMetaObject::invokeMethod(this, [this, percent] { emit progress(percent); }, Qt::QueuedConnection);
    };
    std::shared_ptr<RunControl> control = m_control;
    const DocumentInfo info = m_info;
    MessageService* service = &m_service;
    const QString databaseFile = m_databaseFile;
    Worker* worker = m_worker.get();
    m_worker->thread.reset(QThread::create([this, worker, control, info, service, databaseFile, captured] {
        RunOutcome outcome = RunExecution::execute(info, *service, databaseFile, *control, captured);
        {
            QMutexLocker lock(&worker->mutex);
            worker->outcome = std::move(outcome);
        }
        QMetaObject::invokeMethod(this, [this] { deliverPending(); }, Qt::QueuedConnection);
    }));
    m_worker->thread->setObjectName(m_info.name);
    m_worker->thread->start();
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
    m_control->cancel();
    // A period list cancelled before "Ispiši" ends without opening its report.
    if (m_started.load() && !m_begun.exchange(true))
        QMetaObject::invokeMethod(this, [this] { deliver(RunOutcome{RunResult::Cancelled, {}}); }, Qt::QueuedConnection);
}

bool DocumentRunner::isRunning() const
{
    return m_worker->thread && m_worker->thread->isRunning();
}

int DocumentRunner::progressValue() const
{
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
    if (m_worker->thread) {
        const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
        if (!m_worker->thread->wait(deadline))
            return false;
        deliverPending();
    }
    return true;
}

void DocumentRunner::deliverPending()
{
    std::optional<RunOutcome> outcome;
    {
        QMutexLocker lock(&m_worker->mutex);
        outcome.swap(m_worker->outcome);
    }
    if (outcome)
        deliver(std::move(*outcome));
}

void DocumentRunner::deliver(RunOutcome outcome)
{
    {
        QMutexLocker lock(&m_worker->mutex);
        if (m_worker->delivered)
            return;
        m_worker->delivered = true;
    }
    m_result = outcome.result;
    m_model = std::move(outcome.model);
    if (m_result == RunResult::Model)
        emit progress(100);
    emit finished(m_result);
}

RunOutcome DocumentRunner::run(const DocumentInfo& info, MessageService& service, const QString& databaseFile,
                               RunControl* control)
{
    RunControl local;
    return RunExecution::execute(info, service, databaseFile, control ? *control : local, captureProgramValues());
}

} // namespace kalvion

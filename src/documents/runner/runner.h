// Runs a document procedure: its pass and its layout on a worker thread with a data context of its
// own (created on that thread), with progress, cancel and pause; the result is a page model, or
// nothing (no records, cancelled, failed).
//
// GUI use (progress window, period window, preview):
//   auto* runner = new DocumentRunner(info, messageService, location, parent);
//   connect(runner, &DocumentRunner::progress, bar, &QProgressBar::setValue);
//   connect(runner, &DocumentRunner::finished, this, [=](RunResult r) {
//       if (r == RunResult::Model) preview(runner->takeModel()); });
//   runner->start();            // plain documents start their pass here; period lists wait for
//   runner->begin();            // ... the first press of "Ispiši"
//   runner->pause(); runner->resume(); runner->cancel();
// Signals are delivered on the thread that owns the runner (queued from the worker).
//
// Headless use (tests, kalvion-print): DocumentRunner::run() on the calling thread.
//
// The message service is used from the worker thread (Poruka25, data-layer failures); the
// program's message boxes marshal to the GUI thread.
#pragma once

#include "document.h"

#include "data/messages/messages.h"
#include "data/store/location.h"
#include "documents/engine/page_model.h"

#include <QMutex>
#include <QObject>
#include <QThread>
#include <QWaitCondition>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace kalvion {

enum class RunResult {
    Model,     // the pass ended: a page model to preview or print
    NoRecords, // the pass table was empty: Poruka25 was raised, nothing is produced
    Cancelled, // "Prekini": nothing is produced
    Failed,    // a table would not open or the pass could not be read (already reported)
};

struct RunOutcome
{
    RunResult result = RunResult::Failed;
    PageModel model; // only for RunResult::Model
};

// Cancel and pause of one run, shared between the thread that controls it and the thread that
// runs it.
class RunControl
{
public:
    void cancel();
    void pause();
    void resume();
    bool isCancelled() const { return m_cancelled.load(); }
    bool isPaused() const { return m_paused.load(); }
    // Called by the run between records: blocks while paused; false once cancelled.
    bool checkpoint();

    // Progress 0..100, set by the run; the callback (if any) is called on the run's thread
    // whenever the percentage changes.
    int progress() const { return m_progress.load(); }
    void setProgress(int percent);
    std::function<void(int)> onProgress;

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_paused{false};
    std::atomic<int> m_progress{-1};
    QMutex m_mutex;
    QWaitCondition m_wake;
};

class DocumentRunner : public QObject
{
    Q_OBJECT
public:
    // The run reads the store `location` names (the window's that started it).
    DocumentRunner(const DocumentInfo& info, MessageService& service, const store::Location& location,
                   QObject* parent = nullptr);
    // Cancels a run still going and waits for its thread to end. Destroy a runner after
    // finished(): a run that does not end within a few seconds (it waits for a message box this
    // thread would have to show) is left to end on its own and delivers nothing.
    ~DocumentRunner() override;

    const DocumentInfo& info() const { return m_info; }

    // Starts the worker. Plain documents start their pass at once; period documents wait for
    // begin() (cancel() before begin() ends the run with Cancelled and opens no report).
    void start();
    void begin();
    bool hasBegun() const { return m_begun.load(); }
    void pause();
    void resume();
    bool isPaused() const;
    void cancel();

    bool isRunning() const;
    int progressValue() const;
    RunResult result() const { return m_result; }
    // The page model of a finished run (RunResult::Model); empty afterwards.
    PageModel takeModel();

    // Blocks until the worker has finished (for tests); false on timeout.
    bool wait(int timeoutMs = -1);

    // Runs the whole document on the calling thread (period documents included: the pass
    // starts at once). `control` (optional) cancels or pauses it from another thread.
    static RunOutcome run(const DocumentInfo& info, MessageService& service, const store::Location& location,
                          RunControl* control = nullptr);

signals:
    void progress(int percent);
    // Once per start(), after the worker has ended.
    void finished(kalvion::RunResult result);

private:
    void deliverPending();
    void deliver(RunOutcome outcome);

    DocumentInfo m_info;
    MessageService& m_service;
    store::Location m_location;
    std::shared_ptr<RunControl> m_control;
    std::atomic<bool> m_begun{false};
    std::atomic<bool> m_started{false};
    struct Shared; // state shared with the worker thread
    // Queues `call` to the runner's thread unless the runner is being destroyed.
    static void post(const std::shared_ptr<Shared>& shared, DocumentRunner* runner, std::function<void()> call);
    std::shared_ptr<Shared> m_shared;
    QThread* m_thread = nullptr;
    RunResult m_result = RunResult::Failed;
    PageModel m_model;
};

} // namespace kalvion

/*
 * Joins one document run to its windows. The progress window's signals drive the runner, and the
 * runner's finished() leads either to the end of the session or to a preview that takes over the
 * page model. The session then lives as long as that preview.
 */
#include "document_session.h"

#include "preview_window.h"
#include "progress_window.h"

#include "documents/runner/registry.h"

#include <QWidget>

namespace kalvion {

DocumentSession::DocumentSession(const DocumentInfo& info, MessageService& service,
                                 const store::Location& location, QWidget* owner)
    : QObject(owner ? owner->window() : nullptr), m_info(info), m_service(service)
{
    setObjectName(QStringLiteral("documentSession"));
    m_runner = new DocumentRunner(info, service, location, this);
    m_progress = new ProgressWindow(info, service, owner ? owner->window() : nullptr);
    // Closing the window must not delete it; the session's destructor does.
    m_progress->setAttribute(Qt::WA_DeleteOnClose, false);

    connect(m_runner, &DocumentRunner::progress, m_progress, &ProgressWindow::setProgress);
    connect(m_runner, &DocumentRunner::finished, this, &DocumentSession::runFinished);
    connect(m_progress, &ProgressWindow::beginRequested, m_runner, &DocumentRunner::begin);
    connect(m_progress, &ProgressWindow::pauseRequested, m_runner, &DocumentRunner::pause);
    connect(m_progress, &ProgressWindow::resumeRequested, m_runner, &DocumentRunner::resume);
    // Cancel goes through the session, not straight to the runner, so that m_cancelled is recorded
    // as well.
    connect(m_progress, &ProgressWindow::cancelRequested, this, &DocumentSession::cancel);
}

DocumentSession::~DocumentSession()
{
    // The runner (a child) cancels a pass still going and waits for its thread.
    if (m_runner && m_runner->isRunning())
        m_runner->cancel();
    delete m_progress.data();
    if (m_preview) {
        // Otherwise the preview's destroyed() would call deleteLater() on a session already being
        // destroyed.
        disconnect(m_preview, nullptr, this, nullptr);
        delete m_preview.data();
    }
}

void DocumentSession::start()
{
    m_progress->show();
    m_progress->raise();
    m_runner->start();
}

void DocumentSession::cancel()
{
    m_cancelled = true;
    m_runner->cancel();
}

void DocumentSession::runFinished(RunResult result)
{
    if (m_progress)
        m_progress->finish();
    // A cancel that came after the run's last checkpoint still yields a model; it is dropped here,
    // so no preview opens.
    if (result == RunResult::Model && m_cancelled)
        result = RunResult::Cancelled;
    if (result != RunResult::Model) {
        emit ended(result);
        // The runner is a child of this session and is still emitting finished(), so deletion has
        // to wait for the event loop.
        deleteLater();
        return;
    }

    m_preview = new PreviewWindow(m_runner->takeModel(), m_info.caption, m_service);
    connect(m_preview, &QObject::destroyed, this, &QObject::deleteLater);
    m_preview->open();
    emit previewOpened(m_preview);
    emit ended(result);
}

namespace documents {

DocumentSession* startDocument(const DocumentInfo& info, QWidget* parent, MessageService& service,
                               const store::Location& location)
{
    // The registry returns an invalid declaration for an unknown name, so the overload below
    // relies on this test too.
    if (!info.isValid())
        return nullptr;
    auto* session = new DocumentSession(info, service, location, parent);
    session->start();
    return session;
}

bool startDocument(const QString& procedure, QWidget* parent, MessageService& service,
                   const store::Location& location)
{
    const DocumentInfo info = documentRegistry().find(procedure);
    return startDocument(info, parent, service, location) != nullptr;
}

} // namespace documents

} // namespace kalvion

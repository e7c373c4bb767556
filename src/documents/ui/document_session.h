// One run of a document on screen: the runner (pass and layout on a worker thread with a data
// context of its own), the progress or period window, then the print preview. Every print
// button of the program goes through startDocument(); several documents may run at once and the
// window that started one stays usable.
//
//   kalvion::documents::startDocument("IspisDeklaracije", browseWindow, messageService, location);
//
// The register sets the document's hand-over value (IspisNazivPOD, IspisBrojRAD ...) before the
// call; the runner captures the program-wide values when the pass starts.
#pragma once

#include "preview_window.h"
#include "progress_window.h"

#include "documents/engine/page_model.h"
#include "documents/runner/document.h"
#include "documents/runner/runner.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace kalvion {

class MessageService;

class DocumentSession : public QObject
{
    Q_OBJECT
public:
    // The session belongs to `owner`'s window when given (closing the frame ends it), and deletes
    // itself when the run has ended without a preview or when the preview closes.
    DocumentSession(const DocumentInfo& info, MessageService& service, const store::Location& location,
                    QWidget* owner = nullptr);
    ~DocumentSession() override;

    const DocumentInfo& info() const { return m_info; }
    DocumentRunner* runner() const { return m_runner; }
    ProgressWindow* progressWindow() const { return m_progress; }
    PreviewWindow* previewWindow() const { return m_preview; }

    // Shows the progress window and starts the runner (period lists wait for "Ispiši").
    void start();

signals:
    void previewOpened(kalvion::PreviewWindow* preview);
    // The run has ended: RunResult::Model when the preview has opened.
    void ended(kalvion::RunResult result);

private:
    void runFinished(RunResult result);
    void cancel();

    DocumentInfo m_info;
    MessageService& m_service;
    DocumentRunner* m_runner = nullptr;
    QPointer<ProgressWindow> m_progress;
    QPointer<PreviewWindow> m_preview;
    bool m_cancelled = false;
};

namespace documents {

// Starts the registered document `procedure` on the store `location` as the print buttons do:
// runner, progress (or period) window, preview. `parent`: the window whose button started it (may
// be null); the document's windows stay on top of its frame. False when no such document is
// registered.
bool startDocument(const QString& procedure, QWidget* parent, MessageService& service,
                   const store::Location& location);

// The same for a declaration (tests). Returns the session, which deletes itself when it is done;
// nullptr for an invalid declaration.
DocumentSession* startDocument(const DocumentInfo& info, QWidget* parent, MessageService& service,
                               const store::Location& location);

} // namespace documents

} // namespace kalvion

#include "startup.h"

#include "backup_job.h"
#include "platform.h"

#include "data/activity/activity_anchors.h"
#include "data/messages/messages.h"
#include "data/records/context.h"
#include "data/settings/settings.h"
#include "data/store/guard.h"
#include "data/store/server_session.h"
#include "documents/catalogue.h"
#include "documents/engine/fonts.h"
#include "documents/runner/registry.h"
#include "documents/ui/document_session.h"
#include "windows/document_launcher.h"
#include "windows/icons.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>

namespace kalvion::app {

namespace {

// The print buttons start their documents on top of the active window (the frame), on the
// store of the window whose button was pressed.
class ProgramDocuments : public DocumentLauncher
{
public:
    explicit ProgramDocuments(MessageService& service) : m_service(service) {}
    bool start(const QString& procedure, const store::Location& location) override
    {
        return documents::startDocument(procedure, QApplication::activeWindow(), m_service, location);
    }

private:
    MessageService& m_service;
};

} // namespace

Program::Program(MessageService& service, platform::DragFullWindows& dragSetting, RegisterOpener openRegister)
    : m_service(service),
      m_openRegister(std::move(openRegister)),
      m_drag(std::make_unique<platform::DragOutlineWhileRunning>(dragSetting))
{
}

Program::~Program()
{
    if (m_started)
        shutDown();
}

int Program::run()
{
    startUp();
    const int code = runFrame();
    shutDown();
    return code;
}

void Program::startUp()
{
    if (m_started)
        return;
    m_started = true;
    // 1. The message service is the one handed in; every window reports through it.
    // 2. The text matcher.
    m_matcher = TextMatcherOptions{};
    // 3. The settings file in the working directory and the preserved value.
    m_settings = std::make_unique<SettingsFile>(SettingsFile::defaultPath());
    loadPreserved(*m_settings);
    // The store: the one decision every window, document and job of the run follows.
    m_location = store::chosenLocation(*m_settings);
    // The file's check at open runs on a worker thread while the first window shows; a store
    // made before it has ended waits for it with the busy cursor.
    store::setCheckInBackground(true);
    store::setCheckWaitIndicator([](bool waiting) {
        if (waiting)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    // 4. The data dictionary is built per window (see startup.h).
    // 5. The program icon, shown by every window that names none of its own; the fonts.
    QApplication::setWindowIcon(iconByName(ProgramIcon));
    installFontSubstitutions();
    QApplication::setFont(QFont(ProgramFontFamily, ProgramFontPointSize));
    // The run ends when the frame closes, not when the login window (the only window at that
    // moment) closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // 6. Windows are dragged as outlines while the program runs.
    m_drag->switchOff();
    // The documents the print buttons start.
    registerAllDocuments(documentRegistry());
    m_documents = std::make_unique<ProgramDocuments>(m_service);
    setDocumentLauncher(m_documents.get());
}

Main* Program::openFrame(const GateRunner& gate)
{
    if (!m_location)
        startUp();
    m_frame = std::make_unique<Main>(m_service, *m_location, m_openRegister);
    if (!m_frame->open(gate)) {
        m_frame.reset();
        return nullptr;
    }
    // The day's first start takes the day's copy.
    startDailyBackup(m_service, m_frame->context().location(), m_frame.get());
    return m_frame.get();
}

int Program::runFrame()
{
    Main* frame = openFrame();
    if (!frame)
        return 0;
    QObject::connect(frame, &Main::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    QApplication::exec();
    m_frame.reset();
    return 0;
}

void Program::shutDown()
{
    if (!m_started)
        return;
    m_started = false;
    const bool ran = m_frame != nullptr;
    m_frame.reset();
    // The activity log's head beside the data, now that every window has written its records.
    if (ran)
        keepLogAnchor();
    // The user's server password goes with the session.
    store::session::end();
    setDocumentLauncher(nullptr);
    m_documents.reset();
    // 1. The preserved value.
    if (m_settings && !savePreserved(*m_settings)) {
        Messages messages(m_service);
        messages.notice(QStringLiteral("Postavke nije moguće spremiti u datoteku NIVASK.INI."));
    }
    // 2. The drag setting as it was before the start.
    m_drag->restore();
    // 3. The settings file and the matcher.
    m_settings.reset();
    m_location.reset();
    m_matcher = TextMatcherOptions{};
    // A check still running is not waited for at the end of the run.
    store::stopChecks();
    store::setCheckWaitIndicator(nullptr);
    store::setCheckInBackground(false);
}

void Program::keepLogAnchor()
{
    const store::Location location = store::chosenLocation();
    if (location.backend != store::Backend::Sqlite || !QFileInfo::exists(location.file))
        return; // the server keeps its own; a file is never created here
    // Nothing to tell at the end of the run: verify-log reports an anchor that could not be kept.
    class Silent final : public MessageService
    {
    public:
        Answer show(const ShownMessage&) override { return Answer::Ok; }
    } silent;
    DataContext context(silent, location);
    activity::keepAnchorFile(context);
}

bool Program::dragSwitchedOff() const
{
    return m_drag->switchedOff();
}

} // namespace kalvion::app

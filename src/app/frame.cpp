#include "frame.h"

#include "backup_job.h"
#include "first_run.h"
#include "help/about_window.h"
#include "help/guide_window.h"
#include "help/user_guide.h"
#include "keypad.h"
#include "login.h"
#include "startup_gate.h"

#include "data/messages/messages.h"
#include "data/program/globals.h"
#include "data/program/organisation_values.h"
#include "data/records/context.h"
#include "data/settings/settings.h"
#include "data/values/dates.h"
#include "documents/ui/printer_choice.h"
#include "registers/activity_log/activity_log.h"
#include "registers/obligations/overview_window.h"
#include "windows/browse_window.h"
#include "windows/icons.h"
#include "windows/update_form.h"
#include "windows/window_fit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDialogButtonBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace kalvion::app {

namespace {

const QString FrameIcon = QStringLiteral("gdpr.ico");
const QString BackgroundPicture = QStringLiteral(":/background.jpg");
// The frame's place in NIVASK.INI: its normal rectangle and whether the user left it maximised.
const QString FrameSection = QStringLiteral("Main");
const QString MaximisedKey = QStringLiteral("maximized");

// The MDI area shows the frame's background picture, scaled to cover the whole area.
class BackgroundArea final : public QMdiArea
{
public:
    explicit BackgroundArea(QWidget* parent) : QMdiArea(parent), m_picture(BackgroundPicture)
    {
        setBackground(QColor(0xd3, 0xdc, 0xe9));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (m_picture.isNull()) {
            QMdiArea::paintEvent(event);
            return;
        }
        const QSize area = viewport()->size();
        if (m_scaled.size() != m_picture.size().scaled(area, Qt::KeepAspectRatioByExpanding))
            m_scaled = m_picture.scaled(area, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        QPainter painter(viewport());
        const QPoint corner((area.width() - m_scaled.width()) / 2, (area.height() - m_scaled.height()) / 2);
        painter.drawPixmap(corner, m_scaled);
    }

private:
    QPixmap m_picture;
    QPixmap m_scaled;
};

} // namespace

const QList<RegisterEntry>& dataMenuEntries()
{
    static const QList<RegisterEntry> entries{
        {QStringLiteral("Pregled podataka organizacije"), {}, QStringLiteral("BrowseGGPoduzece")},
        {QStringLiteral("Pregled zaposlenika"), {}, QStringLiteral("BrowseGGRadnik")},
        {QStringLiteral("Pregled zbirki osobnih podataka"), {}, QStringLiteral("BrowseGGZbirka")},
        {QStringLiteral("Pregled procesa obrade"), {}, QStringLiteral("BrowseGGProces")},
        {QStringLiteral("Pregled procjena rizika"), {}, QStringLiteral("BrowseGGRizik")},
        {QStringLiteral("Pregled privola ispitanika"), {}, QStringLiteral("BrowseGGPrivola")},
        {QStringLiteral("Pregled zahtjeva ispitanika"), {}, QStringLiteral("BrowseGGZahtjev")},
        {QStringLiteral("Pregled ugovora"), {}, QStringLiteral("BrowseGGUgovor")},
        {QStringLiteral("Pregled incidenti"), {}, QStringLiteral("BrowseGGIncident")},
        {QStringLiteral("Pregled procjena učinka"), {}, QStringLiteral("BrowseGGProcjena")},
    };
    return entries;
}

const QList<RegisterEntry>& toolbarEntries()
{
    static const QList<RegisterEntry> entries{
        {QStringLiteral("Temeljni dokumenti"), QStringLiteral("partner.ico"), QStringLiteral("BrowseGGPoduzece")},
        {QStringLiteral("Zaposlenici"), QStringLiteral("zaposleni.ico"), QStringLiteral("BrowseGGRadnik")},
        {QStringLiteral("Zbirke osobnih podataka"), QStringLiteral("zbirka.ico"), QStringLiteral("BrowseGGZbirka")},
        {QStringLiteral("Procesi obrade"), QStringLiteral("cekam.ico"), QStringLiteral("BrowseGGProces")},
        {QStringLiteral("Procjena rizika"), QStringLiteral("rizici.ico"), QStringLiteral("BrowseGGRizik")},
        {QStringLiteral("Ugovori"), QStringLiteral("ir.ico"), QStringLiteral("BrowseGGUgovor")},
        {QStringLiteral("Zahtjevi"), QStringLiteral("NOTE14.ICO"), QStringLiteral("BrowseGGZahtjev")},
        {QStringLiteral("Privole"), QStringLiteral("svrhdoz.ico"), QStringLiteral("BrowseGGPrivola")},
        {QStringLiteral("Incidenti"), QStringLiteral("steta.ico"), QStringLiteral("BrowseGGIncident")},
        {QStringLiteral("Procjene učinka"), QStringLiteral("procjena.ico"), QStringLiteral("BrowseGGProcjena")},
        {QStringLiteral("Izlaz iz programa"), QStringLiteral("izlaz.ico"), {}},
    };
    return entries;
}

void runGateWindow(Gate gate, DataContext& context)
{
    if (gate == Gate::Login) {
        LoginWindow window(context);
        window.exec();
    } else {
        FirstRunWindow window(context);
        window.exec();
    }
}

Main::Main(MessageService& service, const store::Location& location, RegisterOpener openRegister,
           QWidget* parent)
    : QMainWindow(parent), m_service(service), m_openRegister(std::move(openRegister)),
      m_context(std::make_unique<DataContext>(service, location))
{
    setObjectName(Procedure);
    setWindowTitle(Title);
    setWindowIcon(iconByName(FrameIcon));
    setFont(QFont(QStringLiteral("Arial CE"), QApplication::font().pointSize()));

    m_area = new BackgroundArea(this);
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);

    buildMenus();
    buildToolbar();
    statusBar()->setObjectName(QStringLiteral("statusBar"));
}

Main::~Main()
{
    finishClosing();
}

void Main::buildMenus()
{
    QMenu* settings = menuBar()->addMenu(QStringLiteral("Postavke     "));
    settings->setObjectName(QStringLiteral("menuPostavke"));
    QAction* printer = settings->addAction(QStringLiteral("Postavke pisača"));
    printer->setObjectName(QStringLiteral("actionPrinterSetup"));
    printer->setStatusTip(QStringLiteral("Setup printer"));
    connect(printer, &QAction::triggered, this, &Main::setUpPrinter);
    // A verified copy into kopije/ beside the data, while the frame stays usable.
    QAction* backup = settings->addAction(QStringLiteral("Sigurnosna kopija"));
    backup->setObjectName(QStringLiteral("actionBackup"));
    backup->setStatusTip(QStringLiteral("Provjerena kopija podataka u mapu kopije"));
    auto* backupJob = new BackupJob(m_service, m_context->location(), false, this);
    backupJob->setObjectName(QStringLiteral("backupJob"));
    connect(backup, &QAction::triggered, backupJob, [backup, backupJob] {
        backup->setEnabled(false);
        backupJob->start();
    });
    connect(backupJob, &BackupJob::finished, backup, [backup] { backup->setEnabled(true); });
    QAction* log = settings->addAction(QStringLiteral("Dnevnik aktivnosti"));
    log->setObjectName(QStringLiteral("actionActivityLog"));
    connect(log, &QAction::triggered, this, &Main::openActivityLog);
    settings->addSeparator();
    QAction* exit = settings->addAction(QStringLiteral("Izlaz"));
    exit->setObjectName(QStringLiteral("actionExit"));
    exit->setStatusTip(QStringLiteral("Exit this application"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* data = menuBar()->addMenu(QStringLiteral("Podaci     "));
    data->setObjectName(QStringLiteral("menuPodaci"));
    for (const RegisterEntry& entry : dataMenuEntries()) {
        QAction* action = data->addAction(entry.text);
        action->setObjectName(QStringLiteral("menu") + entry.procedure);
        const QString procedure = entry.procedure;
        connect(action, &QAction::triggered, this, [this, procedure] { openRegister(procedure); });
    }
    // What is due or overdue across the registers: it belongs with the data, for every user.
    data->addSeparator();
    QAction* due = data->addAction(obligations::Title);
    due->setObjectName(QStringLiteral("actionObligations"));
    connect(due, &QAction::triggered, this,
            [this] { obligations::openOverview(m_service, m_context->location(), m_area); });

    // Documents are printed from the registers; the menu stays, empty, with its tip.
    QMenu* reports = menuBar()->addMenu(QStringLiteral("Ispisi     "));
    reports->setObjectName(QStringLiteral("menuIspisi"));
    reports->menuAction()->setStatusTip(QStringLiteral("Report data"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("Pomoć     "));
    help->setObjectName(QStringLiteral("menuPomoc"));
    QAction* guide = help->addAction(QStringLiteral("Upute"));
    guide->setObjectName(QStringLiteral("actionGuide"));
    guide->setShortcut(QKeySequence(Qt::Key_F1));
    guide->setStatusTip(QStringLiteral("Upute za rad s programom"));
    connect(guide, &QAction::triggered, this, [this] { showGuide(); });
    QAction* about = help->addAction(QStringLiteral("O programu"));
    about->setObjectName(QStringLiteral("actionAbout"));
    about->setStatusTip(QStringLiteral("Verzija programa i podaci za podršku"));
    connect(about, &QAction::triggered, this, &Main::showAbout);
}

void Main::showGuide()
{
    // At the section of the register whose window (browse or form) is in front.
    std::optional<QString> section;
    if (QMdiSubWindow* sub = m_area->activeSubWindow()) {
        if (const auto* browse = qobject_cast<const BrowseWindow*>(sub->widget()))
            section = help::sectionFor(browse->decl().table);
        else if (const auto* form = qobject_cast<const UpdateForm*>(sub->widget()))
            section = help::sectionFor(form->decl().table);
    }
    if (!m_guide)
        m_guide = new help::GuideWindow(this);
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
    if (section)
        m_guide->showSection(*section);
}

help::GuideWindow* Main::guideWindow() const
{
    return m_guide;
}

void Main::showAbout()
{
    help::AboutWindow window(*m_context, this);
    window.exec();
}

void Main::buildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(32, 32));
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->setStyleSheet(QStringLiteral(
        "QToolBar#toolbar { border: none; padding: 2px;"
        " border-image: url(:/pozadina.jpg) 0 0 0 0 stretch stretch; }"
        "QToolBar#toolbar QToolButton { padding: 2px 6px; }"));
    for (const RegisterEntry& entry : toolbarEntries()) {
        QAction* action = m_toolbar->addAction(iconByName(entry.icon), entry.text);
        if (entry.procedure.isEmpty()) {
            action->setObjectName(QStringLiteral("toolbarExit"));
            connect(action, &QAction::triggered, this, &QWidget::close);
        } else {
            action->setObjectName(QStringLiteral("toolbar") + entry.procedure);
            const QString procedure = entry.procedure;
            connect(action, &QAction::triggered, this, [this, procedure] { openRegister(procedure); });
        }
        // A button's text is its name for assistive technology.
        if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(action)))
            button->setAccessibleName(entry.text);
    }
}

void Main::openRegister(const QString& procedure)
{
    // Every press opens a new copy, also of a register that is open already.
    if (m_openRegister)
        m_openRegister(procedure, m_area, m_service, m_context->location());
}

void Main::openActivityLog()
{
    // Administrators only; anyone else is told so and nothing opens.
    if (!activity_log::mayOpen(AKTIVNIOVLASTI)) {
        Messages(m_service).notice(activity_log::refusalText());
        return;
    }
    openRegister(activity_log::Procedure);
}

void Main::setUpPrinter()
{
    // The dialog opens on the printer in use and its choice holds for every document from now
    // on, also in later runs (NIVASK.INI); nothing is printed from it.
    QPrinter printer(QPrinter::HighResolution);
    const PrinterChoice kept = keptPrinterChoice();
    kept.applyTo(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printerSetup"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            ok->setText(QStringLiteral("OK"));
            ok->setIcon(QIcon());
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PrinterChoice chosen = PrinterChoice::of(printer);
    if (!keepPrinterChoice(chosen))
        Messages(m_service).notice(QStringLiteral("Izbor pisača nije spremljen: datoteka postavki NIVASK.INI se ne može "
                                                  "zapisati."));
    statusBar()->showMessage(chosen.printer.isEmpty()
                                 ? QStringLiteral("Dokumenti se ispisuju na zadanom pisaču sustava.")
                                 : QStringLiteral("Dokumenti se ispisuju na pisaču \"%1\".").arg(chosen.printer),
                             10000);
}

bool Main::open(const GateRunner& gate)
{
    m_context->messages().pushProcedure(Procedure);
    m_procedurePushed = true;

    // On a server the login comes first: the program reads nothing before the server has let the
    // user in as his own role (a server is set up with kalvion-admin, never by the first run).
    const bool server = m_context->backend() == store::Backend::Postgres;
    AKTIVNIKORISNIK = NoUser;
    if (server) {
        if (gate)
            gate(Gate::Login, *m_context);
        if (AKTIVNIKORISNIK == NoUser) {
            close();
            return false;
        }
    }

    TableManager& organisation = m_context->table(TableId::GGPoduzece);
    if (!ok(organisation.open())) {
        // The data layer has reported it; the program cannot go on without the table.
        close();
        return false;
    }
    m_organisationOpen = true;

    Record organisationRecord(TableId::GGPoduzece);
    const Outcome read = loadOrganisationValues(*m_context, &organisationRecord);
    if (read != Outcome::Done && read != Outcome::NotFound) {
        close();
        return false;
    }
    if (!server) {
        AKTIVNIKORISNIK = NoUser;
        // A read that failed has been reported; the program ends rather than guess the gate.
        const std::optional<Gate> chosen =
            chooseGate(*m_context, read == Outcome::Done ? &organisationRecord : nullptr);
        if (!chosen) {
            close();
            return false;
        }
        if (gate)
            gate(*chosen, *m_context);
    }

    if (AKTIVNIKORISNIK == NoUser) {
        // Nobody was let in: the frame closes before it could be used, and the program ends.
        close();
        return false;
    }
    // A damaged file found during the login is told of before the frame reads anything more.
    m_context->tellKnownDamage();
    mapKeypadDecimalToFullStop();
    showAsLeft();
    // What is due or overdue opens at once, with a word on how much is overdue.
    obligations::showAtLogin(m_service, m_context->location(), m_area);
    return true;
}

void Main::showAsLeft()
{
    // Maximised the first time; afterwards as the user left it, where that still lies on a
    // screen. A kept rectangle that no longer fits (a smaller or a missing screen) is not used.
    SettingsFile settings;
    QRect kept;
    const bool fits = settings.windowRect(FrameSection, kept) && storedRectFits(kept);
    const bool maximised = !fits || settings.fetch(FrameSection, MaximisedKey).trimmed() != QLatin1String("0");
    const QRect area = screen() ? screen()->availableGeometry() : workingAreaAt(QPoint());
    if (fits)
        setGeometry(kept);
    else if (area.isValid())
        setGeometry(area); // also what a desktop without a window manager shows for "maximised"
    if (maximised)
        showMaximized();
    else
        showNormal();
}

void Main::keepGeometry()
{
    SettingsFile settings;
    settings.setWindowRect(FrameSection, normalGeometry());
    settings.update(FrameSection, MaximisedKey, isMaximized() ? QStringLiteral("1") : QStringLiteral("0"));
    settings.sync();
}

bool Main::closeRegisterWindows()
{
    // Newest first, so that a form closes before the browse it came from; and the windows that
    // hold changes before all others, so that "No" to the first question leaves every window
    // open as it was.
    QList<QMdiSubWindow*> order = m_area->subWindowList(QMdiArea::CreationOrder);
    std::reverse(order.begin(), order.end());
    std::stable_partition(order.begin(), order.end(), [](QMdiSubWindow* sub) {
        const auto* form = qobject_cast<const UpdateForm*>(sub->widget());
        return form && form->isChanged();
    });
    QList<QPointer<QMdiSubWindow>> windows(order.begin(), order.end());
    for (const QPointer<QMdiSubWindow>& sub : windows) {
        if (sub && !sub->close())
            return false;
    }
    return true;
}

void Main::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The list period starts as the current year.
    const int year = QDate::currentDate().year();
    ODDATUM = dates::fromDate(QDate(year, 1, 1));
    DODATUM = dates::fromDate(QDate(year, 12, 31));
    mapKeypadDecimalToFullStop();
}

void Main::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitToolbarCaptions(m_toolbar, width());
}

void Main::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // Every register window closes with the frame; one that keeps itself open (a form whose
    // changes the user chose to keep) keeps the frame, and every other window, open too.
    if (!closeRegisterWindows()) {
        event->ignore();
        return;
    }
    if (m_shownOnce)
        keepGeometry();
    // Document windows (previews, progress) open as windows of their own.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window != this && window->isVisible() && !window->isAncestorOf(this) && window->isWindow())
            window->close();
    }
    event->accept();
    finishClosing();
    emit closed();
}

void Main::finishClosing()
{
    m_closed = true;
    if (m_organisationOpen) {
        m_context->table(TableId::GGPoduzece).close();
        m_organisationOpen = false;
    }
    if (m_procedurePushed) {
        m_context->messages().popProcedure();
        m_procedurePushed = false;
    }
}

} // namespace kalvion::app

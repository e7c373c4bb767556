/*
 * Builds the print preview window and keeps its page view, tool bar, menus and status bar in step.
 * Page and zoom input ends in goToPage(), applyZoom() or setPagesShown(), which change the
 * PageView; its changed() signal and these methods call refresh(), which writes the view's state
 * back to the controls. m_updating keeps that write from being taken for user input. The pages to
 * print are separate from the pages shown: setPageRange() changes them, and print() and saveAs()
 * use them. open() shows the window after construction, and closing it stores its position and
 * deletes it.
 */
#include "preview_window.h"

#include "data/program/log_categories.h"

#include "page_view.h"
#include "preview_dialogs.h"
#include "printing.h"

#include "data/messages/messages.h"
#include "data/settings/settings.h"
#include "documents/engine/renderer.h"
#include "platform/print_system.h"
#include "windows/icons.h"
#include "windows/window_fit.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace kalvion {

namespace {

// The zoom choices: menu text, status text, and what they show.
struct Zoom
{
    // Also the key that applyZoom() compares typed text with, so changing it changes what users
    // can type.
    const char* text;
    const char* status;
    int percent; // 0: several pages, -1: page width
};

// The order matters: entry 0 is taken by index as the several-pages choice, PageWidthZoom is the
// index of the page width entry, and m_zoomActions holds the menu actions in the same order.
const Zoom Zooms[] = {
    {"Više strana", "Uvečanje: više stranica", 0},
    {"Širina strane", "Uvećanje: širina stranice", -1},
    {"50% smanjenje", "Smanjenje: 50%", 50},
    {"75% smanjenje", "Smanjenje: 75%", 75},
    {"100% pogled", "Pogled: 100%", 100},
    {"200% uvećanje", "Uvećanje: 200%", 200},
    {"300% uvećanje", "Uvećanje: 300%", 300},
};
constexpr int PageWidthZoom = 1;

QSpinBox* toolSpin(const QString& name, int low, int high, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(low, high);
    // Without keyboard tracking valueChanged waits for Enter, a step or loss of focus. Otherwise
    // typing 12 would go to page 1 first.
    s->setKeyboardTracking(false);
    return s;
}

} // namespace

QStringList PreviewWindow::zoomChoices()
{
    QStringList list;
    for (const Zoom& z : Zooms)
        list.append(QString::fromUtf8(z.text));
    return list;
}

QStringList PreviewWindow::zoomStatusTexts()
{
    QStringList list;
    for (const Zoom& z : Zooms)
        list.append(QString::fromUtf8(z.status));
    return list;
}

// The order of the steps counts: the view refers to m_model, the status labels must exist before
// refresh() writes to them, and the first applyZoom() needs the zoom actions and tool bar controls
// to show its result.
PreviewWindow::PreviewWindow(PageModel model, const QString& documentTitle, MessageService& service, QWidget* parent)
    : QMainWindow(parent), m_model(std::move(model)), m_title(documentTitle), m_service(service)
{
    setObjectName(QStringLiteral("previewWindow"));
    setWindowTitle(QStringLiteral("Pregled ispisa"));
    // The window deletes itself when closed, so it must be created with new and not be used by its
    // creator after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // m_range is the text offered in the range dialog and m_pages the list that is printed;
    // setPageRange() later changes both together.
    m_range = PageRangeDialog::AllPages;
    m_pages = kalvion::pageRange(m_model);

    m_view = new PageView(m_model, this);
    setCentralWidget(m_view);
    m_view->installEventFilter(this);
    // The view may report a change before the tool bar is built; refresh() returns at once in that
    // case.
    connect(m_view, &PageView::changed, this, &PreviewWindow::refresh);

    m_zoomStatus = new QLabel(this);
    m_zoomStatus->setObjectName(QStringLiteral("zoomStatus"));
    m_pageStatus = new QLabel(this);
    m_pageStatus->setObjectName(QStringLiteral("pageStatus"));
    m_printerStatus = new QLabel(this);
    m_printerStatus->setObjectName(QStringLiteral("printerStatus"));
    statusBar()->addPermanentWidget(m_printerStatus);
    statusBar()->addPermanentWidget(m_zoomStatus);
    statusBar()->addPermanentWidget(m_pageStatus);

    // Menus come first, because the tool bar's zoom button reuses the actions collected in
    // m_zoomActions.
    buildMenus();
    buildToolBar();
    applyZoom(QString::fromUtf8(Zooms[PageWidthZoom].text));
    refresh();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildMenus()
{
    QMenu* print = menuBar()->addMenu(QStringLiteral("Ispis"));
    print->setObjectName(QStringLiteral("menuIspis"));
    QAction* range = print->addAction(QStringLiteral("Strane za ispis"), this, &PreviewWindow::askRange);
    range->setObjectName(QStringLiteral("actionPageRange"));
    // The local menu pointer print hides the method of the same name, so the lambda has to call it
    // through this.
    QAction* printAction = print->addAction(iconByName(PrinterIcon), QStringLiteral("Ispis"), this, [this] { this->print(); });
    printAction->setObjectName(QStringLiteral("actionPrint"));
    printAction->setShortcut(QKeySequence::Print);
    QAction* save = print->addAction(QStringLiteral("Snimi kao"), this, &PreviewWindow::askSaveAs);
    save->setObjectName(QStringLiteral("actionSaveAs"));
    save->setStatusTip(QStringLiteral("Snima dokument kao PDF datoteku"));
    print->addSeparator();
    QAction* exit = print->addAction(QStringLiteral("Izlaz"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("actionExit"));

    QMenu* page = menuBar()->addMenu(QStringLiteral("Strana"));
    page->setObjectName(QStringLiteral("menuStrana"));
    QAction* next = page->addAction(QStringLiteral("Sljedeća strana"), this, &PreviewWindow::nextPage);
    next->setObjectName(QStringLiteral("actionNextPage"));
    // Shortcuts are matched before the key reaches the focused widget, so Page Down and Page Up
    // turn pages here instead of scrolling within one.
    next->setShortcut(QKeySequence(Qt::Key_PageDown));
    QAction* previous = page->addAction(QStringLiteral("Prethodna strana"), this, &PreviewWindow::previousPage);
    previous->setObjectName(QStringLiteral("actionPreviousPage"));
    previous->setShortcut(QKeySequence(Qt::Key_PageUp));
    QAction* jump = page->addAction(QStringLiteral("Idi na određenu stranu"), this, &PreviewWindow::askPage);
    jump->setObjectName(QStringLiteral("actionGoToPage"));
    jump->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    QAction* view = page->addAction(QStringLiteral("Promijeni pogled"), this, &PreviewWindow::askView);
    view->setObjectName(QStringLiteral("actionChangeView"));

    QMenu* zoom = menuBar()->addMenu(QStringLiteral("Pogled"));
    zoom->setObjectName(QStringLiteral("menuPogled"));
    for (int i = 0; i < int(std::size(Zooms)); ++i) {
        const QString text = QString::fromUtf8(Zooms[i].text);
        // The text is captured by value, as the loop variable is gone by the time the action is
        // triggered.
        QAction* a = zoom->addAction(text, this, [this, text] { applyZoom(text); });
        a->setObjectName(QStringLiteral("actionZoom%1").arg(i));
        a->setStatusTip(QString::fromUtf8(Zooms[i].status));
        // There is no action group, so applyZoom() and setPagesShown() set every check mark
        // themselves. This also restores the mark when the user picks the current zoom, since the
        // click itself has just unchecked it.
        a->setCheckable(true);
        m_zoomActions.append(a);
    }
}

void PreviewWindow::buildToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Pregled ispisa"));
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    QAction* print = bar->addAction(iconByName(PrinterIcon), QStringLiteral("Ispiši"), this, [this] { this->print(); });
    print->setObjectName(QStringLiteral("toolPrint"));
    QAction* cancel = bar->addAction(QStringLiteral("Odustani"), this, &QWidget::close);
    cancel->setObjectName(QStringLiteral("toolCancel"));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));

    auto* zoomButton = new QToolButton(bar);
    zoomButton->setObjectName(QStringLiteral("toolZoom"));
    zoomButton->setText(QStringLiteral("Pogled"));
    zoomButton->setPopupMode(QToolButton::InstantPopup);
    auto* zoomMenu = new QMenu(zoomButton);
    // These are the same action objects as in the menu bar, so check marks and behaviour match in
    // both places.
    for (QAction* a : m_zoomActions)
        zoomMenu->addAction(a);
    zoomButton->setMenu(zoomMenu);
    bar->addWidget(zoomButton);
    bar->addSeparator();

    const auto prompt = [bar](const QString& text) {
        auto* label = new QLabel(text, bar);
        label->setContentsMargins(8, 0, 4, 0);
        bar->addWidget(label);
        return label;
    };
    prompt(QStringLiteral("Strana:"))->setObjectName(QStringLiteral("promptPage"));
    m_page = toolSpin(QStringLiteral("page"), 1, qMax(1, m_model.pageCount()), bar);
    bar->addWidget(m_page);
    // refresh() also sets this box; the flag stops that from coming back as a jump.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int p) {
        if (!m_updating)
            goToPage(p);
    });

    prompt(QStringLiteral("Vodoravno:"))->setObjectName(QStringLiteral("promptAcross"));
    m_across = toolSpin(QStringLiteral("across"), 1, 8, bar);
    bar->addWidget(m_across);
    prompt(QStringLiteral("Okomito:"))->setObjectName(QStringLiteral("promptDown"));
    m_down = toolSpin(QStringLiteral("down"), 1, 8, bar);
    bar->addWidget(m_down);
    // A change of either box sends both values and switches the view to several pages, even from a
    // percent zoom. Without the flag, refresh() writing the counts would cause that switch too.
    const auto pagesChanged = [this] {
        if (!m_updating)
            setPagesShown(m_across->value(), m_down->value());
    };
    connect(m_across, &QSpinBox::valueChanged, this, pagesChanged);
    connect(m_down, &QSpinBox::valueChanged, this, pagesChanged);

    prompt(QStringLiteral("Pogled:"))->setObjectName(QStringLiteral("promptZoom"));
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    m_zoom->addItems(zoomChoices());
    m_zoom->setMinimumContentsLength(16);
    bar->addWidget(m_zoom);
    // activated() covers a pick from the list, returnPressed() a typed value such as 150, which
    // NoInsert keeps out of the list. Neither is emitted when refresh() sets the text, so no flag
    // is needed here.
    connect(m_zoom, &QComboBox::activated, this, [this](int) { zoomEntered(); });
    connect(m_zoom->lineEdit(), &QLineEdit::returnPressed, this, &PreviewWindow::zoomEntered);
}

// Call usePrintSystem() before this when another print system is wanted; otherwise the printer
// shown first is that of the system's own.
void PreviewWindow::open()
{
    showPrinterInUse();
    // The normal position is the stored one, else the whole screen (which is also what a
    // desktop without a window manager shows for a maximised window).
    QRect stored;
    // A stored rectangle is used only if it could be read and storedRectFits() accepts it.
    if (SettingsFile().windowRect(SettingsSection, stored) && storedRectFits(stored))
        setGeometry(stored);
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // The geometry set above must come before this call, so that it becomes the size the window
    // returns to when it is no longer maximised.
    showMaximized();
    raise();
    activateWindow();
}

int PreviewWindow::currentPage() const
{
    return m_view->firstPage();
}

// setFirstPage() limits the number to the document and emits nothing if the page stays the same,
// so refresh() is called here as well.
void PreviewWindow::goToPage(int page)
{
    m_view->setFirstPage(page);
    refresh();
}

// Moves by a whole screenful and relies on setFirstPage() for the limits. With 10 pages shown 2 x
// 2 from page 9, the sum 13 becomes 10; going back from page 3 gives -1, which becomes 1.
void PreviewWindow::nextPage()
{
    goToPage(m_view->firstPage() + m_view->pagesShown());
}

void PreviewWindow::previousPage()
{
    goToPage(m_view->firstPage() - m_view->pagesShown());
}

// The last page is already cut to the document: 10 pages shown 2 x 2 from page 9 give "Str. 9-10
// od 10".
QString PreviewWindow::pageStatus() const
{
    const int first = m_view->firstPage();
    const int last = m_view->lastPage();
    if (last > first)
        return QStringLiteral("Str. %1-%2 od %3").arg(first).arg(last).arg(m_model.pageCount());
    return QStringLiteral("Str. %1 od %2").arg(first).arg(m_model.pageCount());
}

QString PreviewWindow::zoomStatus() const
{
    return m_zoomStatusText;
}

QString PreviewWindow::zoomText() const
{
    return m_zoomText;
}

// First looks for a listed text, then for a number with an optional percent sign and word. "200"
// finds the 200% entry and takes its texts, while "150" has no entry, sets 150 percent and becomes
// "150% uvećanje", a form this method accepts again. On false, neither the view nor the stored
// texts have changed.
bool PreviewWindow::applyZoom(const QString& typed)
{
    const QString text = typed.trimmed();
    int choice = -1;
    for (int i = 0; i < int(std::size(Zooms)); ++i)
        if (text.compare(QString::fromUtf8(Zooms[i].text), Qt::CaseInsensitive) == 0)
            choice = i;
    int percent = 0;
    if (choice < 0) {
        // The word is matched but not used: "50% uvećanje" still means 50 percent. Four digits
        // don't match at all.
        static const QRegularExpression number(QStringLiteral("^(\\d{1,3})\\s*%?\\s*(uvećanje|smanjenje|pogled)?$"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = number.match(text);
        if (!m.hasMatch())
            return false;
        percent = m.captured(1).toInt();
        // The same limits as in PageView::setPercent(), but a value outside them is refused here
        // rather than silently adjusted. They also keep a typed number from hitting the special
        // values 0 and -1 in the search below.
        if (percent < 10 || percent > 800)
            return false;
        for (int i = 0; i < int(std::size(Zooms)); ++i)
            if (Zooms[i].percent == percent)
                choice = i;
    }

    if (choice >= 0) {
        const Zoom& z = Zooms[choice];
        // Several pages takes its counts from the tool bar boxes, which refresh() keeps equal to
        // the view's.
        if (z.percent == 0)
            m_view->setPages(m_across ? m_across->value() : 1, m_down ? m_down->value() : 1);
        else if (z.percent < 0)
            m_view->setPageWidth();
        else
            m_view->setPercent(z.percent);
        m_zoomText = QString::fromUtf8(z.text);
        m_zoomStatusText = QString::fromUtf8(z.status);
    } else {
        m_view->setPercent(percent);
        m_zoomText = QStringLiteral("%1% uvećanje").arg(percent);
        m_zoomStatusText = QStringLiteral("Uvećanje: %1%").arg(percent);
    }
    for (int i = 0; i < m_zoomActions.size(); ++i)
        m_zoomActions[i]->setChecked(i == choice);
    // The view's changed() signal has already run refresh(), but with the old zoom texts. This
    // second run shows the new ones.
    refresh();
    return true;
}

// Does the work of the several-pages branch of applyZoom() with given counts. The view limits them
// to 1 to 8, and refresh() shows the limited values.
void PreviewWindow::setPagesShown(int across, int down)
{
    m_view->setPages(across, down);
    m_zoomText = QString::fromUtf8(Zooms[0].text);
    m_zoomStatusText = QString::fromUtf8(Zooms[0].status);
    for (int i = 0; i < m_zoomActions.size(); ++i)
        m_zoomActions[i]->setChecked(i == 0);
    refresh();
}

void PreviewWindow::zoomEntered()
{
    if (!applyZoom(m_zoom->currentText())) {
        Messages(m_service).notice(QStringLiteral("Pogled \"%1\" nije ispravan. Izaberite pogled s popisa ili upišite "
                                                  "uvećanje od 10 do 800 (npr. 150).")
                                       .arg(m_zoom->currentText().trimmed()));
        // Puts the last valid zoom text back in place of the refused one.
        refresh();
    }
}

// Copies the view's state to the controls and never the other way. It may run more than once for
// one change, so it must stay free of side effects on the view.
void PreviewWindow::refresh()
{
    if (!m_page)
        return;
    m_updating = true;
    m_page->setValue(m_view->firstPage());
    m_across->setValue(m_view->across());
    m_down->setValue(m_view->down());
    // The text is left alone only when the user is in the field and it is already right, as
    // setting it again would disturb the cursor. A typed "150" differs from "150% uvećanje" and is
    // replaced.
    if (!m_zoom->lineEdit()->hasFocus() || m_zoom->currentText() != m_zoomText)
        m_zoom->setCurrentText(m_zoomText);
    m_updating = false;
    m_zoomStatus->setText(m_zoomStatusText);
    m_pageStatus->setText(pageStatus());
}

// Replaces the text and the parsed list together, or leaves both as they were when the text isn't
// valid.
bool PreviewWindow::setPageRange(const QString& range)
{
    const std::optional<QList<int>> pages = parsePageRange(range, m_model.pageCount());
    if (!pages)
        return false;
    m_range = range.trimmed();
    m_pages = *pages;
    return true;
}

// open() returns at once, so the result arrives through accepted(). Deletion on close waits for
// the event loop, which keeps the dialog valid while the handler reads it.
void PreviewWindow::askPage()
{
    auto* dialog = new GoToPageDialog(currentPage(), m_model.pageCount(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { goToPage(dialog->page()); });
    dialog->open();
}

void PreviewWindow::askView()
{
    auto* dialog = new ViewDialog(zoomChoices(), m_zoomText, m_view->across(), m_view->down(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const int across = dialog->across();
        const int down = dialog->down();
        const QString zoom = dialog->zoom().trimmed();
        const QString severalPages = QString::fromUtf8(Zooms[0].text);
        // A new zoom other than several pages wins, and the page counts are then ignored. If the
        // zoom was left alone but a count changed, or several pages was chosen, the counts apply:
        // at "100% pogled", changing across from 1 to 2 switches to several pages. With nothing
        // changed, nothing happens.
        const bool zoomChanged = zoom.compare(m_zoomText, Qt::CaseInsensitive) != 0;
        if (zoomChanged && zoom.compare(severalPages, Qt::CaseInsensitive) != 0) {
            if (!applyZoom(zoom))
                Messages(m_service).notice(QStringLiteral("Pogled \"%1\" nije ispravan.").arg(zoom));
        } else if (zoomChanged || across != m_view->across() || down != m_view->down()) {
            setPagesShown(across, down);
        }
    });
    dialog->open();
}

void PreviewWindow::askRange()
{
    auto* dialog = new PageRangeDialog(m_range, m_model.pageCount(), m_service, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The result needs no check, because the dialog has already parsed the same text against the
    // same page count.
    connect(dialog, &QDialog::accepted, this, [this, dialog] { setPageRange(dialog->range()); });
    dialog->open();
}

void PreviewWindow::askSaveAs()
{
    QString name = m_title.trimmed();
    // Replaces characters that Windows doesn't allow in file names: the title "A/B: 1" is offered
    // as "A_B_ 1.pdf".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("dokument");
    auto* dialog = new QFileDialog(this, QStringLiteral("Snimi kao"), QDir::current().filePath(name + QStringLiteral(".pdf")),
                                   QStringLiteral("PDF dokumenti (*.pdf)"));
    dialog->setObjectName(QStringLiteral("saveAsDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog when the user types a name without a suffix.
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) { saveAs(file); });
    dialog->open();
}

// Only pointers are kept, so the system and the target must stay alive for as long as this window
// may print.
void PreviewWindow::usePrintSystem(platform::PrintSystem& system, QPrinter* target)
{
    m_printSystem = &system;
    m_printTarget = target;
    showPrinterInUse();
}

QString PreviewWindow::printerStatus() const
{
    return m_printerStatus->text();
}

void PreviewWindow::showPrinterInUse()
{
    // Without a system given through usePrintSystem(), the default one is used, here and in
    // print().
    platform::PrintSystem& system = m_printSystem ? *m_printSystem : systemPrintSystem();
    const QString printer = printerInUse(system);
    m_printerStatus->setText(printer.isEmpty() ? QStringLiteral("Pisač nije postavljen")
                                               : QStringLiteral("Pisač: %1").arg(printer));
}

// Prints the selected pages, whatever the view shows. If the job doesn't reach a printer, the
// window stays open with a notice so the user can try again; otherwise it closes.
bool PreviewWindow::print()
{
    platform::PrintSystem& system = m_printSystem ? *m_printSystem : systemPrintSystem();
    const PrintResult result = printDocument(m_model, m_pages, m_title, system, m_printTarget);
    if (!result.reachedPrinter()) {
        // Reads the printer again, so the status bar matches the state after the failed attempt.
        showPrinterInUse();
        Messages(m_service).notice(result.message);
        return false;
    }
    // A queued job counts as success, but the user still gets its message before the window
    // closes.
    if (result.outcome == PrintResult::Queued)
        Messages(m_service).notice(result.message);
    // Emitted before close(), which starts the deletion of the window.
    emit printed();
    close();
    return true;
}

// Writes the same selected pages as print(), so a range of "1-3" gives a PDF of those pages only.
// Unlike printing, it leaves the window open on success too.
bool PreviewWindow::saveAs(const QString& file)
{
    QString error;
    if (!writePdf(m_model, file, m_pages, &error)) {
        qCWarning(logPrinting).noquote() << "PDF nije snimljen:" << m_model.name;
        Messages(m_service).notice(QStringLiteral("Dokument nije snimljen u \"%1\".|%2").arg(QDir::toNativeSeparators(file), error));
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Snimljeno: %1").arg(QDir::toNativeSeparators(file)), 5000);
    return true;
}

void PreviewWindow::storePosition()
{
    SettingsFile settings;
    // The window is normally maximised, so geometry() would store the full screen size;
    // normalGeometry() is the size to return to.
    settings.setWindowRect(SettingsSection, normalGeometry());
    settings.sync();
}

// Exit, cancel and a finished print all go through close(), so the position is stored here once
// for all of them.
void PreviewWindow::closeEvent(QCloseEvent* event)
{
    storePosition();
    QMainWindow::closeEvent(event);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Home and End on the pages go to the first and the last page.
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Needs Ctrl and no other modifier; a plain Home or End goes on to the view. Returning
        // true keeps the scroll area from handling the key as well.
        if (key->key() == Qt::Key_Home && key->modifiers() == Qt::ControlModifier) {
            goToPage(1);
            return true;
        }
        if (key->key() == Qt::Key_End && key->modifiers() == Qt::ControlModifier) {
            // The last page becomes the first one shown, so a view of several pages then holds
            // that page alone.
            goToPage(m_model.pageCount());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kalvion

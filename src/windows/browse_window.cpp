/*
 * Runs a register's list window from its declaration, either on its own or to choose a record for
 * a calling form. open() and openSelect() go through the same steps: open the table, build the
 * controls, show the window, start the list. The window and its entry form share the session's
 * table and its record buffer, which is filled from the highlighted row before a change or
 * deletion and read back after the form has stored. Each way of ending passes through complete(),
 * where the first answer counts and later ones are ignored.
 */
#include "browse_window.h"

#include "button_keys.h"
#include "dialog_units.h"
#include "document_launcher.h"
#include "icons.h"
#include "list_export.h"
#include "list_import.h"
#include "record_list.h"
#include "update_form.h"
#include "window_fit.h"
#include "window_relations.h"

#include "data/activity/activity_acts.h"
#include "data/activity/activity_log.h"
#include "data/program/globals.h"
#include "data/rules/numbering.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kalvion {

namespace {

// Drops the mnemonic marks so that an accessible name reads "Dodaj" and not "&Dodaj".
QString plain(QString s)
{
    return s.remove(QLatin1Char('&'));
}

QPushButton* makeButton(QWidget* parent, const QString& text, const QString& name, const QString& tip,
                        const QString& icon = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(plain(text).trimmed());
    if (!tip.isEmpty())
        b->setToolTip(tip);
    if (!icon.isEmpty())
        b->setIcon(iconByName(icon));
    b->setAutoDefault(false);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

// A button that was not declared is null and counts as unusable. isHidden() is asked instead of
// isVisible() because it is true only for a button hidden itself, not for one whose window is not
// shown at the moment.
bool usable(const QPushButton* b)
{
    return b && !b->isHidden() && b->isEnabled();
}

} // namespace

BrowseWindow::BrowseWindow(BrowseDecl decl, const WindowEnvironment& env, SessionPtr session, bool select)
    : m_decl(std::move(decl)), m_env(env), m_session(std::move(session)), m_select(select)
{
    setObjectName(m_decl.procedure);
    // The destructor takes the name off again. Since a window whose table fails to open is also
    // deleted, the two calls stay paired there too.
    messages().pushProcedure(m_decl.procedure);
}

BrowseWindow::~BrowseWindow()
{
    // A window destroyed without an answer still gives its caller one and releases it. This comes
    // first, while the list, the table and the session are still in place; after an earlier answer
    // it does nothing.
    complete(Response::Cancelled);
    // The list reads through the session's table: it goes first.
    delete m_list;
    m_list = nullptr;
    // After a failed openTable() there is nothing to close.
    if (m_tableOpen)
        table().close();
    messages().popProcedure();
}

TableManager& BrowseWindow::table() const
{
    return m_session->context().table(m_decl.table);
}

Messages& BrowseWindow::messages() const
{
    return m_session->context().messages();
}

BrowseWindow* BrowseWindow::open(BrowseDecl decl, const WindowEnvironment& env)
{
    // An ordinary window gets a session of its own, so its record buffer and last error are
    // separate from those of other register windows.
    auto session = std::make_shared<RegisterSession>(*env.service, env.location);
    auto* w = new BrowseWindow(std::move(decl), env, std::move(session), false);
    if (!w->openTable()) {
        delete w;
        return nullptr;
    }
    w->build();
    showWindow(w, env.area);
    w->start();
    return w;
}

BrowseWindow* BrowseWindow::openSelect(BrowseDecl decl, const WindowEnvironment& env, SessionPtr session,
                                       QWidget* caller, SelectDone done)
{
    // The select window works in the session it is given instead of making one.
    auto* w = new BrowseWindow(std::move(decl), env, std::move(session), true);
    // The callback is set before the table is opened, so that deleting the window after a failed
    // open reports the cancellation through it.
    w->m_done = std::move(done);
    if (!w->openTable()) {
        delete w; // answers cancelled
        return nullptr;
    }
    w->build();
    // The caller is disabled only once the table is open; a failed open leaves it usable.
    // complete() calls releaseCaller() when the choice is made or given up.
    disableUntilClosed(caller, w);
    showWindow(w, env.area);
    w->start();
    return w;
}

bool BrowseWindow::openTable()
{
    m_tableOpen = ok(table().open());
    return m_tableOpen;
}

void BrowseWindow::build()
{
    setWindowTitle(m_decl.title);
    setWindowIcon(iconByName(m_decl.icon));
    setAccessibleName(m_decl.title);

    // Where the MDI area is smaller than even the window's tightest layout, its body scrolls.
    auto* main = new QVBoxLayout(scrollingBody(this));

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);
    for (const TabDecl& t : m_decl.tabs)
        m_tabs->addTab(t.caption);
    main->addWidget(m_tabs);

    auto* sheet = new QFrame(this);
    sheet->setObjectName(QStringLiteral("sheet"));
    sheet->setFrameShape(QFrame::StyledPanel);
    auto* sheetLayout = new QVBoxLayout(sheet);

    m_tabExtras = new QStackedWidget(sheet);
    m_tabExtras->setObjectName(QStringLiteral("tabExtras"));
    bool anyExtra = false;
    for (const TabDecl& t : m_decl.tabs) {
        // The tab's controls are created before the list exists. refresh() and highlighted() check
        // for a missing list, so a control that calls them while being set up gets nothing done
        // instead of a crash.
        QWidget* extra = t.extra ? t.extra(*this) : nullptr;
        if (extra)
            anyExtra = true;
        // A tab without controls gets a blank page, which keeps page numbers equal to tab numbers;
        // tabChanged() switches pages by the tab's index. In the requests register page 0 is blank
        // and page 1 holds the kinds.
        m_tabExtras->addWidget(extra ? extra : new QWidget(m_tabExtras));
    }
    m_tabExtras->setVisible(anyExtra);
    m_tabExtras->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    sheetLayout->addWidget(m_tabExtras);

    auto* locatorRow = new QHBoxLayout;
    m_locatorPrompt = new QLabel(QStringLiteral("Traži :"), sheet);
    m_locatorPrompt->setObjectName(QStringLiteral("locatorPrompt"));
    m_locator = new QLineEdit(sheet);
    m_locator->setObjectName(QStringLiteral("locator"));
    // The field only shows the search: it takes neither focus nor typing, and its text arrives
    // through the list's searchTextChanged signal.
    m_locator->setReadOnly(true);
    m_locator->setFocusPolicy(Qt::NoFocus);
    m_locator->setAccessibleName(QStringLiteral("Traži"));
    m_locatorPrompt->setBuddy(m_locator);
    m_locator->setMaximumWidth(DialogUnits::of(this).x(160));
    locatorRow->addWidget(m_locatorPrompt);
    locatorRow->addWidget(m_locator, 1);
    locatorRow->addStretch(1);
    sheetLayout->addLayout(locatorRow);

    m_list = new RecordList(table(), sheet);
    m_list->setAccessibleName(m_decl.title);
    QString error;
    // A faulty column format is written to the log and the window still opens.
    if (!m_list->setColumns(m_decl.columnFormat, m_decl.columns, m_decl.icons, &error))
        qWarning("%s: column format: %s", qPrintable(m_decl.procedure), qPrintable(error));
    m_list->setSelectMode(m_select);
    // The list's own actions are allowed when the matching button could be pressed, so hiding or
    // disabling a button also blocks its key. Selecting needs select mode as well, because the
    // select button may be visible in an ordinary window.
    m_list->setActionFilter([this](ListAction a) {
        switch (a) {
        case ListAction::Insert:
            return usable(m_insert);
        case ListAction::Change:
            return usable(m_change);
        case ListAction::Delete:
            return usable(m_delete);
        case ListAction::Select:
            return m_select && usable(m_selectButton);
        }
        return false;
    });
    sheetLayout->addWidget(m_list, 1);
    main->addWidget(sheet, 1);

    // Buttons.
    auto* row1 = new QHBoxLayout;
    if (!m_decl.help.isEmpty()) {
        m_help = makeButton(this, QStringLiteral("Pomoć"), QStringLiteral("help"), QString(), HelpIcon);
        connect(m_help, &QPushButton::clicked, this, &BrowseWindow::pressHelp);
        row1->addWidget(m_help);
    }
    if (m_decl.insert.present) {
        m_insert = makeButton(this, m_decl.insert.text, QStringLiteral("insert"), m_decl.insert.tip);
        connect(m_insert, &QPushButton::clicked, this, &BrowseWindow::pressInsert);
        row1->addWidget(m_insert);
    }
    if (m_decl.change.present) {
        m_change = makeButton(this, m_decl.change.text, QStringLiteral("change"), m_decl.change.tip);
        connect(m_change, &QPushButton::clicked, this, &BrowseWindow::pressChange);
        row1->addWidget(m_change);
    }
    if (m_decl.remove.present) {
        m_delete = makeButton(this, m_decl.remove.text, QStringLiteral("delete"), m_decl.remove.tip);
        connect(m_delete, &QPushButton::clicked, this, &BrowseWindow::pressDelete);
        row1->addWidget(m_delete);
    }
    if (m_decl.select.present) {
        m_selectButton = makeButton(this, m_decl.select.text, QStringLiteral("select"), m_decl.select.tip);
        connect(m_selectButton, &QPushButton::clicked, this, &BrowseWindow::pressSelect);
        // In select mode the button is shown in any case; otherwise only a declaration with
        // SelectVisibility::Always shows it.
        const bool visible = m_select || m_decl.selectVisibility == SelectVisibility::Always;
        m_selectButton->setVisible(visible);
        m_selectButton->setDefault(m_select);
        row1->addWidget(m_selectButton);
    }
    row1->addStretch(1);
    main->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    for (int i = 0; i < m_decl.buttons.size(); ++i) {
        const ButtonDecl& d = m_decl.buttons[i];
        // A button declared without a name is called by its position counted from 1, so the third
        // one becomes "button3".
        const QString name = d.objectName.isEmpty() ? QStringLiteral("button%1").arg(i + 1) : d.objectName;
        // A declared icon wins; without one, a button that starts a document gets the printer icon
        // and any other button none.
        const QString icon = !d.icon.isEmpty() ? d.icon : (d.procedure.isEmpty() ? QString() : PrinterIcon);
        QPushButton* b = makeButton(this, d.text, name, d.tip, icon);
        // The handler keeps the index, not the loop's references. pressButton() looks it up in
        // both m_buttons and m_decl.buttons, so the two lists must stay the same length and in the
        // same order.
        connect(b, &QPushButton::clicked, this, [this, i] { pressButton(i); });
        m_buttons.append(b);
        row2->addWidget(b);
    }
    // Every register's list can be taken to a spreadsheet.
    QPushButton* exportButton = makeButton(this, QStringLiteral("Izvoz"), QStringLiteral("export"),
                                           QStringLiteral("Izvoz popisa u CSV datoteku"));
    connect(exportButton, &QPushButton::clicked, this, &BrowseWindow::pressExport);
    row2->addWidget(exportButton);
    // And new records can come in from one.
    QPushButton* importButton = makeButton(this, QStringLiteral("Uvoz"), QStringLiteral("import"),
                                           QStringLiteral("Uvoz novih zapisa iz CSV datoteke"));
    connect(importButton, &QPushButton::clicked, this, &BrowseWindow::pressImport);
    row2->addWidget(importButton);
    row2->addStretch(1);
    if (m_decl.close.present) {
        m_close = makeButton(this, m_decl.close.text, QStringLiteral("close"), m_decl.close.tip);
        connect(m_close, &QPushButton::clicked, this, &BrowseWindow::pressClose);
        row2->addWidget(m_close);
    }
    main->addLayout(row2);

    // Connected only now because adding the first tab already changes the current one, and
    // tabChanged() needs the list and the locator. start() makes the first call itself.
    connect(m_tabs, &QTabBar::currentChanged, this, &BrowseWindow::tabChanged);
    connect(m_list, &RecordList::actionRequested, this, [this](ListAction a) { onListAction(int(a)); });
    connect(m_list, &RecordList::searchTextChanged, m_locator, &QLineEdit::setText);
    connect(m_list, &RecordList::rowsChanged, this, &BrowseWindow::updateButtons);
    connect(m_list, &RecordList::highlightChanged, this, &BrowseWindow::updateButtons);

    const QSize designed = DialogUnits::of(this).size(m_decl.designedSize);
    setMinimumSize(designed);
    resize(designed);
}

void BrowseWindow::start()
{
    // The hook runs before the list gets its first order and range, so what it prepares is already
    // there when the tab's range is asked for.
    if (m_decl.opened)
        m_decl.opened(*this);
    tabChanged(m_tabs->currentIndex());
    m_list->setFocus();
    // What another copy of the program (or a tool) stores shows in an open list within a few
    // seconds, without the user having to act. Asking whether anything changed is cheap on both
    // back-ends; a broken server connection answers "nothing" until the user's next action
    // connects again and reports.
    m_seenStamp = context().dataStamp();
    // The timer is a child of the window and ends with it.
    auto* watch = new QTimer(this);
    watch->setInterval(ChangeWatchMs);
    connect(watch, &QTimer::timeout, this, [this] {
        // Not under a question the user is answering: its rows stay as they were asked about.
        if (isVisible() && !m_finished && !QApplication::activeModalWidget() &&
            context().dataStamp() != m_seenStamp)
            refresh();
    });
    watch->start();
}

// A tab without a range function gives an empty list, which means no restriction. A tab that wants
// to show nothing has to return a value that no record has.
QList<qint64> BrowseWindow::rangeOf(int tab)
{
    if (tab < 0 || tab >= m_decl.tabs.size() || !m_decl.tabs[tab].range)
        return {};
    return m_decl.tabs[tab].range(*this);
}

void BrowseWindow::tabChanged(int index)
{
    // The tab bar reports -1 when it has no tabs.
    if (index < 0 || index >= m_decl.tabs.size())
        return;
    const TabDecl& t = m_decl.tabs[index];
    m_list->setOrder(t.key, t.locator, rangeOf(index));
    // The search field appears only for an incremental locator that asks for it; other locators
    // work without a visible entry.
    const bool entry = t.locator.kind == LocatorDecl::Kind::Incremental && t.locator.showEntry;
    m_locatorPrompt->setVisible(entry);
    m_locator->setVisible(entry);
    // Text searched for on the previous tab belongs to another key and would be misleading here.
    m_locator->clear();
    m_tabExtras->setCurrentIndex(index);
    // Only a tab with controls of its own gives them room above the list.
    m_tabExtras->setVisible(bool(t.extra));
    updateButtons();
}

int BrowseWindow::currentTab() const
{
    return m_tabs ? m_tabs->currentIndex() : -1;
}

void BrowseWindow::setCurrentTab(int index)
{
    if (m_tabs)
        m_tabs->setCurrentIndex(index);
}

std::optional<Record> BrowseWindow::highlighted() const
{
    return m_list ? m_list->highlighted() : std::nullopt;
}

// Reads the highlighted row anew and puts it into the table's record buffer, from which the form
// and complete() go on. If the row cannot be had, the buffer is left alone and false tells the
// caller not to proceed.
bool BrowseWindow::loadHighlighted()
{
    if (!m_list)
        return false;
    const std::optional<Record> r = m_list->highlightedFresh();
    if (!r)
        return false;
    table().record() = *r;
    return true;
}

int BrowseWindow::rowCount() const
{
    return m_list ? m_list->rows() : 0;
}

void BrowseWindow::refresh()
{
    if (!m_list)
        return;
    const int tab = currentTab();
    const QList<qint64> range = rangeOf(tab);
    // When the range has changed since the list was set up, the list needs a new order call, as a
    // plain reread would keep the old range. With equal ranges, such as two empty ones, rereading
    // is enough.
    if (tab >= 0 && range != m_list->listModel()->range())
        m_list->setOrder(m_decl.tabs[tab].key, m_decl.tabs[tab].locator, range);
    else
        m_list->reread();
    // Remembering the stamp keeps the next timer tick from rereading the list for a change that is
    // already shown.
    m_seenStamp = context().dataStamp();
    updateButtons();
}

// Used after a record was stored: the list is reread with that record as its reference. Unlike
// refresh(), this does not ask the tab for its range again.
void BrowseWindow::refreshAt(const Record& record)
{
    if (!m_list)
        return;
    m_list->rereadAt(record);
    m_seenStamp = context().dataStamp();
    updateButtons();
}

void BrowseWindow::updateButtons()
{
    const bool rows = rowCount() > 0;
    if (m_change)
        m_change->setEnabled(rows);
    if (m_delete)
        m_delete->setEnabled(rows);
    // In select mode there must be a row to choose. In an ordinary window an always visible button
    // stays enabled on an empty list, since pressing it there only closes the window.
    if (m_selectButton)
        m_selectButton->setEnabled(rows ||
                                   (!m_select && m_decl.selectVisibility == SelectVisibility::Always));
    // Buttons that do not need a row are not touched, so a state set for them elsewhere survives.
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_decl.buttons[i].needsRow)
            m_buttons[i]->setEnabled(rows);
}

// Keys and menu choices from the list go through the same methods as the buttons and so meet the
// same checks.
void BrowseWindow::onListAction(int action)
{
    switch (ListAction(action)) {
    case ListAction::Insert:
        pressInsert();
        break;
    case ListAction::Change:
        pressChange();
        break;
    case ListAction::Delete:
        pressDelete();
        break;
    case ListAction::Select:
        pressSelect();
        break;
    }
}

void BrowseWindow::pressInsert()
{
    if (!usable(m_insert) || !m_decl.form)
        return;
    // The last number is looked up only when the declaration asks for numbering and the table has
    // a rule for it; otherwise the form opens straight away.
    if (const std::optional<Numbering> n = numberingOf(m_decl.table); m_decl.numbering && n) {
        // Cleared first so that the check after the search sees a failure of this search and not
        // one left by an earlier action.
        context().setLastError({});
        const quint32 last = table().highestBelow(n->key, n->ceiling);
        // A number that could not be read (the user has been told) would be a guess that
        // collides with a stored record: the form does not open.
        if (context().lastError().failed())
            return;
        // The number has to be stored before openForm(), so that it is in place when the form is
        // made.
        if (m_decl.numbering->lastNumber)
            m_decl.numbering->lastNumber->store(last);
    }
    openForm(RequestMode::Insert);
}

void BrowseWindow::pressChange()
{
    // loadHighlighted() stands last so that the record buffer is overwritten only when the form is
    // really going to open. If the row is gone, nothing opens.
    if (!usable(m_change) || !m_decl.form || !loadHighlighted())
        return;
    openForm(RequestMode::Change);
}

void BrowseWindow::pressDelete()
{
    if (!usable(m_delete) || !m_decl.form || !loadHighlighted())
        return;
    // Nothing is deleted here; the form is opened on the loaded record in delete mode and the list
    // is refreshed only if it reports completion.
    openForm(RequestMode::Delete);
}

void BrowseWindow::pressSelect()
{
    if (!usable(m_selectButton))
        return;
    if (m_select && rowCount() == 0)
        return;
    // The answer is given before the window closes. closeEvent() then calls complete() with
    // Cancelled, which is ignored because the window has already answered.
    complete(Response::Completed);
    closeWindow(this);
}

void BrowseWindow::pressClose()
{
    // A register without a close button can still be closed from here, which the Esc key in select
    // mode relies on; only a disabled button stops it.
    if (m_close && !m_close->isEnabled())
        return;
    // A window waiting on this one may refuse to close, and then neither the answer nor the
    // closing happens.
    if (!closeWaitingWindows(this))
        return;
    complete(Response::Cancelled);
    closeWindow(this);
}

void BrowseWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc gives up a choice only in select mode and without modifiers. In an ordinary window it
    // goes on to the usual key handling.
    if (m_select && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        pressClose();
        return;
    }
    if (pressFocusedButton(this, event))
        return;
    QWidget::keyPressEvent(event);
}

void BrowseWindow::pressHelp()
{
    if (!usable(m_help))
        return;
    // The pieces are joined without a separator and passed on through the global POMOCTEKST.
    POMOCTEKST.set(m_decl.help.join(QString()));
    messages().help(POMOCTEKST.get());
}

void BrowseWindow::pressButton(int index)
{
    if (index < 0 || index >= m_buttons.size() || !usable(m_buttons[index]))
        return;
    const ButtonDecl& d = m_decl.buttons[index];
    // A named document takes precedence: its button runs prepare, starts the document and
    // refreshes, and a `pressed` handler is used only when no procedure is named. prepare has to
    // come first, as it hands over the number the document will print.
    if (!d.procedure.isEmpty()) {
        if (d.prepare)
            d.prepare(*this);
        startDocument(d.procedure);
        refresh();
    } else if (d.pressed) {
        d.pressed(*this);
    }
}

// Without a launcher, or when the launcher cannot start the document, the user gets message 27
// with the procedure's name and the result is false.
bool BrowseWindow::startDocument(const QString& procedure)
{
    DocumentLauncher* launcher = documentLauncher();
    if (launcher && launcher->start(procedure, context().location()))
        return true;
    MessageArgs args;
    args.message = procedure;
    messages().raise(27, args);
    return false;
}

QPushButton* BrowseWindow::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void BrowseWindow::openForm(RequestMode mode)
{
    FormDecl form = m_decl.form();
    // The form answers later, when this window may already be gone; the guarded pointer lets the
    // callback notice that.
    QPointer<BrowseWindow> self(this);
    UpdateForm::open(std::move(form), mode, m_env, m_session, this, [self, mode](Response r) {
        if (!self)
            return;
        // After a deletion there is no record to return to, so the list is simply refreshed. After
        // an insert or change it is reread at the record left in the table's buffer. A cancelled
        // form causes no reread, but the focus still returns to the list.
        if (mode == RequestMode::Delete) {
            if (r == Response::Completed)
                self->refresh();
        } else if (r == Response::Completed) {
            self->refreshAt(self->table().record());
        }
        if (self->m_list)
            self->m_list->setFocus();
    });
}

void BrowseWindow::complete(Response response)
{
    if (m_finished)
        return;
    // Set before anything else because releasing the caller, the signal and the callback can each
    // lead back here; a second call then returns at once.
    m_finished = true;
    // The record stays blank unless a choice was completed in select mode. If the chosen row can
    // no longer be read, the answer turns into Cancelled, so a caller told Completed has a record
    // that was just read.
    Record chosen(m_decl.table);
    if (m_select && response == Response::Completed) {
        if (loadHighlighted())
            chosen = table().record();
        else
            response = Response::Cancelled;
    }
    m_response = response;
    releaseCaller(this);
    // The callback is moved out of the window and called last, when the window's own state is
    // settled, and it cannot be called a second time.
    SelectDone done = std::move(m_done);
    m_done = nullptr;
    emit closedWith(response);
    if (done)
        done(response, chosen);
}

// Ends the window with the given answer without asking waiting windows first, unlike pressClose().
// closeEvent() does not ask either, since the window has answered by then.
void BrowseWindow::finish(Response response)
{
    complete(response);
    closeWindow(this);
}

void BrowseWindow::closeEvent(QCloseEvent* event)
{
    // Its open form asks about its changes first; keeping them keeps the browse open too.
    if (!m_finished && !closeWaitingWindows(this)) {
        event->ignore();
        return;
    }
    // Covers closing by the window frame, where no button has answered yet; after an earlier
    // answer this has no effect.
    complete(Response::Cancelled);
    event->accept();
}

} // namespace kalvion

namespace kalvion {

void BrowseWindow::pressExport()
{
    const QString suggested =
        QDir::current().absoluteFilePath(tableDef(m_decl.table).label + QStringLiteral(".csv"));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Izvoz popisa"), suggested,
                                                      QStringLiteral("CSV datoteke (*.csv)"));
    // An empty path means the user cancelled the dialog.
    if (!path.isEmpty())
        exportList(path);
}

void BrowseWindow::pressImport()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Uvoz u %1").arg(tableDef(m_decl.table).label),
                                                      QDir::currentPath(),
                                                      QStringLiteral("CSV datoteke (*.csv *.txt)"));
    if (!path.isEmpty())
        importRecords(path);
}

// Separate from the dialog so that an import can also be run with a known path. The list is
// refreshed only when the import reports that it stored something.
bool BrowseWindow::importRecords(const QString& path)
{
    const bool stored = importIntoRegister(this, context(), m_decl.table, path);
    if (stored)
        refresh();
    return stored;
}

bool BrowseWindow::exportList(const QString& path)
{
    QString error;
    QString note;
    // The export takes the list's model rather than the table. A note is shown whether or not the
    // file was written; an error ends the export before the activity log is touched.
    const bool written = exportListToCsv(*m_list->listModel(), path, error, &note);
    if (!note.isEmpty())
        messages().notice(note);
    if (!written) {
        messages().notice(error);
        return false;
    }
    // The log entry follows a successful export. If it fails, the file remains on disk and the
    // user is told so, yet the result is false: true means both written and logged.
    if (!activity::recordExport(context(), QStringLiteral("CSV"), {activity::registerName(m_decl.table)},
                                path)) {
        messages().notice(QStringLiteral("Popis je izvezen u %1, ali izvoz se ne može upisati u dnevnik "
                                         "aktivnosti: %2.")
                              .arg(QDir::toNativeSeparators(path), context().lastError().text));
        return false;
    }
    return true;
}

} // namespace kalvion

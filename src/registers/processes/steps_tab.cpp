/*
 * Lists the steps of the process shown in the process form and lets the user add, change, delete,
 * move and renumber them. sync() ties the list to the process number standing in the form. Most
 * presses first load the highlighted step into the record buffer of the steps table, which the
 * step form shares through the session, and the list is reread once the operation ends. Steps are
 * stored at once, even under a process not yet stored itself, so m_added remembers those for
 * dropAddedSteps() to take back.
 */
#include "steps_tab.h"

#include "processes.h"
#include "step_order.h"

#include "data/program/globals.h"
#include "data/rules/numbering.h"
#include "data/records/context.h"
#include "data/records/table_manager.h"
#include "windows/icons.h"
#include "windows/record_list.h"
#include "windows/update_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvion::processes {

namespace {

const QString NumberField = QStringLiteral("GGPR:BROJPR");

// The six column groups stand in the same order as the bindings given to setColumns() in the
// constructor; change both together.
const QString ColumnFormat = QStringLiteral(
    "19R(4)|M~Rbr.~C(0)@n6~.~@117L(1)|M~Naziv koraka~C(0)@s100@79L(1)|M~Izvršitelji~C(0)@s250@130L(1)|M~"
    "Smjernice~C(0)@s255@50R(1)|M~Int. br. koraka~C(0)@n13@26R(10)|M~Interni broj procesa~C(0)@n13@");

QToolButton* iconButton(QWidget* parent, const QString& icon, const QString& name, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(iconByName(icon));
    b->setToolTip(tip);
    // The button shows only an icon, so the tip also serves as its accessible name.
    b->setAccessibleName(tip);
    b->setAutoRaise(false);
    return b;
}

QPushButton* textButton(QWidget* parent, const QString& text, const QString& name, const QString& tip)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    // In a dialog Qt makes push buttons auto-default, and Enter could then press one of these
    // instead of the form's own default button.
    b->setAutoDefault(false);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

// A null button counts as unusable, so callers need no test of their own.
bool usable(const QAbstractButton* b)
{
    return b && b->isEnabled();
}

} // namespace

// The widget is created without a parent; the caller takes it over.
QWidget* StepsTab::make(UpdateForm& form)
{
    return new StepsTab(form);
}

StepsTab::StepsTab(UpdateForm& form) : m_form(form), m_session(form.session())
{
    setObjectName(QStringLiteral("steps"));
    // Remembered because the destructor may close only what was opened here, and because sync(),
    // editable(), freeNumber() and dropAddedSteps() do nothing with the table when opening failed.
    m_open = ok(steps().open());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new RecordList(steps(), this);
    m_list->setObjectName(QStringLiteral("stepList"));
    m_list->setAccessibleName(QStringLiteral("Koraci procesa"));
    QString error;
    if (!m_list->setColumns(ColumnFormat,
                            {ColumnBinding::of(GGKO::RBR), ColumnBinding::of(GGKO::NAZIV),
                             ColumnBinding::of(GGKO::IZVRSITELJ), ColumnBinding::of(GGKO::SMJERNICE),
                             ColumnBinding::of(GGKO::BROJKO), ColumnBinding::of(GGKO::BROJPR)},
                            {}, &error))
        qWarning("UpdateGGProces: steps column format: %s", qPrintable(error));
    m_list->setMinimumHeight(fontMetrics().height() * 8);
    // Actions asked for in the list itself obey the same enabled state as the buttons, so a form
    // opened for viewing cannot be edited by way of the list. Selecting has no meaning here and is
    // refused.
    m_list->setActionFilter([this](ListAction a) {
        switch (a) {
        case ListAction::Insert:
            return usable(m_insert);
        case ListAction::Change:
            return usable(m_change);
        case ListAction::Delete:
            return usable(m_delete);
        case ListAction::Select:
            return false;
        }
        return false;
    });
    layout->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    m_up = iconButton(this, QStringLiteral("gore.ico"), QStringLiteral("stepUp"), QStringLiteral("Korak gore"));
    m_down = iconButton(this, QStringLiteral("dolje.ico"), QStringLiteral("stepDown"), QStringLiteral("Korak dolje"));
    m_renumber = iconButton(this, QStringLiteral("Find.ico"), QStringLiteral("stepRenumber"),
                            QStringLiteral("Ponovno numeriranje koraka"));
    m_insert = textButton(this, QStringLiteral("&Dodaj"), QStringLiteral("stepInsert"), QStringLiteral("Insert a Record"));
    m_change = textButton(this, QStringLiteral("&Promijeni"), QStringLiteral("stepChange"),
                          QStringLiteral("Change the Record"));
    m_delete = textButton(this, QStringLiteral("&Briši"), QStringLiteral("stepDelete"), QStringLiteral("Delete the Record"));
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    buttons->addWidget(m_renumber);
    buttons->addStretch(1);
    buttons->addWidget(m_insert);
    buttons->addWidget(m_change);
    buttons->addWidget(m_delete);
    layout->addLayout(buttons);

    connect(m_up, &QToolButton::clicked, this, &StepsTab::pressUp);
    connect(m_down, &QToolButton::clicked, this, &StepsTab::pressDown);
    connect(m_renumber, &QToolButton::clicked, this, &StepsTab::pressRenumber);
    connect(m_insert, &QPushButton::clicked, this, &StepsTab::pressInsert);
    connect(m_change, &QPushButton::clicked, this, &StepsTab::pressChange);
    connect(m_delete, &QPushButton::clicked, this, &StepsTab::pressDelete);
    // Leads to the same methods as the buttons, so their checks apply to both ways in.
    connect(m_list, &RecordList::actionRequested, this, [this](ListAction a) {
        if (a == ListAction::Insert)
            pressInsert();
        else if (a == ListAction::Change)
            pressChange();
        else if (a == ListAction::Delete)
            pressDelete();
    });
    connect(m_list, &RecordList::rowsChanged, this, &StepsTab::updateButtons);
    connect(m_list, &RecordList::highlightChanged, this, &StepsTab::updateButtons);
    updateButtons();
}

StepsTab::~StepsTab()
{
    // Left to Qt, the list would be deleted by the QWidget destructor, which runs after this body
    // and so after close().
    delete m_list; // before the table it reads closes
    m_list = nullptr;
    if (m_open)
        steps().close();
}

// The table comes from the form's session, so its record buffer is shared with whatever else works
// in that session; a value in it lasts only until the next operation on the table.
TableManager& StepsTab::steps() const
{
    return m_session->context().table(TableId::GGKorak);
}

bool StepsTab::editable() const
{
    return m_open && m_form.mode() != RequestMode::View;
}

void StepsTab::sync()
{
    if (!m_open)
        return;
    const quint32 process = quint32(m_form.value(NumberField).toULongLong());
    // With the same process the list is only reread. The range is compared too, because the
    // numbers may agree while the list has not yet been limited to that process.
    if (process == m_process && m_list->listModel()->range() == QList<qint64>{process}) {
        m_list->reread();
        return;
    }
    m_process = process;
    // Sorts by ordinal and limits the list to this process: for process 12 the range is {12}.
    m_list->setOrder(GGKO::KBROJPRRBR, LocatorDecl::digitStep(GGKO::RBR.index), {qint64(process)});
    updateButtons();
}

// Starts from the proposed number and skips those that still have steps: if 8 has some and 9 has
// none, 8 gives 9. Without an open table the proposal is returned unchecked.
quint32 StepsTab::freeNumber(quint32 from)
{
    if (!m_open)
        return from;
    return firstNumberWithoutSteps(steps(), from, numberingOf(TableId::GGProces)->ceiling);
}

void StepsTab::dropAddedSteps()
{
    if (!m_open || m_added.isEmpty())
        return;
    // A step the user has added and deleted again is still in m_added; that does no harm, as
    // removeSteps() passes over steps already gone.
    removeSteps(steps(), m_added);
    m_added.clear();
}

void StepsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The process number may have been changed on another tab while this one was hidden.
    sync();
}

// Adding needs only an editable form; the other actions also need a row to work on.
void StepsTab::updateButtons()
{
    const bool edit = editable();
    const bool rows = m_list && m_list->rows() > 0;
    m_insert->setEnabled(edit);
    m_change->setEnabled(edit && rows);
    m_delete->setEnabled(edit && rows);
    m_up->setEnabled(edit && rows);
    m_down->setEnabled(edit && rows);
    m_renumber->setEnabled(edit && rows);
}

bool StepsTab::loadHighlighted()
{
    // Takes the step as read afresh, not as last displayed. When there is none, the buffer is left
    // alone and the caller stops.
    const std::optional<Record> r = m_list->highlightedFresh();
    if (!r)
        return false;
    steps().record() = *r;
    return true;
}

// After a move the highlight follows the step to its new ordinal; otherwise the list is just read
// again. The focus goes back to the list because a click may have left it on the button.
void StepsTab::afterMove(bool moved, const Record& step)
{
    if (moved)
        m_list->rereadAt(step);
    else
        m_list->reread();
    m_list->setFocus();
}

void StepsTab::pressUp()
{
    if (!usable(m_up) || !loadHighlighted())
        return;
    // The step is named by its own number, which a move does not change. With ordinal 3 it takes
    // 2, and the step that held 2 takes 3.
    const StepMove m = moveStepUp(steps(), steps().record().get(GGKO::BROJKO));
    afterMove(m.moved, m.step);
}

void StepsTab::pressDown()
{
    if (!usable(m_down) || !loadHighlighted())
        return;
    const StepMove m = moveStepDown(steps(), steps().record().get(GGKO::BROJKO));
    afterMove(m.moved, m.step);
}

void StepsTab::pressRenumber()
{
    if (!usable(m_renumber))
        return;
    // Taken before the renumbering, while the highlighted row is still known.
    const std::optional<Record> kept = m_list->highlighted();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    renumberSteps(steps(), m_process);
    QApplication::restoreOverrideCursor();
    // The same step stays highlighted under its new ordinal.
    if (kept) {
        // Looked up by step number, since the ordinal may have changed: ordinals 2, 5, 5 become 1,
        // 2, 3, and the last step is found again at 3.
        steps().record().clear();
        steps().record().set(GGKO::BROJKO, kept->get(GGKO::BROJKO));
        if (ok(steps().fetch(GGKO::KBROJKO))) {
            m_list->rereadAt(steps().record());
            return;
        }
    }
    // Reached when nothing was highlighted or the step can no longer be fetched.
    m_list->reread();
}

void StepsTab::pressInsert()
{
    if (!usable(m_insert))
        return;
    // Brings m_process up to date with the form first, as both the numbers below and the new
    // step's process depend on it.
    sync();
    const NewStepNumbers n = newStepNumbers(steps(), m_process);
    // The globals take the last numbers used, not the next ones, and must be set before the form
    // opens: 41 and 3 here lead to a proposal of 42 and 4.
    ZadnjiBrojKO.store(n.lastNumber);
    ZadnjiRbrKO.store(n.lastOrdinal);
    openStepForm(int(RequestMode::Insert));
}

void StepsTab::pressChange()
{
    if (!usable(m_change) || !loadHighlighted())
        return;
    openStepForm(int(RequestMode::Change));
}

void StepsTab::pressDelete()
{
    if (!usable(m_delete) || !loadHighlighted())
        return;
    openStepForm(int(RequestMode::Delete));
}

void StepsTab::openStepForm(int mode)
{
    const auto m = RequestMode(mode);
    // The answer may come after this tab has been destroyed; the QPointer is null by then and the
    // callback returns without touching it.
    QPointer<StepsTab> self(this);
    UpdateForm::open(updateGGKorak(m_process), m, m_form.environment(), m_session, &m_form, [self, m](Response r) {
        if (!self)
            return;
        // Only steps added while the process itself is being inserted are recorded. Those added to
        // a process already stored stay, even if its change is given up.
        if (r == Response::Completed && m == RequestMode::Insert && self->m_form.mode() == RequestMode::Insert) {
            // Stored at once: a new process given up takes them with it, so the form asks.
            self->m_added.append(quint32(self->steps().record().get(GGKO::BROJKO)));
            self->m_form.markChanged();
        }
        // After an insert or a change the buffer still holds the step, and the list goes to it. A
        // deleted step leaves nothing to go to, and a cancelled form nothing new.
        if (r == Response::Completed && m != RequestMode::Delete)
            self->m_list->rereadAt(self->steps().record());
        else
            self->m_list->reread();
        self->m_list->setFocus();
    });
}

} // namespace kalvion::processes

#include "update_form.h"

#include "browse_window.h"
#include "dialog_units.h"
#include "form_controls.h"
#include "icons.h"
#include "window_relations.h"

#include "data/context.h"
#include "data/dictionary.h"
#include "data/globals.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvion {

namespace {

const QString ViewCaption = QStringLiteral("View Record");
const QString BadDate = QStringLiteral("Datum nije ispravan. Upišite ga u obliku dd.mm.gggg (npr. 01.02.2024).");

QString plain(QString s)
{
    return s.remove(QLatin1Char('&'));
}

QLabel* greyLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0x70, 0x70, 0x70));
    l->setPalette(p);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.92);
    l->setFont(f);
    l->setWordWrap(true);
    l->setObjectName(QStringLiteral("hint"));
    return l;
}

bool realFocusReason(Qt::FocusReason r)
{
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
           r == Qt::ShortcutFocusReason || r == Qt::OtherFocusReason;
}

// Where the items of one column of a tab go: a grid, or the grid of the open group box.
struct Column
{
    QVBoxLayout* box = nullptr;
    QGridLayout* grid = nullptr;
    int row = 0;
    QGridLayout* outerGrid = nullptr;
    int outerRow = 0;
    bool inGroup = false;
};

} // namespace

UpdateForm::UpdateForm(FormDecl decl, RequestMode mode, const WindowEnvironment& env, SessionPtr session)
    : m_decl(std::move(decl)), m_mode(mode), m_env(env), m_session(std::move(session))
{
    setObjectName(m_decl.procedure);
    messages().pushProcedure(m_decl.procedure);
}

UpdateForm::~UpdateForm()
{
    complete(Response::Cancelled);
    for (FormControl* c : m_controls)
        delete c;
    m_controls.clear();
    for (TableId t : m_opened)
        context().table(t).close();
    messages().popProcedure();
}

TableManager& UpdateForm::table() const
{
    return m_session->context().table(m_decl.table);
}

Record& UpdateForm::record() const
{
    return table().record();
}

Messages& UpdateForm::messages() const
{
    return m_session->context().messages();
}

UpdateForm* UpdateForm::open(FormDecl decl, RequestMode mode, const WindowEnvironment& env, SessionPtr session,
                             QWidget* caller, Done done)
{
    if (!session)
        return nullptr;
    if (mode == RequestMode::Delete) {
        TableManager& t = session->context().table(decl.table);
        Messages& m = session->context().messages();
        ProcedureScope scope(m, decl.procedure);
        const bool wasOpen = t.isOpen();
        if (!wasOpen && !ok(t.open())) {
            if (done)
                done(Response::Cancelled);
            return nullptr;
        }
        if (!decl.beforeDelete || decl.beforeDelete(t, m))
            runDelete(t, m, done);
        else if (done)
            done(Response::Cancelled);
        if (!wasOpen)
            t.close();
        return nullptr;
    }
    if (mode == RequestMode::Select)
        mode = RequestMode::View;
    auto* f = new UpdateForm(std::move(decl), mode, env, std::move(session));
    f->m_done = std::move(done);
    if (!f->openTables()) {
        delete f; // answers cancelled
        return nullptr;
    }
    if (mode == RequestMode::Insert)
        f->table().prime();
    f->build();
    disableUntilClosed(caller, f);
    showWindow(f, env.area);
    f->primeOpened();
    return f;
}

void UpdateForm::runDelete(TableManager& table, Messages& messages, const Done& done)
{
    if (messages.raise(11) != Answer::Yes) {
        if (done)
            done(Response::Cancelled);
        return;
    }
    for (;;) {
        const Outcome o = table.remove();
        if (ok(o)) {
            if (done)
                done(Response::Completed);
            return;
        }
        if (o == Outcome::Fatal || messages.raise(36) != Answer::Yes) {
            if (done)
                done(Response::Cancelled);
            return;
        }
    }
}

bool UpdateForm::openTables()
{
    QList<TableId> needed{m_decl.table};
    for (const FormTab& t : m_decl.tabs)
        for (const FormItem& i : t.items) {
            if (i.lookupKey && !needed.contains(i.lookupKey->table))
                needed.append(i.lookupKey->table);
            if (i.displayKey && !needed.contains(i.displayKey->table))
                needed.append(i.displayKey->table);
        }
    for (TableId id : needed) {
        if (!ok(context().table(id).open()))
            return false;
        m_opened.append(id);
    }
    return true;
}

void UpdateForm::build()
{
    switch (m_mode) {
    case RequestMode::Insert:
        setWindowTitle(m_decl.insertCaption);
        break;
    case RequestMode::Change:
        setWindowTitle(m_decl.changeCaption);
        break;
    default:
        setWindowTitle(ViewCaption);
        break;
    }
    setWindowIcon(iconByName(m_decl.icon));
    setAccessibleName(windowTitle());

    auto* main = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    for (const FormTab& t : m_decl.tabs)
        m_tabs->addTab(buildTab(t), t.caption);
    main->addWidget(m_tabs, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(m_decl.okText, this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_ok->setToolTip(QStringLiteral("Accept data and close the window"));
    m_ok->setAccessibleName(plain(m_decl.okText));
    m_ok->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(m_decl.cancelText, this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setToolTip(QStringLiteral("Cancel operation"));
    m_cancel->setAccessibleName(plain(m_decl.cancelText));
    m_cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    main->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &UpdateForm::pressOk);
    connect(m_cancel, &QPushButton::clicked, this, &UpdateForm::pressCancel);

    const QSize designed = DialogUnits::of(this).size(m_decl.designedSize);
    setMinimumSize(designed);
    resize(designed.expandedTo(sizeHint()));
}

QWidget* UpdateForm::buildTab(const FormTab& tab)
{
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* columnsRow = new QHBoxLayout;
    pageLayout->addLayout(columnsRow, 1);
    const DialogUnits du = DialogUnits::of(this);
    const bool view = m_mode == RequestMode::View;

    QList<Column> columns;
    auto column = [&](int index) -> Column& {
        while (columns.size() <= index) {
            Column c;
            c.box = new QVBoxLayout;
            c.outerGrid = new QGridLayout;
            c.outerGrid->setColumnStretch(1, 1);
            c.box->addLayout(c.outerGrid);
            c.box->addStretch(1);
            c.grid = c.outerGrid;
            columnsRow->addLayout(c.box, 1);
            columns.append(c);
        }
        return columns[index];
    };
    auto rowOf = [](Column& c) -> int& { return c.inGroup ? c.row : c.outerRow; };

    for (const FormItem& item : tab.items) {
        Column& col = column(item.column);
        int& row = rowOf(col);
        QWidget* parent = col.grid->parentWidget() ? col.grid->parentWidget() : page;
        auto* fc = new FormControl;
        fc->decl = item;
        if (!item.field.isEmpty()) {
            const auto loc = fieldByName(item.field);
            if (loc && loc->table == m_decl.table)
                fc->field = loc->field;
            else
                qWarning("%s: field %s is not a field of the form's table", qPrintable(m_decl.procedure),
                         qPrintable(item.field));
        }
        const FieldDef* fdef = fc->field >= 0 ? &table().def().fields[fc->field] : nullptr;
        const QString prompt = !item.prompt.isEmpty() ? item.prompt : (fdef ? fdef->prompt : QString());
        const QString name = !item.objectName.isEmpty() ? item.objectName : item.field;
        m_controls.append(fc);

        auto addPrompt = [&](QWidget* buddy) {
            if (prompt.isEmpty())
                return;
            fc->prompt = new QLabel(prompt, parent);
            fc->prompt->setBuddy(buddy);
            const bool tall = item.kind == FormItem::Kind::Text || item.kind == FormItem::Kind::Custom;
            col.grid->addWidget(fc->prompt, row, 0, Qt::AlignRight | (tall ? Qt::AlignTop : Qt::AlignVCenter));
        };
        auto addHints = [&] {
            for (const QString& h : item.hints)
                col.grid->addWidget(greyLabel(h, parent), ++row, 1, 1, 2);
        };

        switch (item.kind) {
        case FormItem::Kind::Entry:
        case FormItem::Kind::Password: {
            auto* e = new QLineEdit(parent);
            fc->control = e;
            fc->picture = Picture::parse(item.picture);
            int width = fc->picture.width;
            if (item.kind == FormItem::Kind::Password) {
                e->setEchoMode(QLineEdit::Password);
                if (width <= 0)
                    width = fdef ? fdef->width : 20;
            }
            if (fc->picture.kind == Picture::Kind::Date) {
                width = 10;
                e->setMaxLength(10);
            } else if (fc->picture.kind == Picture::Kind::Number) {
                const int digits = qMax(1, width);
                QString pattern = QStringLiteral("\\d{0,%1}").arg(digits);
                if (!fc->picture.suffix.isEmpty())
                    pattern += QStringLiteral("(%1)?").arg(QRegularExpression::escape(fc->picture.suffix));
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
                width = digits + int(fc->picture.suffix.size());
            } else {
                if (width <= 0)
                    width = fdef ? fdef->width : 20;
                e->setMaxLength(qMax(1, width));
            }
            const int chars = qMax(4, width);
            e->setMinimumWidth(du.chars(qMin(chars, 14)) + 12);
            e->setMaximumWidth(du.chars(chars) + 16);
            if (item.grey) {
                makeGrey(e);
                e->setFocusPolicy(Qt::ClickFocus);
            }
            if (view && item.readOnlyInView)
                e->setReadOnly(true);
            connect(e, &QLineEdit::textEdited, this, [this, fc] {
                fc->edited = true;
                m_changed = true;
            });
            auto* line = new QHBoxLayout;
            line->addWidget(e, 1);
            if (item.displayKey) {
                fc->name = new QLineEdit(parent);
                fc->name->setReadOnly(true);
                fc->name->setFocusPolicy(Qt::ClickFocus);
                makeGrey(fc->name);
                const TableDef& other = tableDef(item.displayKey->table);
                fc->name->setObjectName(other.qualifiedField(item.displayField));
                fc->name->setAccessibleName(accessibleFromPrompt(prompt) + QStringLiteral(" – naziv"));
                line->addWidget(fc->name, 2);
            }
            if (!item.buttonBrowse.isEmpty()) {
                fc->lookupButton = new QToolButton(parent);
                fc->lookupButton->setObjectName(name + QStringLiteral(".lookup"));
                fc->lookupButton->setIcon(iconByName(item.buttonIcon));
                fc->lookupButton->setText(QStringLiteral("..."));
                fc->lookupButton->setToolTip(QStringLiteral("Odabir iz popisa"));
                fc->lookupButton->setAccessibleName(QStringLiteral("Odabir iz popisa: ") + accessibleFromPrompt(prompt));
                fc->lookupButton->setEnabled(!view);
                connect(fc->lookupButton, &QToolButton::clicked, this, [this, fc] { runButtonLookup(fc); });
                line->addWidget(fc->lookupButton);
            }
            if (!item.displayKey)
                line->addStretch(0);
            addPrompt(e);
            col.grid->addLayout(line, row, 1, 1, 2);
            addHints();
            break;
        }
        case FormItem::Kind::Text: {
            auto* t = new QPlainTextEdit(parent);
            fc->control = t;
            t->setTabChangesFocus(true);
            t->setMinimumHeight(fontMetrics().height() * 3 + 12);
            t->setMinimumWidth(du.chars(30));
            if (view && item.readOnlyInView)
                t->setReadOnly(true);
            connect(t, &QPlainTextEdit::textChanged, this, [this, fc] {
                if (m_loading)
                    return;
                fc->edited = true;
                m_changed = true;
            });
            addPrompt(t);
            col.grid->addWidget(t, row, 1, 1, 2);
            col.grid->setRowStretch(row, 1);
            addHints();
            break;
        }
        case FormItem::Kind::Check: {
            auto* c = new QCheckBox(prompt, parent);
            fc->control = c;
            if (view && item.readOnlyInView)
                c->setEnabled(false);
            connect(c, &QCheckBox::clicked, this, [this, fc] {
                fc->edited = true;
                m_changed = true;
            });
            col.grid->addWidget(c, row, 1, 1, 2);
            addHints();
            break;
        }
        case FormItem::Kind::Radio: {
            auto* box = new QGroupBox(prompt, parent);
            auto* v = new QVBoxLayout(box);
            fc->control = box;
            fc->radios = new QButtonGroup(box);
            for (const auto& [code, text] : item.choices) {
                auto* r = new QRadioButton(text, box);
                r->setObjectName(name + QLatin1Char('=') + QString::number(code));
                fc->radios->addButton(r, code);
                v->addWidget(r);
            }
            if (view && item.readOnlyInView)
                box->setEnabled(false);
            connect(fc->radios, &QButtonGroup::idClicked, this, [this, fc] {
                fc->edited = true;
                m_changed = true;
            });
            col.grid->addWidget(box, row, 0, 1, 3);
            addHints();
            break;
        }
        case FormItem::Kind::Group: {
            auto* box = new QGroupBox(item.text, page);
            box->setObjectName(item.objectName.isEmpty() ? QStringLiteral("group") : item.objectName);
            box->setAccessibleName(accessibleFromPrompt(item.text));
            auto* grid = new QGridLayout(box);
            grid->setColumnStretch(1, 1);
            auto* holder = new QHBoxLayout;
            holder->addWidget(box, 1);
            if (!item.help.isEmpty()) {
                auto* help = new QPushButton(iconByName(HelpIcon), QStringLiteral("Pomoć"), page);
                help->setObjectName(QStringLiteral("help%1").arg(++m_helpButtons));
                help->setToolTip(item.helpTip);
                help->setAccessibleName(QStringLiteral("Pomoć"));
                help->setAutoDefault(false);
                help->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
                help->setEnabled(!(view && item.readOnlyInView));
                const QStringList lines = item.help;
                connect(help, &QPushButton::clicked, this, [this, lines] { showHelp(lines); });
                holder->addWidget(help, 0, Qt::AlignTop);
                fc->helpButton = help;
            }
            const int at = col.box->count() - 1; // before the closing stretch
            col.box->insertLayout(at, holder);
            // The next items go into the group; a later group or EndGroup closes it.
            col.grid = grid;
            col.row = 0;
            col.inGroup = true;
            // Items after the group (outside it) continue in a new grid below.
            continue;
        }
        case FormItem::Kind::EndGroup: {
            auto* grid = new QGridLayout;
            grid->setColumnStretch(1, 1);
            col.box->insertLayout(col.box->count() - 1, grid);
            col.outerGrid = grid;
            col.outerRow = 0;
            col.grid = grid;
            col.inGroup = false;
            continue;
        }
        case FormItem::Kind::Heading: {
            auto* l = new QLabel(item.text, parent);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
            l->setObjectName(item.objectName.isEmpty() ? QStringLiteral("heading") : item.objectName);
            col.grid->addWidget(l, row, 0, 1, 3);
            addHints();
            break;
        }
        case FormItem::Kind::Hint:
            col.grid->addWidget(greyLabel(item.text, parent), row, 0, 1, 3);
            break;
        case FormItem::Kind::Line: {
            auto* l = new QFrame(parent);
            l->setFrameShape(QFrame::HLine);
            l->setFrameShadow(QFrame::Sunken);
            col.grid->addWidget(l, row, 0, 1, 3);
            break;
        }
        case FormItem::Kind::Display: {
            fc->name = new QLineEdit(parent);
            fc->name->setReadOnly(true);
            fc->name->setFocusPolicy(Qt::ClickFocus);
            makeGrey(fc->name);
            if (item.displayKey)
                fc->name->setObjectName(!item.objectName.isEmpty()
                                            ? item.objectName
                                            : tableDef(item.displayKey->table).qualifiedField(item.displayField));
            fc->name->setAccessibleName(accessibleFromPrompt(prompt));
            addPrompt(fc->name);
            col.grid->addWidget(fc->name, row, 1, 1, 2);
            addHints();
            break;
        }
        case FormItem::Kind::Custom: {
            QWidget* w = item.custom ? item.custom(*this) : nullptr;
            if (!w)
                break;
            w->setParent(parent);
            if (!item.objectName.isEmpty())
                w->setObjectName(item.objectName);
            fc->control = w;
            if (!prompt.isEmpty()) {
                addPrompt(w);
                col.grid->addWidget(w, row, 1, 1, 2);
            } else {
                col.grid->addWidget(w, row, 0, 1, 3);
            }
            addHints();
            break;
        }
        }
        if (fc->control && fc->holdsValue()) {
            fc->control->setObjectName(name);
            if (fc->control->accessibleName().isEmpty())
                fc->control->setAccessibleName(accessibleFromPrompt(prompt));
            if (!item.tip.isEmpty())
                fc->control->setToolTip(item.tip);
            fc->control->installEventFilter(this);
            if (fc->radios)
                for (QAbstractButton* b : fc->radios->buttons())
                    b->installEventFilter(this);
        } else if (fc->control && !item.tip.isEmpty()) {
            fc->control->setToolTip(item.tip);
        }
        ++row;
    }
    if (!tab.marker.isEmpty()) {
        auto* m = greyLabel(tab.marker, page);
        m->setObjectName(QStringLiteral("marker"));
        m->setWordWrap(false);
        pageLayout->addWidget(m, 0, Qt::AlignRight | Qt::AlignBottom);
    }
    if (m_decl.fixedLayout) {
        columnsRow->addStretch(1);
        pageLayout->addStretch(1);
    }
    return page;
}

void UpdateForm::primeOpened()
{
    if (m_mode == RequestMode::Insert) {
        if (!m_decl.numberField.isEmpty() && m_decl.lastNumber) {
            if (const auto loc = fieldByName(m_decl.numberField); loc && loc->table == m_decl.table)
                record().setNumber(loc->field, qint64(m_decl.lastNumber->load()) + 1);
        }
        if (!m_decl.authorField.isEmpty()) {
            if (const auto loc = fieldByName(m_decl.authorField); loc && loc->table == m_decl.table)
                record().setNumber(loc->field, AKTIVNIKORISNIK.load());
        }
    }
    if (m_decl.opened)
        m_decl.opened(*this);
    refresh();
    m_changed = false;
    for (FormControl* c : m_controls)
        c->edited = false;
}

FormControl* UpdateForm::controlOf(QObject* widget) const
{
    for (FormControl* c : m_controls) {
        if (!c->control)
            continue;
        if (c->control == widget)
            return c;
        if (c->radios)
            for (QAbstractButton* b : c->radios->buttons())
                if (b == widget)
                    return c;
    }
    return nullptr;
}

QWidget* UpdateForm::control(const QString& name) const
{
    for (FormControl* c : m_controls) {
        if (c->control && (c->decl.field == name || c->control->objectName() == name))
            return c->control;
        if (c->name && c->name->objectName() == name)
            return c->name;
    }
    return findChild<QWidget*>(name);
}

QString UpdateForm::text(const QString& field) const
{
    for (FormControl* c : m_controls)
        if (c->decl.field == field && c->control)
            return c->text();
    return {};
}

void UpdateForm::setValue(const QString& field, const QVariant& value)
{
    const auto loc = fieldByName(field);
    if (!loc || loc->table != m_decl.table)
        return;
    record().setValue(loc->field, value);
    const bool loading = m_loading;
    m_loading = true;
    for (FormControl* c : m_controls)
        if (c->field == loc->field && c->holdsValue()) {
            c->show(record());
            c->edited = false;
            c->atFocus = c->text();
        }
    m_loading = loading;
    refreshDisplays();
}

QVariant UpdateForm::value(const QString& field)
{
    takeOver();
    const auto loc = fieldByName(field);
    if (!loc || loc->table != m_decl.table)
        return {};
    return record().value(loc->field);
}

void UpdateForm::takeOver()
{
    for (FormControl* c : m_controls)
        if (c->edited && c->holdsValue() && c->takeOver(record()))
            c->edited = false; // the record holds what the control shows
}

void UpdateForm::refresh()
{
    takeOver();
    m_loading = true;
    for (FormControl* c : m_controls) {
        if (!c->holdsValue() || c->edited)
            continue;
        c->show(record());
        c->atFocus = c->text();
    }
    m_loading = false;
    refreshDisplays();
    if (m_decl.refreshed)
        m_decl.refreshed(*this);
}

void UpdateForm::refreshDisplays()
{
    for (FormControl* c : m_controls) {
        if (!c->name || !c->decl.displayKey || c->field < 0)
            continue;
        const KeyRef key = *c->decl.displayKey;
        TableManager& other = context().table(key.table);
        if (c->edited && c->holdsValue() && c->takeOver(record()))
            c->edited = false;
        const qint64 number = record().number(c->field);
        other.record().clear();
        other.record().setNumber(keyDef(key).components.value(0), number);
        QString name;
        if (number != 0 && ok(other.fetch(key)))
            name = other.record().text(c->decl.displayField);
        else
            other.record().clear();
        c->name->setText(name);
        c->name->setCursorPosition(0);
    }
}

bool UpdateForm::datesValid()
{
    for (FormControl* c : m_controls) {
        if (c->isDateEntry() && c->holdsValue() && !c->dateTextValid()) {
            messages().notice(BadDate);
            refocus(c);
            return false;
        }
    }
    return true;
}

void UpdateForm::pressOk()
{
    if (m_finished || !m_ok || !m_ok->isEnabled())
        return;
    if (m_mode == RequestMode::View) {
        finish(Response::Cancelled);
        return;
    }
    if (!datesValid())
        return;
    takeOver();
    if (m_decl.beforeStore && !m_decl.beforeStore(*this))
        return;
    if (!table().validateRecord())
        return;
    const Outcome o = m_mode == RequestMode::Insert ? table().insert() : table().change(ChangeSource::Form);
    if (!ok(o))
        return; // the data layer has shown why; the user's values stay
    m_session->history().remember(m_decl.procedure, record());
    if (m_decl.afterStore)
        m_decl.afterStore(*this);
    finish(Response::Completed);
}

void UpdateForm::pressCancel()
{
    if (m_finished)
        return;
    const bool editing = m_mode == RequestMode::Insert || m_mode == RequestMode::Change;
    if (editing && m_changed && messages().raise(10) != Answer::Yes)
        return;
    finish(Response::Cancelled);
}

void UpdateForm::complete(Response r)
{
    if (m_finished)
        return;
    m_finished = true;
    releaseCaller(this);
    Done done = std::move(m_done);
    m_done = nullptr;
    emit closedWith(r);
    if (done)
        done(r);
}

void UpdateForm::finish(Response r)
{
    complete(r);
    closeWindow(this);
}

void UpdateForm::closeEvent(QCloseEvent* event)
{
    if (!m_finished) {
        const bool editing = m_mode == RequestMode::Insert || m_mode == RequestMode::Change;
        if (editing && m_changed && messages().raise(10) != Answer::Yes) {
            event->ignore();
            return;
        }
        complete(Response::Cancelled);
    }
    event->accept();
}

void UpdateForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        pressCancel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void UpdateForm::recallHistory(const QString& field)
{
    if (m_mode != RequestMode::Insert && m_mode != RequestMode::Change)
        return;
    if (!m_decl.history.contains(field))
        return;
    const std::optional<Record> last = m_session->history().last(m_decl.procedure);
    if (!last)
        return;
    for (FormControl* c : m_controls) {
        if (c->decl.field != field || !c->holdsValue())
            continue;
        m_loading = true;
        c->showValue(last->value(c->field));
        m_loading = false;
        c->edited = true;
        m_changed = true;
    }
}

bool UpdateForm::eventFilter(QObject* watched, QEvent* event)
{
    FormControl* c = controlOf(watched);
    if (!c)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_H && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            recallHistory(c->decl.field);
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            c->decl.kind == FormItem::Kind::Entry && k->modifiers() == Qt::NoModifier) {
            fieldLeft(c);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        focusIn(c, static_cast<QFocusEvent*>(event)->reason());
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        if (realFocusReason(r)) {
            if (m_skipLookupFor == c->decl.field && r != Qt::OtherFocusReason)
                m_skipLookupFor.clear();
            fieldLeft(c);
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void UpdateForm::focusIn(FormControl* c, Qt::FocusReason reason)
{
    if (!realFocusReason(reason))
        return;
    c->atFocus = c->text();
    if (c->decl.lookupKey)
        lookupOnFocus(c);
}

void UpdateForm::fieldLeft(FormControl* c)
{
    if (m_loading || m_inFieldLeft || m_finished)
        return;
    const QString now = c->text();
    if (now == c->atFocus)
        return;
    m_inFieldLeft = true;
    c->atFocus = now;
    if (c->isDateEntry() && !c->dateTextValid()) {
        messages().notice(BadDate);
        refocus(c);
        m_inFieldLeft = false;
        return;
    }
    if (c->holdsValue() && c->takeOver(record()))
        c->edited = false;
    if (c->decl.validateOnLeave && c->field >= 0 && !table().validateField(c->field)) {
        c->atFocus.clear(); // leaving again validates again
        refocus(c);
        m_inFieldLeft = false;
        return;
    }
    if (c->decl.displayKey)
        refreshDisplays();
    if (m_decl.fieldCompleted)
        m_decl.fieldCompleted(*this, c->decl.field);
    m_inFieldLeft = false;
}

void UpdateForm::refocus(FormControl* c)
{
    QPointer<QWidget> w = c->control;
    if (!w)
        return;
    for (int i = 0; m_tabs && i < m_tabs->count(); ++i)
        if (m_tabs->widget(i)->isAncestorOf(w)) {
            m_tabs->setCurrentIndex(i);
            break;
        }
    w->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, w, [w] {
        if (w)
            w->setFocus(Qt::OtherFocusReason);
    });
}

void UpdateForm::lookupOnFocus(FormControl* c)
{
    if (m_mode == RequestMode::View || m_finished || !c->decl.lookupKey || c->field < 0)
        return;
    if (m_skipLookupFor == c->decl.field) {
        m_skipLookupFor.clear();
        return;
    }
    if (c->edited && c->takeOver(record()))
        c->edited = false;
    const KeyRef key = *c->decl.lookupKey;
    TableManager& other = context().table(key.table);
    other.record().clear();
    other.record().setNumber(keyDef(key).components.value(0), record().number(c->field));
    if (ok(other.fetch(key)))
        return;
    const QString field = c->decl.field;
    const QString browse = c->decl.lookupBrowse;
    const int copied = c->decl.lookupField;
    QPointer<UpdateForm> self(this);
    // Not from inside the focus change itself.
    QTimer::singleShot(0, this, [self, field, browse, copied] {
        if (!self || self->m_finished)
            return;
        self->openSelectBrowse(browse, [self, field, copied](Response r, const Record& chosen) {
            if (!self)
                return;
            self->m_skipLookupFor = field;
            if (r == Response::Completed && copied >= 0) {
                self->setValue(field, chosen.value(copied));
                self->m_changed = true;
            }
            self->refreshDisplays();
            if (QWidget* w = self->control(field))
                w->setFocus(Qt::OtherFocusReason);
        });
    });
}

void UpdateForm::runButtonLookup(FormControl* c)
{
    if (m_mode == RequestMode::View || m_finished)
        return;
    const QString field = c->decl.field;
    const int copied = c->decl.lookupField;
    const auto copy = c->decl.buttonCopy;
    QPointer<UpdateForm> self(this);
    openSelectBrowse(c->decl.buttonBrowse, [self, field, copied, copy](Response r, const Record& chosen) {
        if (!self || r != Response::Completed)
            return;
        self->takeOver();
        if (copy)
            copy(*self, chosen);
        else if (copied >= 0)
            self->setValue(field, chosen.value(copied));
        self->m_changed = true;
        self->refresh();
    });
}

bool UpdateForm::openSelectBrowse(const QString& procedure, std::function<void(Response, const Record&)> done)
{
    std::optional<BrowseDecl> decl;
    if (m_env.findBrowse)
        decl = m_env.findBrowse(procedure);
    if (!decl) {
        MessageArgs args;
        args.message = procedure;
        messages().raise(27, args);
        return false;
    }
    return BrowseWindow::openSelect(std::move(*decl), m_env, m_session, this, std::move(done)) != nullptr;
}

void UpdateForm::showHelp(const QStringList& lines)
{
    POMOCTEKST.set(lines.join(QString()));
    messages().help(POMOCTEKST.get());
}

} // namespace kalvion

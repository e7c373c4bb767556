// Building the update form from its declaration: caption, tabs, the controls of each item laid
// out in columns and group boxes, the OK and Cancel buttons, and the help buttons of groups.
#include "update_form.h"

#include "dialog_units.h"
#include "form_controls.h"
#include "icons.h"
#include "window_fit.h"

#include "data/dictionary/dictionary.h"
#include "data/program/globals.h"
#include "data/values/dates.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvion {

namespace {

const QString ViewCaption = QStringLiteral("View Record");

// Removes the mnemonic marks for names that are read aloud: "&OK" becomes "OK". Works on its own
// copy, so the caption on the button keeps its mark.
QString plain(QString s)
{
    return s.remove(QLatin1Char('&'));
}

// A wrapping label that claims the height of every line it wraps into, so that a squeezed form
// grows (or scrolls) instead of cutting the last line off.
class HintLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // The minimum only ever grows: a label 16 pixels high whose text needs 32 at this width gets a
    // minimum of 32, and keeps it if the form is widened again. The layout then resizes the label,
    // and that second pass finds enough height and stops.
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Only a label on screen that is shorter than its wrapped lines claims more; the sizes
        // a layout tries before the form is shown leave no trace.
        if (!isVisible())
            return;
        const int needed = heightForWidth(width());
        if (needed > height())
            setMinimumHeight(needed);
    }
};

// Makes the small grey text used for hints, choice notes and tab markers: 10 points become 9.2. It
// wraps and is named "hint" unless the caller changes that, as the marker does.
QLabel* greyLabel(const QString& text, QWidget* parent)
{
    auto* l = new HintLabel(text, parent);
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

// Where the items of one column of a tab go: a grid, or the grid of the open group box.
struct Column
{
    QVBoxLayout* box = nullptr;
    // The grid the next item goes into: the open group's, or outerGrid when no group is open.
    QGridLayout* grid = nullptr;
    // Next free row inside the open group; outerRow is the same for outerGrid. rowOf() picks the
    // one in use by inGroup.
    int row = 0;
    QGridLayout* outerGrid = nullptr;
    int outerRow = 0;
    bool inGroup = false;
};

} // namespace

// Called once by open(), after the tables are open, because buildTab() reads the table definition.
// It leaves the controls empty; primeOpened() shows the record in them later.
void UpdateForm::build()
{
    switch (m_mode) {
    case RequestMode::Insert:
        setWindowTitle(m_decl.insertCaption);
        break;
    case RequestMode::Change:
        setWindowTitle(m_decl.changeCaption);
        break;
    // View, and Select too, which open() has turned into View. Delete mode never builds a window.
    default:
        setWindowTitle(ViewCaption);
        break;
    }
    setWindowIcon(iconByName(m_decl.icon));
    setAccessibleName(windowTitle());

    auto* main = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // Where the MDI area is smaller than the designed form, each tab's page scrolls on its own:
    // the tab bar above (its tabs scroll sideways where they do not fit) and OK and Cancel below
    // stay in view. Wrapped hint lines need more height the narrower their column is; the
    // scrolling frame asks the page for the height its width needs, so that a squeezed page
    // scrolls instead of laying its rows over one another.
    m_tabs->setUsesScrollButtons(true);
    for (const FormTab& t : m_decl.tabs) {
        QWidget* page = buildTab(t);
        // sizePolicy() returns a copy, so the changed policy has to be set again to take effect.
        QSizePolicy pagePolicy = page->sizePolicy();
        pagePolicy.setHeightForWidth(true);
        page->setSizePolicy(pagePolicy);
        m_tabs->addTab(scrollingFrame(page, m_tabs), t.caption);
    }
    // A newly chosen tab opens at its top (the control with the focus is then brought into view).
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto* frame = qobject_cast<QScrollArea*>(m_tabs->widget(index)))
            frame->ensureVisible(0, 0, 0, 0);
    });
    main->addWidget(m_tabs, 1);
    // From any control of the form: Ctrl+Tab and Ctrl+PgDown choose the next tab, Ctrl+Shift+Tab
    // and Ctrl+PgUp the one before (round the end).
    const auto stepTab = [this](int by) {
        const int n = m_tabs->count();
        // Adding n keeps the sum from going negative: with four tabs, back from the first is (0 -
        // 1 + 4) % 4 = 3, and forward from the last is (3 + 1 + 4) % 4 = 0. With a single tab the
        // keys do nothing.
        if (n > 1)
            m_tabs->setCurrentIndex((m_tabs->currentIndex() + by + n) % n);
    };
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}) {
        // Limited to this form and its children, so that several open forms do not compete for the
        // same keys.
        auto* s = new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [stepTab] { stepTab(1); });
    }
    // Qt reports Shift+Tab as Backtab on some paths and as Tab with Shift on others, so both
    // spellings are registered.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)}) {
        auto* s = new QShortcut(keys, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [stepTab] { stepTab(-1); });
    }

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

    // Done last, when sizeHint() covers all the content. Each direction takes the larger value: a
    // design of 400 by 300 with a hint of 380 by 340 opens at 400 by 340, and the user cannot make
    // it smaller than 400 by 300.
    const QSize designed = DialogUnits::of(this).size(m_decl.designedSize);
    setMinimumSize(designed);
    resize(designed.expandedTo(sizeHint()));
}

// Lays the items out in declaration order. Each gets a FormControl, goes to the next free row of
// its column and moves that row on. Group and EndGroup only switch the grid that later items of
// the same column use. The page is returned without a parent; build() hands it to the scrolling
// frame.
QWidget* UpdateForm::buildTab(const FormTab& tab)
{
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* columnsRow = new QHBoxLayout;
    pageLayout->addLayout(columnsRow, 1);
    const DialogUnits du = DialogUnits::of(this);
    const bool view = m_mode == RequestMode::View;

    QList<Column> columns;
    // Creates columns up to the index asked for, so a first item in column 2 also makes 0 and 1,
    // which stay empty but take their share of the width. The reference returned is into the list:
    // a later call that adds a column can invalidate it, so it is fetched once per item.
    auto column = [&](int index) -> Column& {
        while (columns.size() <= index) {
            Column c;
            c.box = new QVBoxLayout;
            c.outerGrid = new QGridLayout;
            c.outerGrid->setColumnStretch(1, 1);
            c.box->addLayout(c.outerGrid);
            // The closing stretch keeps the content at the top. It must stay the last entry of the
            // box; groups and new grids are inserted just before it.
            c.box->addStretch(1);
            c.grid = c.outerGrid;
            const qsizetype at = columns.size();
            // Columns beyond the declared stretches get 1: with {2, 1} declared, a third column is
            // as wide as the second.
            columnsRow->addLayout(c.box, at < m_decl.columnStretch.size() ? m_decl.columnStretch[at] : 1);
            columns.append(c);
        }
        return columns[index];
    };
    // Returns the counter itself, not its value, so that advancing row below moves the column on.
    auto rowOf = [](Column& c) -> int& { return c.inGroup ? c.row : c.outerRow; };

    for (const FormItem& item : tab.items) {
        Column& col = column(item.column);
        int& row = rowOf(col);
        // The group box while a group is open, otherwise the page, so that a widget lies inside
        // the box that lays it out.
        QWidget* parent = col.grid->parentWidget() ? col.grid->parentWidget() : page;
        auto* fc = new FormControl;
        fc->decl = item;
        if (!item.field.isEmpty()) {
            const auto loc = fieldByName(item.field);
            // Only fields of the form's own table are bound, since the record shown and stored is
            // that table's. An item with any other field is still built, but without a binding,
            // and the warning names it.
            if (loc && loc->table == m_decl.table)
                fc->field = loc->field;
            else
                qWarning("%s: field %s is not a field of the form's table", qPrintable(m_decl.procedure),
                         qPrintable(item.field));
        }
        const FieldDef* fdef = fc->field >= 0 ? &table().def().fields[fc->field] : nullptr;
        // The declaration's prompt wins over the one in the dictionary. An unbound item has no
        // dictionary field, so it has just its own.
        const QString prompt = !item.prompt.isEmpty() ? item.prompt : (fdef ? fdef->prompt : QString());
        const QString name = !item.objectName.isEmpty() ? item.objectName : item.field;
        // The list owns the entry and the destructor deletes it. Items without a control, such as
        // groups and lines, are in it too, so code walking the list must allow for a null control.
        m_controls.append(fc);

        auto addPrompt = [&](QWidget* buddy) {
            if (prompt.isEmpty())
                return;
            fc->prompt = new QLabel(prompt, parent);
            // The buddy lets the prompt's mnemonic move the focus to the control.
            fc->prompt->setBuddy(buddy);
            // Beside a control several lines high the prompt lines up with the top instead of the
            // middle.
            const bool tall = item.kind == FormItem::Kind::Text || item.kind == FormItem::Kind::Custom;
            col.grid->addWidget(fc->prompt, row, 0, Qt::AlignRight | (tall ? Qt::AlignTop : Qt::AlignVCenter));
        };
        auto addHints = [&] {
            // Each hint takes the next row under the controls: an item in row 3 with two hints
            // fills rows 4 and 5, and the step at the end of the loop puts the next item in row 6.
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
                width = dates::ShortDateLength;
                e->setMaxLength(dates::ShortDateLength);
            } else if (fc->picture.kind == Picture::Kind::Number) {
                // Digits only, with the suffix optional: a width of 5 and the suffix "%" accept
                // "12", "12%" and an empty entry, but no sign or decimal separator. The suffix is
                // escaped because it may hold characters that mean something in a pattern. The
                // entry is then 6 characters wide, to leave room for it.
                const int digits = qMax(1, width);
                QString pattern = QStringLiteral("\\d{0,%1}").arg(digits);
                if (!fc->picture.suffix.isEmpty())
                    pattern += QStringLiteral("(%1)?").arg(QRegularExpression::escape(fc->picture.suffix));
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
                width = digits + int(fc->picture.suffix.size());
            } else {
                // The picture decides the width, then the dictionary field, and 20 stands in when
                // neither gives one. It also limits what can be typed.
                if (width <= 0)
                    width = fdef ? fdef->width : 20;
                e->setMaxLength(qMax(1, width));
            }
            const int chars = qMax(4, width);
            // A long entry may shrink to 14 characters in a narrow form and grow to its full
            // length: 40 characters range from 14 to 40, plus a few pixels for the frame. A
            // 2-character field is still drawn 4 wide.
            e->setMinimumWidth(du.chars(qMin(chars, 14)) + 12);
            e->setMaximumWidth(du.chars(chars) + 16);
            if (item.grey) {
                makeGrey(e);
                // Tab passes a grey entry by, while a click still reaches it.
                e->setFocusPolicy(Qt::ClickFocus);
            }
            if (view && item.readOnlyInView)
                e->setReadOnly(true);
            auto* line = new QHBoxLayout;
            line->addWidget(e, 1);
            if (!item.trailing.isEmpty())
                line->addWidget(new QLabel(item.trailing, parent));
            if (item.displayKey) {
                fc->name = new QLineEdit(parent);
                fc->name->setReadOnly(true);
                fc->name->setFocusPolicy(Qt::ClickFocus);
                makeGrey(fc->name);
                const TableDef& other = tableDef(item.displayKey->table);
                // Named after the related table's field, which is how control() finds it. The name
                // belongs to another table's record, so it is never taken over into this one.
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
                // Off in view mode whatever readOnlyInView says, since choosing a record would
                // change the field.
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
            // Tab moves on to the next control instead of being typed into the text.
            t->setTabChangesFocus(true);
            t->setMinimumHeight(fontMetrics().height() * 3 + 12);
            t->setMinimumWidth(du.chars(30));
            if (view && item.readOnlyInView)
                t->setReadOnly(true);
            addPrompt(t);
            col.grid->addWidget(t, row, 1, 1, 2);
            // The text's row takes the spare height of its grid, so a taller form gives more
            // lines.
            col.grid->setRowStretch(row, 1);
            addHints();
            break;
        }
        case FormItem::Kind::Check: {
            // The prompt is the box's own caption, so no separate label is added.
            auto* c = new QCheckBox(prompt, parent);
            fc->control = c;
            if (view && item.readOnlyInView)
                c->setEnabled(false);
            col.grid->addWidget(c, row, 1, 1, 2);
            addHints();
            break;
        }
        case FormItem::Kind::Radio: {
            auto* box = new QGroupBox(prompt, parent);
            auto* v = new QVBoxLayout(box);
            fc->control = box;
            fc->radios = new QButtonGroup(box);
            for (qsizetype i = 0; i < item.choices.size(); ++i) {
                const auto& [code, text] = item.choices.at(i);
                auto* r = new QRadioButton(text, box);
                // Each button can be found by name and code, as in "name=2". The code is also its
                // id in the button group; Qt reserves -1 there to mean that it should pick an id
                // itself, so -1 cannot serve as a code.
                r->setObjectName(name + QLatin1Char('=') + QString::number(code));
                fc->radios->addButton(r, code);
                // Notes are matched by position and may be fewer than the choices: with three
                // choices and one note, only the first has a text beside it.
                if (i >= item.choiceNotes.size()) {
                    v->addWidget(r);
                    continue;
                }
                // The explanation stands beside its button and is read out with it.
                auto* note = greyLabel(item.choiceNotes.at(i), box);
                note->setBuddy(r);
                r->setAccessibleDescription(item.choiceNotes.at(i));
                auto* h = new QHBoxLayout;
                h->addWidget(r);
                h->addWidget(note, 1);
                v->addLayout(h);
            }
            tabToCheckedButton(fc->radios);
            if (view && item.readOnlyInView)
                box->setEnabled(false);
            col.grid->addWidget(box, row, 0, 1, 3);
            addHints();
            break;
        }
        case FormItem::Kind::Group: {
            // A child of the page even when another group is still open, so groups without an
            // EndGroup between them follow one another instead of nesting.
            auto* box = new QGroupBox(item.text, page);
            box->setObjectName(item.objectName.isEmpty() ? QStringLiteral("group") : item.objectName);
            box->setAccessibleName(accessibleFromPrompt(item.text));
            auto* grid = new QGridLayout(box);
            grid->setColumnStretch(1, 1);
            auto* holder = new QHBoxLayout;
            holder->addWidget(box, 1);
            if (!item.help.isEmpty()) {
                auto* help = new QPushButton(iconByName(HelpIcon), QStringLiteral("Pomoć"), page);
                // Counted over the whole form, not per tab, so the names help1, help2 and so on
                // stay unique.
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
            // In a fresh column the box holds the grid and the stretch, a count of 2, so the group
            // goes in at 1, between them.
            const int at = col.box->count() - 1; // before the closing stretch
            col.box->insertLayout(at, holder);
            // The next items go into the group; a later group or EndGroup closes it.
            col.grid = grid;
            // Rows start again inside the group. The jump to the next item skips the shared steps
            // at the end of the loop, which are meant for items that fill a row.
            col.row = 0;
            col.inGroup = true;
            // Items after the group (outside it) continue in a new grid below.
            continue;
        }
        case FormItem::Kind::EndGroup: {
            // The earlier grid lies above the group, so items put there would appear before it. A
            // new grid below keeps the declared order, and its rows start at 0.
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
            // Only fc->name is set, so the item has no control of its own: it takes no part in the
            // setup at the end of the loop, and controlOf() does not find it.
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
            // The factory runs while the form is still being built: OK and Cancel do not exist yet
            // and the record has not been shown. It may return null, and then nothing is placed
            // for the item.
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
                // Without a prompt the widget also takes the prompt's column and spans the full
                // width.
                col.grid->addWidget(w, row, 0, 1, 3);
            }
            addHints();
            break;
        }
        }
        // The form watches the controls that hold a value, to follow focus and keys. A radio item
        // is watched at its buttons as well, because they receive the focus, not the box around
        // them.
        if (fc->control && fc->holdsValue()) {
            fc->control->setObjectName(name);
            // A custom widget may have brought its own name, which is kept.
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
        if (fc->showsValue())
            fc->inStep = fc->text(); // nothing to take over before the record is shown
        ++row;
    }
    if (!tab.marker.isEmpty()) {
        auto* m = greyLabel(tab.marker, page);
        m->setObjectName(QStringLiteral("marker"));
        // Undoes the wrapping set by greyLabel(), so the marker stays on one line in the bottom
        // right corner, under all the columns.
        m->setWordWrap(false);
        pageLayout->addWidget(m, 0, Qt::AlignRight | Qt::AlignBottom);
    }
    return page;
}

void UpdateForm::showHelp(const QStringList& lines)
{
    // The lines are joined with nothing between them, so each must bring its own space or line
    // break. The text shown is read back from the program variable, which keeps it until the next
    // help.
    POMOCTEKST.set(lines.join(QString()));
    messages().help(POMOCTEKST.get());
}

} // namespace kalvion

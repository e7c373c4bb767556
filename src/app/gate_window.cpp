/*
 * Keeps the state that the login and first-run windows have in common and builds the widgets they
 * lay out. Construction and destruction bracket the procedure name and the held damage notice,
 * while setBusy and reject handle a running password job and a user who leaves. A derived window's
 * constructor fills m_password, m_accept and m_entries, so the code here copes with them being
 * unset.
 */
#include "gate_window.h"

#include "data/program/globals.h"
#include "data/records/context.h"
#include "windows/dialog_units.h"

#include <QApplication>

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

namespace kalvion::app {

GateWindow::GateWindow(DataContext& context, const QString& procedure, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(procedure);
    // A small window without caption text. Qt shows the program's name ("kalvion") in place of an
    // empty title, so the caption is a single blank.
    setWindowTitle(QStringLiteral(" "));
    setModal(true);
    m_context.messages().pushProcedure(procedure);
    // The user types here: a damaged file found meanwhile is told of when he confirms.
    m_context.holdDamageNotice(true);
}

GateWindow::~GateWindow()
{
    m_context.holdDamageNotice(false);
    // Closing in mid-job would otherwise leave the busy cursor on the whole application. The child
    // widgets still exist here; QWidget's destructor deletes them later.
    setBusy(false);
    m_context.messages().popProcedure();
}

void GateWindow::reject()
{
    AKTIVNIKORISNIK = NoUser;
    // The login's job handlers test this flag, so an answer that arrives after leaving admits
    // nobody.
    m_done = true;
    if (m_password)
        m_password->clear();
    QDialog::reject();
}

void GateWindow::setBusy(bool busy)
{
    // Override cursors form a stack, so a repeated call must not push or pop a second time.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (m_accept)
        m_accept->setEnabled(!busy);
    for (QLineEdit* entry : m_entries)
        entry->setReadOnly(busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace kalvion::app

namespace kalvion::app::gate {

QLabel* logo(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("logo"));
    label->setPixmap(QPixmap(LogoPicture));
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(QStringLiteral("Kalvion"));
    return label;
}

QLineEdit* addEntry(QGridLayout* grid, const QString& prompt, const QString& objectName, int width, bool masked,
                    int shownChars)
{
    // The grid must already sit in a widget's layout, or there is no parent to find.
    QWidget* parent = grid->parentWidget();
    auto* entry = new QLineEdit(parent);
    entry->setObjectName(objectName);
    entry->setMaxLength(width);
    if (masked) {
        entry->setEchoMode(QLineEdit::Password);
        entry->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    }
    const DialogUnits units = DialogUnits::of(entry);
    // With the default of 30 shown characters, a width of 20 shows 20, while a width of 60 shows
    // 30 and still accepts 60.
    entry->setMinimumWidth(units.chars(std::min(width, shownChars)) + 12);
    auto* label = new QLabel(prompt, parent);
    label->setBuddy(entry);
    // "Korisnik : " becomes "Korisnik".
    entry->setAccessibleName(prompt.trimmed().remove(QLatin1Char(':')).trimmed());
    grid->setColumnStretch(1, 1); // extra width goes right of the entries
    // An empty grid already counts one row, so the first entry lands in row 1.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(entry, row, 1, Qt::AlignLeft);
    return entry;
}

QPushButton* addButtonRow(QBoxLayout* layout, QPushButton* accept)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    accept->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Prekini"), accept->parentWidget());
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setToolTip(QStringLiteral("Cancel Operation"));
    buttons->addWidget(accept);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Holds the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return cancel;
}

} // namespace kalvion::app::gate

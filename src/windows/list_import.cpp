/*
 * Runs a register import twice over the same path: a dry run that only checks, then, after the
 * user's consent, the run that stores. Either run can fail; its errors and notes then go to a
 * modeless report window, and the function returns false at once while the window stays open. A
 * file without records and a finished import are told through the message service.
 */
#include "list_import.h"

#include "data/dictionary/dictionary.h"
#include "data/import/register_import.h"
#include "data/records/context.h"
#include "data/values/plural.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalvion {

ImportReport::ImportReport(QWidget* parent, const QString& file, const QStringList& errors, const QStringList& notes)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("importReport"));
    setWindowTitle(QStringLiteral("Uvoz: izvješće o pogreškama"));
    // Nobody keeps a pointer to the window, so it deletes itself when closed; it must therefore be
    // created with new, never on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Iz datoteke %1 ništa nije spremljeno. Ispravite ove ćelije "
                                            "(pogrešaka: %2) i pokrenite uvoz ponovo:")
                                 .arg(file)
                                 .arg(errors.size()),
                             this);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("importErrors"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Errors first, then notes; the count in the label takes in the errors only.
    text->setPlainText((errors + notes).join(QLatin1Char('\n')));
    layout->addWidget(text, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Zatvori"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    // Within a 1366x768 screen, however long the report.
    resize(720, 420);
}

bool importIntoRegister(QWidget* parent, DataContext& context, TableId table, const QString& path)
{
    Messages& messages = context.messages();
    const QString name = QFileInfo(path).fileName();
    importing::ImportOptions options;
    options.dryRun = true;
    const importing::ImportResult checked = importing::importFile(context, path, table, options);
    if (!checked.ok) {
        auto* report = new ImportReport(parent, name, checked.errors, checked.notes);
        report->show();
        return false;
    }
    if (checked.rows() == 0) {
        messages.notice(QStringLiteral("U datoteci %1 nema zapisa za uvoz.").arg(name));
        return false;
    }
    QString question = QStringLiteral("Datoteka %1 je provjerena: %2 za registar %3.")
                           .arg(name, plural::records(checked.rows()), tableDef(table).label);
    // The message box shows each | as a line break: notes a and b add two lines under the first,
    // and || leaves an empty line before the question.
    if (!checked.notes.isEmpty())
        question += QLatin1Char('|') + checked.notes.join(QLatin1Char('|'));
    question += QStringLiteral("||Spremiti %1?").arg(plural::records(checked.rows()));
    if (messages.question(question, QStringLiteral("Uvoz")) != Answer::Yes)
        return false;
    options.dryRun = false;
    // Gets the path again, not the checked rows, so this result has to be tested and counted on
    // its own.
    const importing::ImportResult stored = importing::importFile(context, path, table, options);
    if (!stored.ok) {
        // Changed between the check and the store (another window added the same number).
        auto* report = new ImportReport(parent, name, stored.errors, stored.notes);
        report->show();
        return false;
    }
    messages.notice(QStringLiteral("Uvezeno: %1.").arg(plural::records(stored.rows())), QStringLiteral("Uvoz"));
    return stored.stored;
}

} // namespace kalvion

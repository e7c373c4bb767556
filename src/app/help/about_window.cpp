/*
 * Gathers facts about the running program and its store into one text and shows it in a dialog.
 * The constructor calls aboutText() once, so the window holds a snapshot from the moment it was
 * built. text() and copy() read the editor back instead of gathering the facts again, so the
 * clipboard gets what the user sees.
 */
#include "about_window.h"

#include "data/program/program_version.h"
#include "data/records/context.h"
#include "data/store/facts.h"
#include "platform/diagnostic_log.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalvion::help {

namespace {

// The package's statement of the program's licence and of the libraries it links.
QString licences()
{
    QFile file(QStringLiteral(":/help/copyright"));
    // If the resource cannot be opened the result is empty, and the text then ends with the bare
    // heading "Licence:".
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

QString aboutText(DataContext& context)
{
    const store::StoreFacts facts = storeFacts(context.location(), context.connection());
    QStringList lines;
    lines << QStringLiteral("Kalvion")
          << QStringLiteral("Verzija: %1 (izgradnja %2)").arg(programVersion(), buildId());
    // A store in a file has no server role, so the role line is added only in the other branch,
    // where an empty role reads "nepoznata".
    if (context.backend() == store::Backend::Sqlite) {
        lines << QStringLiteral("Podaci: datoteka %1").arg(facts.where);
    } else {
        lines << QStringLiteral("Podaci: poslužitelj %1").arg(facts.where);
        lines << QStringLiteral("Uloga na poslužitelju: %1").arg(facts.role.isEmpty() ? QStringLiteral("nepoznata") : facts.role);
    }
    // The folder shown is the process's working directory at this moment, in the platform's own
    // path notation.
    lines << QStringLiteral("Mapa s podacima: %1").arg(QDir::toNativeSeparators(QDir::currentPath()));
    const QString log = platform::diagnosticLogFile();
    lines << QStringLiteral("Dnevnik poruka programa: %1")
                 .arg(log.isEmpty() ? QStringLiteral("ne vodi se") : QDir::toNativeSeparators(log));
    // qVersion() names the Qt library loaded at run time and QT_VERSION_STR the headers used for
    // the build; the two can differ where Qt is linked dynamically.
    lines << QStringLiteral("Qt: %1 (preveden s %2)").arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR));
    // Both values go into one arg() call, which fills the places in a single pass, so a "%2"
    // inside the product's name would stay as it is.
    lines << QStringLiteral("%1: %2").arg(facts.product,
                                          facts.version.isEmpty() ? QStringLiteral("verzija nepoznata") : facts.version);
    lines << QString() << QStringLiteral("Licence:") << licences();
    return lines.join(QLatin1Char('\n'));
}

AboutWindow::AboutWindow(DataContext& context, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OProgramu"));
    setWindowTitle(Title);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("podaci"));
    m_text->setAccessibleName(Title);
    m_text->setReadOnly(true);
    m_text->setPlainText(aboutText(context));
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* buttons = new QDialogButtonBox(this);
    // A button with ActionRole neither accepts nor rejects, so the window stays open after
    // copying.
    QPushButton* copyButton = buttons->addButton(QStringLiteral("&Kopiraj"), QDialogButtonBox::ActionRole);
    copyButton->setObjectName(QStringLiteral("kopiraj"));
    copyButton->setToolTip(QStringLiteral("Kopira sve podatke kao tekst, za zahtjev za podršku"));
    QPushButton* closeButton = buttons->addButton(QStringLiteral("&Zatvori"), QDialogButtonBox::RejectRole);
    closeButton->setObjectName(QStringLiteral("zatvori"));
    connect(copyButton, &QPushButton::clicked, this, &AboutWindow::copy);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
    resize(640, 420);
}

QString AboutWindow::text() const
{
    return m_text->toPlainText();
}

void AboutWindow::copy() const
{
    QApplication::clipboard()->setText(text());
}

} // namespace kalvion::help

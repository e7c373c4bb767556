// What the login and the first-run windows share: the logo above the entries, entries sized to
// their width in characters with their prompt as buddy, and the button row.
#pragma once

#include "password_job.h"

#include <QDialog>
#include <QList>
#include <QString>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kalvion {
class DataContext;
}

namespace kalvion::app {

// The modal window of the login or the first run: its procedure name on the message service's
// stack while it is open, the password job that hashes or verifies off the GUI thread, and the
// outcome through AKTIVNIKORISNIK only.
class GateWindow : public QDialog
{
    Q_OBJECT
public:
    ~GateWindow() override;

public slots:
    // "&Prekini", Esc and the close box: nobody is let in.
    void reject() override;

protected:
    GateWindow(DataContext& context, const QString& procedure, QWidget* parent);

    // While the password job runs, the accept button is disabled and the entries are read-only;
    // "&Prekini" stays usable, so the user may always leave (a late answer is then ignored).
    void setBusy(bool busy);

    DataContext& m_context;
    PasswordJob m_job;
    QList<QLineEdit*> m_entries; // every entry, in order
    QLineEdit* m_password = nullptr;
    QPushButton* m_accept = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_done = false;
    bool m_busy = false;
};

} // namespace kalvion::app

namespace kalvion::app::gate {

inline const QString LogoPicture = QStringLiteral(":/Kalvion-program-400px.jpg");

// The logo picture, at its own size.
QLabel* logo(QWidget* parent);
// An entry for `width` characters, shown at most `shownChars` characters wide, added with its
// prompt as the next row of `grid` (prompts in column 0, entries in column 1).
QLineEdit* addEntry(QGridLayout* grid, const QString& prompt, const QString& objectName, int width,
                    bool masked = false, int shownChars = 30);
// The button row under the entries: `accept` (the default button) and "&Prekini" (tip
// "Cancel Operation"), on the right. Returns the cancel button.
QPushButton* addButtonRow(QBoxLayout* layout, QPushButton* accept);

} // namespace kalvion::app::gate

#include "login.h"

#include "gate_window.h"

#include "data/activity_log.h"
#include "data/administrator_rule.h"
#include "data/context.h"
#include "data/globals.h"
#include "data/text.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalvion::app {

LoginWindow::LoginWindow(DataContext& context, QWidget* parent) : GateWindow(context, Procedure, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gate::logo(this));
    auto* form = new QGridLayout;
    layout->addLayout(form);
    m_user = gate::addEntry(form, QStringLiteral("Korisnik : "), QStringLiteral("userName"), 20);
    m_password = gate::addEntry(form, QStringLiteral("Šifra :"), QStringLiteral("password"), 20, true);
    m_entries = {m_user, m_password};

    m_accept = new QPushButton(QStringLiteral("&Potvrdi"), this);
    m_accept->setObjectName(QStringLiteral("acceptButton"));
    m_accept->setToolTip(QStringLiteral("Accept Operation"));
    m_cancel = gate::addButtonRow(layout, m_accept);

    connect(m_accept, &QPushButton::clicked, this, &LoginWindow::attempt);
    connect(m_cancel, &QPushButton::clicked, this, &LoginWindow::reject);
    connect(&m_job, &PasswordJob::verified, this, &LoginWindow::onVerified);

    m_tableOpen = ok(m_context.table(TableId::GGRadnik).open());
    m_user->setFocus();
}

LoginWindow::~LoginWindow()
{
    if (m_tableOpen)
        m_context.table(TableId::GGRadnik).close();
}

void LoginWindow::attempt()
{
    if (m_done || m_job.busy())
        return;
    AKTIVNIKORISNIK = NoUser;
    const QString user = text::rtrim(m_user->text());
    const QString typed = text::rtrim(m_password->text());
    if (user.isEmpty() || typed.isEmpty() || !m_tableOpen) {
        refuse();
        return;
    }
    // The key ignores letter case; the user name must then match exactly.
    TableManager& employees = m_context.table(TableId::GGRadnik);
    employees.record().clear();
    employees.record().set(GGRAD::KORISNIK, user);
    const Outcome found = employees.fetch(GGRAD::KKORISNIK);
    if (found == Outcome::Fatal) {
        reject();
        return;
    }
    if (found == Outcome::Refused)
        return; // the data layer has told the user; the entries stay for another try
    const Record& r = employees.record();
    setBusy(true);
    if (found != Outcome::Done || text::rtrim(r.get(GGRAD::KORISNIK)) != user || !canLogIn(r)) {
        // Refused only after the time a wrong password takes, so that the wait does not tell
        // which user names exist.
        m_candidate = 0;
        m_job.verifyNobody(typed);
        return;
    }
    m_candidate = qint32(r.get(GGRAD::SRADNIK));
    m_candidateLevel = r.get(GGRAD::RAZINAOVLASTI);
    m_job.verify(typed, r.get(GGRAD::SIFRA));
}

void LoginWindow::onVerified(bool match)
{
    setBusy(false);
    if (m_done)
        return;
    if (!match || m_candidate == 0) {
        refuse();
        return;
    }
    // The status and the access level are not consulted: the level is handed over as it is.
    AKTIVNIOVLASTI = m_candidateLevel;
    AKTIVNIKORISNIK = m_candidate;
    logAttempt(true);
    m_done = true;
    m_password->clear();
    accept();
}

// One log record per attempt, with the user name as typed (never the password). A store that
// can only be read takes no record; the login goes on as it would.
void LoginWindow::logAttempt(bool admitted)
{
    const QString user = text::rtrim(m_user->text());
    activity::write(m_context, admitted ? activity::Kind::LoginAdmitted : activity::Kind::LoginRefused,
                    admitted ? m_candidate : 0,
                    (admitted ? QStringLiteral("Prijava u program, korisnik \"%1\"")
                              : QStringLiteral("Odbijena prijava, upisano korisničko ime \"%1\""))
                        .arg(user));
}

void LoginWindow::refuse()
{
    logAttempt(false);
    m_candidate = 0;
    m_context.messages().notice(RefusedText);
    m_user->clear();
    m_password->clear();
    m_user->setFocus();
    emit refused();
}

} // namespace kalvion::app

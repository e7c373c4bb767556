#include "login.h"

#include "gate_window.h"
#include "new_password.h"

#include "data/activity/activity_log.h"
#include "data/program/globals.h"
#include "data/records/context.h"
#include "data/rules/administrator_rule.h"
#include "data/rules/server_passwords.h"
#include "data/store/pg_connection.h"
#include "data/store/guard.h"
#include "data/store/pg_roles.h"
#include "data/store/server_session.h"
#include "data/values/text.h"

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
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
    connect(&m_job, &PasswordJob::serverChecked, this, &LoginWindow::onServerChecked);

    // On a server nothing is read before the server has let the user in as his own role.
    m_server = server_passwords::applies(m_context);
    m_tableOpen = !m_server && ok(m_context.table(TableId::GGRadnik).open());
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
    // A damaged file found while the user typed is told of before anything else happens.
    m_context.tellKnownDamage();
    AKTIVNIKORISNIK = NoUser;
    const QString user = text::rtrim(m_user->text());
    const QString typed = text::rtrim(m_password->text());
    if (m_server && !user.isEmpty() && !typed.isEmpty()) {
        attemptOnServer(user, typed);
        return;
    }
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

void LoginWindow::attemptOnServer(const QString& user, const QString& typed)
{
    setBusy(true);
    m_job.checkServer(m_context.location().connection, store::roleName(user), typed);
}

void LoginWindow::onServerChecked(PasswordJob::ServerAnswer answer, const QString& detail)
{
    setBusy(false);
    if (m_done)
        return;
    const QString user = text::rtrim(m_user->text());
    const QString typed = text::rtrim(m_password->text());
    if (answer == PasswordJob::ServerAnswer::Unreachable) {
        m_context.messages().notice(
            QStringLiteral("Poslužitelj %1 nije dostupan; prijava nije moguća.|Poruka poslužitelja: %2")
                .arg(store::describeServer(m_context.location().connection), detail));
        m_password->clear();
        m_password->setFocus();
        return;
    }
    if (answer != PasswordJob::ServerAnswer::Admitted || !admitOnServer(user, typed)) {
        store::session::end();
        refuse();
        return;
    }
    logAttempt(true);
    m_done = true;
    m_password->clear();
    accept();
}

bool LoginWindow::admitOnServer(const QString& user, const QString& typed)
{
    store::session::begin(store::roleName(user), typed);
    // The record is read on a context of its own: a refused user leaves no connection behind.
    Record employee(TableId::GGRadnik);
    {
        DataContext probe(m_context.messages().service(), m_context.location());
        TableManager& employees = probe.table(TableId::GGRadnik);
        if (!ok(employees.open()))
            return false;
        employees.record().clear();
        employees.record().set(GGRAD::KORISNIK, user);
        const Outcome found = employees.fetch(GGRAD::KKORISNIK);
        employee = employees.record();
        employees.close();
        if (found != Outcome::Done)
            return false;
    }
    // The server ignores letter case; the user name must match exactly, as on the file.
    if (text::rtrim(employee.get(GGRAD::KORISNIK)) != user || !canLogIn(employee))
        return false;
    m_candidate = qint32(employee.get(GGRAD::SRADNIK));
    m_candidateLevel = employee.get(GGRAD::RAZINAOVLASTI);
    AKTIVNIOVLASTI = m_candidateLevel;
    AKTIVNIKORISNIK = m_candidate;
    if (server_passwords::isOneTime(employee)) {
        NewPasswordWindow change(m_context, employee.get(GGRAD::KORISNIK), typed, this);
        if (change.exec() != QDialog::Accepted) {
            AKTIVNIKORISNIK = NoUser;
            m_candidate = 0;
            return false;
        }
    }
    return true;
}

// One log record per attempt, with the user name as typed (never the password). A store that
// can only be read takes no record; the login goes on as it would. A refused login on the server
// has nobody to write it as (the server's own log keeps the refused attempts).
void LoginWindow::logAttempt(bool admitted)
{
    if (m_server && !store::session::active())
        return;
    awaitFileCheck();
    const QString user = text::rtrim(m_user->text());
    activity::write(m_context, admitted ? activity::Kind::LoginAdmitted : activity::Kind::LoginRefused,
                    admitted ? m_candidate : 0,
                    (admitted ? QStringLiteral("Prijava u program, korisnik \"%1\"")
                              : QStringLiteral("Odbijena prijava, upisano korisničko ime \"%1\""))
                        .arg(user));
}

// On a large file not yet in the system's cache the check at open can outlast the typing. The
// record waits for it here, the window painted and busy, rather than inside the store, where the
// wait would freeze every window. Nothing the user does is taken meanwhile. A file found damaged
// is told of once the wait ends, before the login goes on.
void LoginWindow::awaitFileCheck()
{
    const QString file = m_context.databaseFile();
    if (file.isEmpty())
        return;
    QEventLoop loop;
    connect(&store::checkEvents(), &store::CheckEvents::checked, &loop, [&](const QString& checked) {
        if (checked == file)
            loop.quit();
    });
    // Asked after connecting: a check that ends in between still ends the wait.
    if (store::knownState(file) != store::FileState::Checking) {
        m_context.tellKnownDamage();
        return;
    }
    setBusy(true);
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (store::knownState(file) != store::FileState::Checking)
            loop.quit();
    });
    poll.start(200);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    setBusy(false);
    m_context.tellKnownDamage();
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

/*
 * Replaces a one-time password with one the user chooses, on the server's role and then in the
 * program's own session. An attempt passes the local checks first, then changes the role and logs
 * the change in one transaction, and finally restarts the session and accepts. Each failure goes
 * through refuse(), which leaves the dialog open for another try. The login must already have
 * begun the session and set AKTIVNIKORISNIK, because the log record is written under that number.
 */
#include "new_password.h"

#include "gate_window.h"

#include "data/activity/activity_log.h"
#include "data/program/globals.h"
#include "data/records/context.h"
#include "data/rules/server_passwords.h"
#include "data/store/pg_connection.h"
#include "data/store/pg_roles.h"
#include "data/store/server_session.h"
#include "data/values/password.h"
#include "data/values/text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalvion::app {

NewPasswordWindow::NewPasswordWindow(DataContext& context, const QString& userName, const QString& oneTime,
                                     QWidget* parent)
    : QDialog(parent), m_context(context), m_user(userName), m_oneTime(oneTime)
{
    setObjectName(Procedure);
    setWindowTitle(QStringLiteral("Nova lozinka"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Prijavili ste se jednokratnom lozinkom.\nUpišite novu lozinku "
                                            "(najviše %1 znakova) i ponovite je.")
                                 .arg(password::MaximumLength),
                             this);
    layout->addWidget(intro);
    auto* form = new QGridLayout;
    layout->addLayout(form);
    m_first = gate::addEntry(form, QStringLiteral("Nova lozinka :"), QStringLiteral("newPassword"),
                             password::MaximumLength, true);
    m_second = gate::addEntry(form, QStringLiteral("Ponovite lozinku :"), QStringLiteral("newPasswordAgain"),
                              password::MaximumLength, true);
    m_accept = new QPushButton(QStringLiteral("&Potvrdi"), this);
    m_accept->setObjectName(QStringLiteral("acceptButton"));
    m_accept->setToolTip(QStringLiteral("Accept Operation"));
    QPushButton* cancel = gate::addButtonRow(layout, m_accept);
    connect(m_accept, &QPushButton::clicked, this, &NewPasswordWindow::attempt);
    connect(cancel, &QPushButton::clicked, this, &NewPasswordWindow::reject);
    m_first->setFocus();
}

NewPasswordWindow::~NewPasswordWindow()
{
    m_oneTime.fill(QChar(u'\0'));
}

void NewPasswordWindow::refuse(const QString& text)
{
    m_context.messages().notice(text);
    m_first->clear();
    m_second->clear();
    m_first->setFocus();
}

void NewPasswordWindow::attempt()
{
    const QString typed = text::rtrim(m_first->text());
    // An empty text means the rules accept the password. Only the first entry is tested, as the
    // second must equal it anyway.
    if (const QString problem = password::problem(typed); !problem.isEmpty()) {
        refuse(problem);
        return;
    }
    if (text::rtrim(m_second->text()) != typed) {
        refuse(MismatchText);
        return;
    }
    // Both sides lose their trailing blanks before the comparison, so adding a space to the
    // one-time password does not make it a new one.
    if (typed == text::rtrim(m_oneTime)) {
        refuse(SameText);
        return;
    }
    const QString role = store::roleName(m_user);
    bool done = false;
    if (m_context.connect(tableDef(TableId::GGRadnik).label) == Outcome::Done) {
        // The cast relies on the store being a server: the login opens this window only on its
        // server path.
        auto* server = static_cast<store::PgConnection*>(m_context.connection());
        const QByteArray verifier = store::scramVerifier(server->handle(), role, typed);
        Transaction tx(m_context);
        // The chain stops at the first step that fails. commit() comes last, so it is reached only
        // when both the role's password and the log record have been written.
        done = tx.begun() && !verifier.isEmpty() && server_passwords::setRolePassword(m_context, m_user, verifier) &&
               activity::write(m_context, activity::Kind::Change, AKTIVNIKORISNIK.load(),
                               QStringLiteral("%1, %2").arg(activity::registerName(TableId::GGRadnik),
                                                            activity::PasswordChanged)) &&
               tx.commit();
    }
    // Also reached when the connection could not be made. Returning here leaves the session's
    // password as it was.
    if (!done) {
        const store::StoreError& e = m_context.lastError();
        refuse(QStringLiteral("Nova lozinka nije spremljena.|Poruka poslužitelja: %1").arg(e.text));
        return;
    }
    // The windows opened from now on connect with the new password.
    store::session::begin(role, typed);
    m_first->clear();
    m_second->clear();
    accept();
}

} // namespace kalvion::app

// The login window `password`: the user name and the password of one of the organisation's
// employees. Its only outcome is AKTIVNIKORISNIK (the employee's number, or 99000) with
// AKTIVNIOVLASTI.
#pragma once

#include "gate_window.h"


class QLineEdit;
class QPushButton;

namespace kalvion {
class DataContext;
} // namespace kalvion

namespace kalvion::app {

class LoginWindow : public GateWindow
{
    Q_OBJECT
public:
    static inline const QString Procedure = QStringLiteral("password");
    static inline const QString RefusedText =
        QStringLiteral("Pogrešna šifra,|ili nemate ovlasti za ovu aplikaciju.|Pokušajte ponovno ili prekinite rad.");

    explicit LoginWindow(DataContext& context, QWidget* parent = nullptr);
    ~LoginWindow() override;

    QLineEdit* userEntry() const { return m_user; }
    QLineEdit* passwordEntry() const { return m_password; }
    QPushButton* acceptButton() const { return m_accept; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    // An attempt was refused and the window waits for the next one.
    void refused();

private:
    void attempt();
    void onVerified(bool match);
    // On a server store the server checks the password: the user logs in as his own role.
    void attemptOnServer(const QString& user, const QString& typed);
    void onServerChecked(PasswordJob::ServerAnswer answer, const QString& detail);
    // After the server let the user in: the employee record, as on the file.
    bool admitOnServer(const QString& user, const QString& typed);
    void refuse();
    void logAttempt(bool admitted);
    void awaitFileCheck();

    QLineEdit* m_user = nullptr;
    bool m_tableOpen = false;
    bool m_server = false;
    // The employee whose password is being verified.
    qint32 m_candidate = 0;
    quint8 m_candidateLevel = 0;
};

} // namespace kalvion::app

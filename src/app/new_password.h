// The first login on a one-time password (given by kalvion-admin): the user chooses a new
// password, typed twice, under the same rules as the employee form, before the program opens.
// The server's role takes it at once; the old one-time password no longer works.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kalvion {
class DataContext;
}

namespace kalvion::app {

class NewPasswordWindow : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Procedure = QStringLiteral("NovaLozinka");
    static inline const QString MismatchText =
        QStringLiteral("Lozinke se ne podudaraju.|Upišite istu novu lozinku dvaput.");
    static inline const QString SameText =
        QStringLiteral("Nova lozinka mora biti drukčija od jednokratne.|Upišite drugu lozinku.");

    // `userName` as stored; `oneTime` the password the user logged in with.
    NewPasswordWindow(DataContext& context, const QString& userName, const QString& oneTime,
                      QWidget* parent = nullptr);
    ~NewPasswordWindow() override;

    QLineEdit* firstEntry() const { return m_first; }
    QLineEdit* secondEntry() const { return m_second; }
    QPushButton* acceptButton() const { return m_accept; }

private:
    void attempt();
    void refuse(const QString& text);

    DataContext& m_context;
    QString m_user;
    QString m_oneTime;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
    QPushButton* m_accept = nullptr;
};

} // namespace kalvion::app

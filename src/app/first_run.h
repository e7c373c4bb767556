// The first-run window `PrvoPokretanje`: the organisation's name and OIB and the first user, an
// administrator, who is logged in at once. Its only outcome is AKTIVNIKORISNIK (the new user's
// number, or 99000) with AKTIVNIOVLASTI and the organisation values.
#pragma once

#include "gate_window.h"


class QLineEdit;
class QPushButton;

namespace kalvion {
class DataContext;
} // namespace kalvion

namespace kalvion::app {

class FirstRunWindow : public GateWindow
{
    Q_OBJECT
public:
    static inline const QString Procedure = QStringLiteral("PrvoPokretanje");
    static inline const QString IncompleteText =
        QStringLiteral("Za ulazak u program upišite sve podatke:|naziv i OIB organizacije, prezime i ime,|"
                       "korisničko ime i šifru.");
    static inline const QString HashFailedText =
        QStringLiteral("Šifru trenutno nije moguće spremiti.|Pokušajte ponovno.");

    explicit FirstRunWindow(DataContext& context, QWidget* parent = nullptr);
    ~FirstRunWindow() override;

    QLineEdit* organisationEntry() const { return m_organisation; }
    QLineEdit* oibEntry() const { return m_oib; }
    QLineEdit* nameEntry() const { return m_name; }
    QLineEdit* userEntry() const { return m_user; }
    QLineEdit* passwordEntry() const { return m_password; }
    QPushButton* enterButton() const { return m_accept; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    // The entries were refused (one is empty) and the window waits.
    void refused();

private:
    void enter();
    void onHashed(bool ok, const QString& stored);
    void storeAndLogIn(const QString& storedPassword);
    quint32 storeAdministrator(const QString& storedPassword);
    void storeOrganisation(const QString& name, const QString& oib);

    QLineEdit* m_organisation = nullptr;
    QLineEdit* m_oib = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_user = nullptr;
};

} // namespace kalvion::app

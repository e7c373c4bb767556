#include "first_run.h"

#include "gate_window.h"
#include "login.h"

#include "data/program/globals.h"
#include "data/records/context.h"
#include "data/values/text.h"
#include "windows/icons.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalvion::app {

namespace {

// What the organisation record keeps of the typed name and OIB.
constexpr int StoredNameWidth = 200;
constexpr int StoredOibWidth = 13;

constexpr quint8 Active = 1;
constexpr quint8 NotTrained = 2;
constexpr quint8 Administrator = 5;
constexpr quint8 OwnEmployee = 1; // GGPOD:SVRSTA " Zaposlenik poduzeća"

// The organisation record, read into the buffer; false when there is none.
bool readOrganisation(TableManager& organisation)
{
    organisation.setPositionToStart();
    return organisation.next() == Outcome::Done;
}

} // namespace

FirstRunWindow::FirstRunWindow(DataContext& context, QWidget* parent) : GateWindow(context, Procedure, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gate::logo(this));

    // One grid, so that the prompts of both groups line up.
    auto* form = new QGridLayout;
    layout->addLayout(form);
    m_organisation = gate::addEntry(form, QStringLiteral("Naziv organizacije :"), QStringLiteral("organisationName"),
                                    250, false, 50);
    m_oib = gate::addEntry(form, QStringLiteral("OIB organizacije :"), QStringLiteral("organisationOib"), 20);

    auto* heading = new QLabel(QStringLiteral("Upišite podatke koje ćete nadalje koristiti za ulazak u program :"), this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    const int headingRow = form->rowCount();
    form->setRowMinimumHeight(headingRow, 8);
    form->addWidget(heading, headingRow + 1, 0, 1, 2);

    m_name = gate::addEntry(form, QStringLiteral("Prezime i ime :"), QStringLiteral("fullName"), 60, false, 50);
    m_user = gate::addEntry(form, QStringLiteral("Korisničko ime :"), QStringLiteral("userName"), 20);
    m_password = gate::addEntry(form, QStringLiteral("Šifra :"), QStringLiteral("password"), 20, true);
    m_entries = {m_organisation, m_oib, m_name, m_user, m_password};

    m_accept = new QPushButton(iconByName(QStringLiteral("jeje.ico")), QStringLiteral("Ulazak u program"), this);
    m_accept->setObjectName(QStringLiteral("enterButton"));
    m_cancel = gate::addButtonRow(layout, m_accept);

    connect(m_accept, &QPushButton::clicked, this, &FirstRunWindow::enter);
    connect(m_cancel, &QPushButton::clicked, this, &FirstRunWindow::reject);
    connect(&m_job, &PasswordJob::hashed, this, &FirstRunWindow::onHashed);

    // When an organisation record exists already (without its name or OIB), the window
    // completes it and shows what it holds.
    TableManager& organisation = m_context.table(TableId::GGPoduzece);
    if (ok(organisation.open())) {
        if (readOrganisation(organisation)) {
            m_organisation->setText(organisation.record().get(GGPOD::NAZIV));
            m_oib->setText(organisation.record().get(GGPOD::OIB));
        }
        organisation.close();
    }
    m_organisation->setFocus();
}

FirstRunWindow::~FirstRunWindow() = default;

void FirstRunWindow::enter()
{
    if (m_done || m_busy)
        return;
    // A damaged file found while the user typed is told of before anything else happens.
    m_context.tellKnownDamage();
    for (QLineEdit* entry : {m_organisation, m_oib, m_name, m_user, m_password}) {
        if (text::rtrim(entry->text()).isEmpty()) {
            m_context.messages().notice(IncompleteText);
            entry->setFocus();
            emit refused();
            return;
        }
    }
    setBusy(true);
    m_job.hash(text::rtrim(m_password->text()));
}

void FirstRunWindow::onHashed(bool ok, const QString& stored)
{
    setBusy(false);
    if (m_done)
        return;
    if (!ok) {
        // Never stored as "no password".
        m_context.messages().notice(HashFailedText);
        return;
    }
    storeAndLogIn(stored);
}

void FirstRunWindow::storeAndLogIn(const QString& storedPassword)
{
    const QString name = text::cut(text::rtrim(m_organisation->text()), StoredNameWidth);
    const QString oib = text::cut(text::rtrim(m_oib->text()), StoredOibWidth);
    // A record that cannot be stored has been reported by the data layer; the user is let in
    // all the same and can complete the data in the registers.
    const quint32 number = storeAdministrator(storedPassword);
    storeOrganisation(name, oib);

    AKTIVNIOVLASTI = Administrator;
    AKTIVNIKORISNIK = qint32(number);
    AKTIVNIOIB.set(oib);
    AKTIVNINAZIV.set(name);
    m_done = true;
    m_password->clear();
    accept();
}

quint32 FirstRunWindow::storeAdministrator(const QString& storedPassword)
{
    TableManager& employees = m_context.table(TableId::GGRadnik);
    quint32 number = 1;
    if (!ok(employees.open()))
        return number;
    // Employees without a password may exist already (nobody could log in); their records
    // are kept and the administrator takes the next free number.
    employees.record().clear();
    employees.record().set(GGRAD::SRADNIK, number);
    if (employees.fetch(GGRAD::KSRADNIK) == Outcome::Done)
        number = employees.highestBelow(GGRAD::KSRADNIK, quint32(NoUser)) + 1;

    employees.prime();
    Record& r = employees.record();
    r.set(GGRAD::SRADNIK, number);
    r.set(GGRAD::PREZIMEIME, text::rtrim(m_name->text()));
    r.set(GGRAD::PREBIVALISTE, QString());
    r.set(GGRAD::STATUSRAD, Active);
    r.set(GGRAD::OBUKADATUM, 0);
    r.set(GGRAD::OSPOSOBLJEN, NotTrained);
    r.set(GGRAD::KORISNIK, text::rtrim(m_user->text()));
    r.set(GGRAD::SIFRA, storedPassword);
    r.set(GGRAD::RAZINAOVLASTI, Administrator);
    employees.insert();
    // The hash leaves the buffer once stored.
    r.set(GGRAD::SIFRA, QString());
    employees.close();
    return number;
}

void FirstRunWindow::storeOrganisation(const QString& name, const QString& oib)
{
    TableManager& organisation = m_context.table(TableId::GGPoduzece);
    if (!ok(organisation.open()))
        return;
    if (readOrganisation(organisation)) {
        // Complete the one organisation record rather than add a second.
        Record& r = organisation.record();
        r.set(GGPOD::NAZIV, name);
        r.set(GGPOD::OIB, oib);
        if (!organisation.def().valueLists.value(GGPOD::SVRSTA.index).contains(r.get(GGPOD::SVRSTA)))
            r.set(GGPOD::SVRSTA, OwnEmployee);
        organisation.change();
    } else {
        organisation.prime();
        Record& r = organisation.record();
        r.set(GGPOD::NAZIV, name);
        r.set(GGPOD::OIB, oib);
        r.set(GGPOD::SVRSTA, OwnEmployee);
        organisation.insert();
    }
    organisation.close();
}



} // namespace kalvion::app

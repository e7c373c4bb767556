// Helpers of the program's tests: employees and the organisation stored directly, a modal window
// answered by a timer, and the program-wide values reset between cases.
#pragma once

#include "data/program/globals.h"
#include "data/records/context.h"
#include "data/values/password.h"
#include "support/scripted_messages.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kalvion::test {

struct Employee
{
    quint32 number = 1;
    QString name = QStringLiteral("Horvat Ana");
    QString user = QStringLiteral("Ana");
    QString password = QStringLiteral("tajna");
    quint8 status = 1;
    quint8 level = 3;
};

// Stores an employee; an empty password leaves the employee without one.
inline Outcome storeEmployee(DataContext& c, const Employee& e)
{
    TableManager& t = c.table(TableId::GGRadnik);
    if (!ok(t.open()))
        return Outcome::Fatal;
    t.prime();
    Record& r = t.record();
    r.set(GGRAD::SRADNIK, e.number);
    r.set(GGRAD::PREZIMEIME, e.name);
    r.set(GGRAD::STATUSRAD, e.status);
    r.set(GGRAD::OSPOSOBLJEN, 2);
    r.set(GGRAD::KORISNIK, e.user);
    r.set(GGRAD::SIFRA, e.password.isEmpty() ? QString() : password::hash(e.password));
    r.set(GGRAD::RAZINAOVLASTI, e.level);
    const Outcome o = t.insert();
    t.close();
    return o;
}

inline Outcome storeOrganisation(DataContext& c, const QString& name, const QString& oib,
                                 const QString& street = {}, const QString& place = {})
{
    TableManager& t = c.table(TableId::GGPoduzece);
    if (!ok(t.open()))
        return Outcome::Fatal;
    t.prime();
    Record& r = t.record();
    r.set(GGPOD::NAZIV, name);
    r.set(GGPOD::OIB, oib);
    r.set(GGPOD::ULICAKBR, street);
    r.set(GGPOD::MJESTO, place);
    r.set(GGPOD::SVRSTA, 1);
    const Outcome o = t.insert();
    t.close();
    return o;
}

// Every record of a table, in the order of its first key.
inline QList<Record> allRecords(DataContext& c, TableId table)
{
    QList<Record> records;
    TableManager& t = c.table(table);
    if (!ok(t.open()))
        return records;
    t.setPositionToStart(KeyRef{table, 0});
    while (t.next() == Outcome::Done)
        records.append(t.record());
    t.close();
    return records;
}

inline void resetProgramValues()
{
    AKTIVNIKORISNIK = NoUser;
    AKTIVNIOVLASTI = 0;
    AKTIVNIOIB.set({});
    AKTIVNINAZIV.set({});
    AKTIVNIADRESA.set({});
    ODDATUM = 0;
    DODATUM = 0;
    godina = 0;
}

// Calls `handle` with the application's modal dialog as soon as one is open (polling, since
// the dialog's own event loop runs meanwhile). Gives up after `timeoutMs`.
inline void whenModal(std::function<void(QDialog*)> handle, int timeoutMs = 10000)
{
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, handle = std::move(handle), timeoutMs] {
        *waited += 20;
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            handle(dialog);
        } else if (*waited > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace kalvion::test

// The CUPS print service: a service that does not answer, and, against a CUPS server of the
// test's own (skipped where cupsd is missing), a printer that is ready, refuses jobs, is
// stopped or does not exist, and the check after a hand-over through Qt's printer: the job
// taken with its title, refused by a printer that does not accept jobs, queued on a stopped one.
#include "platform/print_system.h"

#include "support/private_cups.h"
#include "support/temp_workdir.h"

#include <cups/cups.h>

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtTest>

using namespace kalvion;
using platform::JobCheck;
using platform::PrinterStatus;

namespace {

// Hands a one-page job to `printer` through Qt, as the documents do.
JobCheck handOver(platform::PrintSystem& system, const QString& printer, const QString& title)
{
    const qint64 mark = system.beforeSubmission(printer);
    QPrinter target(QPrinterInfo::printerInfo(printer), QPrinter::HighResolution);
    target.setDocName(title);
    QPainter painter;
    if (painter.begin(&target)) {
        painter.drawText(QPointF(300, 300), QStringLiteral("Kalvion"));
        painter.end();
    }
    return system.submitted(printer, title, mark);
}

// Points libcups (and Qt's CUPS support) of this thread at `server`.
void useServer(const QString& server)
{
    qputenv("CUPS_SERVER", server.toLocal8Bit());
    cupsSetServer(nullptr);
}

} // namespace

class TestPrintSystem : public QObject
{
    Q_OBJECT

private slots:
    void serviceThatDoesNotAnswer();
    void printerStates();
    void jobsAfterTheHandOver();
};

void TestPrintSystem::serviceThatDoesNotAnswer()
{
    test::TempWorkdir dir;
    useServer(dir.file(QStringLiteral("nobody-listens.sock")));
    const auto system = platform::systemPrintSystem();
#ifndef KALVION_HAVE_CUPS
    QSKIP("built without CUPS");
#endif
    QVERIFY(!system->running());
    QVERIFY(system->defaultPrinter().isEmpty());
    QCOMPARE(system->status(QStringLiteral("Kalvion")).condition, PrinterStatus::ServiceDown);
}

void TestPrintSystem::printerStates()
{
    test::PrivateCups cups;
    if (!cups.usable())
        QSKIP(qPrintable(cups.why()));
    QVERIFY(cups.addQueue(QStringLiteral("Kalvion"), true));
    useServer(cups.socket());
    const auto system = platform::systemPrintSystem();

    QVERIFY(system->running());
    QCOMPARE(system->defaultPrinter(), QStringLiteral("Kalvion"));
    QCOMPARE(system->status(QStringLiteral("Kalvion")).condition, PrinterStatus::Ready);
    QCOMPARE(system->status(QStringLiteral("Nepostojeći")).condition, PrinterStatus::Missing);

    QVERIFY(cups.run(QStringLiteral("cupsreject"), {"-r", "Pisač je na servisu", "Kalvion"}));
    PrinterStatus status = system->status(QStringLiteral("Kalvion"));
    QCOMPARE(status.condition, PrinterStatus::NotAccepting);
    QCOMPARE(status.reason, QStringLiteral("Pisač je na servisu"));

    QVERIFY(cups.run(QStringLiteral("cupsaccept"), {"Kalvion"}));
    QVERIFY(cups.run(QStringLiteral("cupsdisable"), {"-r", "Nema papira", "Kalvion"}));
    status = system->status(QStringLiteral("Kalvion"));
    QCOMPARE(status.condition, PrinterStatus::Stopped);
    QCOMPARE(status.reason, QStringLiteral("Nema papira"));
}

void TestPrintSystem::jobsAfterTheHandOver()
{
    test::PrivateCups cups;
    if (!cups.usable())
        QSKIP(qPrintable(cups.why()));
    QVERIFY(cups.addQueue(QStringLiteral("Kalvion"), true));
    useServer(cups.socket());
    const auto system = platform::systemPrintSystem();
    const QString title = QStringLiteral("Ispis deklaracije");

    JobCheck check = handOver(*system, QStringLiteral("Kalvion"), title);
    QCOMPARE(check.outcome, JobCheck::Taken);
    QVERIFY(check.job > 0);
    QString jobs;
    QVERIFY(cups.run(QStringLiteral("lpstat"), {"-W", "all", "-l", "-o", "Kalvion"}, &jobs));
    QVERIFY2(jobs.contains(QStringLiteral("Kalvion-%1").arg(check.job)), qPrintable(jobs));

    // Refused by the service: Qt's engine drops the answer, the check does not.
    QVERIFY(cups.run(QStringLiteral("cupsreject"), {"-r", "Pisač je na servisu", "Kalvion"}));
    check = handOver(*system, QStringLiteral("Kalvion"), title);
    QCOMPARE(check.outcome, JobCheck::NotTaken);
    QVERIFY2(!check.reason.isEmpty(), "the service's reason");

    // A stopped printer takes the job and holds it.
    QVERIFY(cups.run(QStringLiteral("cupsaccept"), {"Kalvion"}));
    QVERIFY(cups.run(QStringLiteral("cupsdisable"), {"-r", "Nema papira", "Kalvion"}));
    check = handOver(*system, QStringLiteral("Kalvion"), title);
    QCOMPARE(check.outcome, JobCheck::Queued);
    QVERIFY(check.job > 0);
    QCOMPARE(check.reason, QStringLiteral("Nema papira"));
}

QTEST_MAIN(TestPrintSystem)
#include "test_print_system.moc"

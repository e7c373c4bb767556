// "Postavke pisača": the printer chosen in the set-up dialog is kept in NIVASK.INI, is the
// printer the next dialog opens on, and the frame says which printer documents now print on.
// Against a CUPS server of the test's own with two queues (skipped where cupsd is missing).
#include "app_fixture.h"

#include "app/frame.h"
#include "documents/ui/printer_choice.h"
#include "support/private_cups.h"
#include "support/temp_workdir.h"

#include <cups/cups.h>

#include <QAction>
#include <QComboBox>
#include <QPrintDialog>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

using namespace kalvion;
using namespace kalvion::test;
using kalvion::app::Main;

class TestPrinterSetup : public QObject
{
    Q_OBJECT

private slots:
    void choiceIsKeptAndShown();
};

void TestPrinterSetup::choiceIsKeptAndShown()
{
    PrivateCups cups;
    if (!cups.usable())
        QSKIP(qPrintable(cups.why()));
    QVERIFY(cups.addQueue(QStringLiteral("Zadani"), true));
    QVERIFY(cups.addQueue(QStringLiteral("Ured")));
    cups.useInThisProcess();
    cupsSetServer(nullptr);

    TempWorkdir dir;
    ScriptedMessages messages;
    Main frame(messages, store::chosenLocation(), {});
    frame.show();

    // Picks `choose` in the dialog (after noting the printer it opened on) and accepts it.
    QString openedOn;
    const auto answerDialog = [&](const QString& choose) {
        QTimer::singleShot(0, [&, choose] {
            auto* dialog = frame.findChild<QPrintDialog*>(QStringLiteral("printerSetup"));
            QVERIFY(dialog);
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            QVERIFY(printers);
            openedOn = printers->currentText();
            printers->setCurrentIndex(printers->findText(choose));
            dialog->accept();
        });
    };

    auto* setup = frame.findChild<QAction*>(QStringLiteral("actionPrinterSetup"));
    answerDialog(QStringLiteral("Ured"));
    setup->trigger();
    QCOMPARE(openedOn, QStringLiteral("Zadani"));
    QCOMPARE(keptPrinterChoice().printer, QStringLiteral("Ured"));
    QVERIFY2(frame.statusBar()->currentMessage().contains(QStringLiteral("\"Ured\"")),
             qPrintable(frame.statusBar()->currentMessage()));

    // The next time the dialog opens on the printer in use.
    answerDialog(QStringLiteral("Ured"));
    setup->trigger();
    QCOMPARE(openedOn, QStringLiteral("Ured"));
    QVERIFY(messages.empty());
}

QTEST_MAIN(TestPrinterSetup)
#include "test_printer_setup.moc"

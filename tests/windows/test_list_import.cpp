// "Uvoz" of a browse: every browse has it beside "Izvoz"; a good file is checked, asked about
// and stored only on Da, and the list shows the new records; a file with bad cells stores
// nothing and opens a report of every bad cell.
#include "window_fixture.h"

#include "data/export/register_export.h"

#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace kalvion;
using namespace kalvion::test;

class TestListImport : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { closeAllWindows(); }

    void askedThenStored()
    {
        WindowFixture f;
        QVERIFY(f.addRisk(1, QStringLiteral("Šteta od požara")));
        BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
        QVERIFY(b);
        QPushButton* button = b->button(QStringLiteral("import"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Uvoz"));
        const QString path = f.dir.file(QStringLiteral("rizici.csv"));
        const QStringList headers = [] {
            QStringList h;
            for (const exporting::Column& c : exporting::columnsOf(tableDef(TableId::GGRizik)))
                h.append(c.header);
            return h;
        }();
        QVERIFY2(headers.contains(QStringLiteral("Naziv rizika")) || headers.contains(QStringLiteral("Naziv")),
                 qPrintable(headers.join('|')));
        const QString name = headers.contains(QStringLiteral("Naziv rizika")) ? QStringLiteral("Naziv rizika")
                                                                              : QStringLiteral("Naziv");
        const QString number = headers.first();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("%1;%2\r\n;Krađa prijenosnog računala\r\n;Poplava arhive\r\n")
                           .arg(number, name)
                           .toUtf8());
        }
        f.messages.answerNext(Answer::No);
        QVERIFY(!b->importRecords(path));
        QCOMPARE(b->rowCount(), 1);
        QVERIFY(f.messages.last().text.contains(QStringLiteral("Spremiti 2 zapisa?")));

        f.messages.answerNext(Answer::Yes);
        QVERIFY(b->importRecords(path));
        QCOMPARE(b->rowCount(), 3);
        QVERIFY(f.messages.last().text.contains(QStringLiteral("Uvezeno: 2 zapisa")));

        // The same names again, now with a bad number: nothing is stored, every cell is told.
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QStringLiteral("%1;%2;Telefon\r\n1;Dupli;\r\nx;Loš broj;\r\n").arg(number, name).toUtf8());
        }
        const int shown = f.messages.count();
        QVERIFY(!b->importRecords(path));
        QCOMPARE(f.messages.count(), shown); // a report window, no question
        QCOMPARE(b->rowCount(), 3);
        auto* report = b->findChild<QPlainTextEdit*>(QStringLiteral("importErrors"));
        QVERIFY(report);
        const QString text = report->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("rizici.csv, redak 1, \"Telefon\": nepoznat stupac")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("rizici.csv, redak 2, \"%1\": broj 1 već postoji").arg(number)),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("rizici.csv, redak 3, \"%1\": x nije broj").arg(number)),
                 qPrintable(text));
        delete b->findChild<QDialog*>(QStringLiteral("importReport"));
    }
};

QTEST_MAIN(TestListImport)
#include "test_list_import.moc"

// "Izvoz" of a browse's list: every browse has the button; the file holds the list's headers and
// rows in the list's order, as the list shows them, for Croatian spreadsheets.
#include "window_fixture.h"

#include <QFile>
#include <QPushButton>

using namespace kalvion;
using namespace kalvion::test;

class TestListExport : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { closeAllWindows(); }

    void listGoesToCsv()
    {
        WindowFixture f;
        QVERIFY(f.addRisk(2, QStringLiteral("Krađa; \"prijenosnog\" računala")));
        QVERIFY(f.addRisk(1, QStringLiteral("Šteta od požara")));
        BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
        QVERIFY(b);
        QPushButton* button = b->button(QStringLiteral("export"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Izvoz"));
        QVERIFY(button->isEnabled());

        const QString path = f.dir.file(QStringLiteral("rizici.csv"));
        QVERIFY(b->exportList(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 4); // headers, two rows, nothing after the last CRLF
        QCOMPARE(lines[3], QString());
        RecordListModel* model = b->list()->listModel();
        QCOMPARE(lines[0].split(QLatin1Char(';')).size(), model->columnCount());
        QVERIFY(lines[0].contains(model->headerData(0, Qt::Horizontal).toString().trimmed()));
        // In the list's order, with the text quoted as a spreadsheet expects.
        QVERIFY2(lines[1].contains(QStringLiteral("Šteta od požara")), qPrintable(lines[1]));
        QVERIFY2(lines[2].contains(QStringLiteral("\"Krađa; \"\"prijenosnog\"\" računala\"")),
                 qPrintable(lines[2]));
        QVERIFY(f.messages.empty());
    }

    void unwritableFileIsTold()
    {
        WindowFixture f;
        BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
        QVERIFY(b);
        QVERIFY(!b->exportList(f.dir.file(QStringLiteral("nema/mape/rizici.csv"))));
        QCOMPARE(f.messages.count(), 1);
        QVERIFY(f.messages.last().text.contains(QStringLiteral("ne može zapisati")));
    }
};

KALVION_WINDOW_TEST_MAIN(TestListExport)
#include "test_list_export.moc"

// "Izvoz" of a browse's list: every browse has the button; the file holds the list's headers and
// rows in the list's order, as the list shows them, for Croatian spreadsheets.
#include "window_fixture.h"

#include "data/activity/activity_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        QVERIFY(f.addRisk(3, QStringLiteral("=HYPERLINK(\"http://x.example\")")));
        BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
        QVERIFY(b);
        QPushButton* button = b->button(QStringLiteral("export"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Izvoz"));
        QVERIFY(button->isEnabled());

        // A link planted at the name is replaced by a private file; its target stays as it was.
        const QString path = f.dir.file(QStringLiteral("rizici.csv"));
        const QString other = f.dir.file(QStringLiteral("tude.txt"));
        {
            QFile o(other);
            QVERIFY(o.open(QIODevice::WriteOnly));
            o.write("tuđe");
        }
        QVERIFY(QFile::link(other, path));
        QVERIFY(b->exportList(path));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFileInfo(other).size(), 5);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5); // headers, three rows, nothing after the last CRLF
        QCOMPARE(lines[4], QString());
        RecordListModel* model = b->list()->listModel();
        QCOMPARE(lines[0].split(QLatin1Char(';')).size(), model->columnCount());
        QVERIFY(lines[0].contains(model->headerData(0, Qt::Horizontal).toString().trimmed()));
        // In the list's order, with the text quoted as a spreadsheet expects.
        QVERIFY2(lines[1].contains(QStringLiteral("Šteta od požara")), qPrintable(lines[1]));
        QVERIFY2(lines[2].contains(QStringLiteral("\"Krađa; \"\"prijenosnog\"\" računala\"")),
                 qPrintable(lines[2]));
        // A typed text a spreadsheet would evaluate is kept as text; the number column is not.
        QVERIFY2(lines[3].contains(QStringLiteral(";\"'=HYPERLINK(\"\"http://x.example\"\")\"")),
                 qPrintable(lines[3]));
        QVERIFY2(!lines[3].contains(QStringLiteral("'3")), qPrintable(lines[3]));
        QVERIFY(f.messages.empty());
        // The export is the log's next record: what left the store, and where to.
        const auto q = f.seed.connection()->prepare(
            QStringLiteral("SELECT VK, OPIS FROM GGLOG ORDER BY BROJLOG DESC LIMIT 1"));
        QVERIFY(q->step());
        QCOMPARE(q->int64(0), qint64(activity::Kind::Export));
        QCOMPARE(q->text(1),
                 QStringLiteral("Izvoz (CSV) u %1: Procjena rizika").arg(QDir::toNativeSeparators(path)));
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

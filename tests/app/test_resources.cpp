// Our pictures are carried in the program: every icon the windows name, the logo (a JPEG shaped
// for the document footer) and the two backgrounds, available without any set-up call.
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QSvgRenderer>
#include <QtTest>

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void icons_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"gdpr", "rizici", "partner", "zaposleni", "zbirka", "cekam", "ir", "note14", "svrhdoz",
                                 "steta", "izlaz", "jeje", "neje", "dyplus", "zelena2", "find", "help", "print", "gore",
                                 "dolje", "meduskl"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void icons()
    {
        QFETCH(QString, name);
        const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QSvgRenderer svg(path);
        QVERIFY(svg.isValid());
        const QImage small = QIcon(path).pixmap(16, 16).toImage();
        QVERIFY(!small.isNull());
    }

    void logo()
    {
        QImageReader reader(QStringLiteral(":/Kalvion-program-400px.jpg"));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QSize size = reader.size();
        QCOMPARE(size.width(), 400);
        // The footer places it in 1135 x 146.
        QVERIFY(qAbs(double(size.width()) / size.height() - 1135.0 / 146.0) < 0.1);
    }

    void backgrounds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("frame") << ":/background.jpg";
        QTest::newRow("toolbar") << ":/pozadina.jpg";
    }

    void backgrounds()
    {
        QFETCH(QString, path);
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QVERIFY(!reader.read().isNull());
    }
};

QTEST_MAIN(TestResources)
#include "test_resources.moc"

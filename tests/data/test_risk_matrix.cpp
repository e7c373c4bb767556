// The risk matrix: the class of every band, where the form's marker and the sheet's mark go for
// the corner ratings and the band borders, and that neither shows while a rating is 0.
#include "data/risk_matrix.h"

#include <QtTest>

using namespace kalvion;
namespace rm = kalvion::riskmatrix;

Q_DECLARE_METATYPE(rm::CellClass)

class TestRiskMatrix : public QObject
{
    Q_OBJECT
private slots:
    void classOfRatings_data();
    void classOfRatings();
    void markerFallsIntoItsCell_data();
    void markerFallsIntoItsCell();
    void unratedOrOutOfRange_data();
    void unratedOrOutOfRange();
    void markerPositions_data();
    void markerPositions();
    void bordersAreProportional();
    void coloursOfTheTwoDrawings();
};

void TestRiskMatrix::classOfRatings_data()
{
    QTest::addColumn<int>("danger");
    QTest::addColumn<int>("probability");
    QTest::addColumn<rm::CellClass>("expected");
    QTest::newRow("10 / 100: top right") << 10 << 100 << rm::CellClass::Purple;
    QTest::newRow("1 / 1: bottom left") << 1 << 1 << rm::CellClass::Green;
    QTest::newRow("10 / 1: top left") << 10 << 1 << rm::CellClass::Yellow;
    QTest::newRow("1 / 100: bottom right") << 1 << 100 << rm::CellClass::Yellow;
    QTest::newRow("9 / 41") << 9 << 41 << rm::CellClass::Red;
    QTest::newRow("8 / 61") << 8 << 61 << rm::CellClass::Red;
    QTest::newRow("7 / 60") << 7 << 60 << rm::CellClass::Yellow;
    QTest::newRow("6 / 20") << 6 << 20 << rm::CellClass::Green;
    QTest::newRow("5 / 21") << 5 << 21 << rm::CellClass::Yellow;
    QTest::newRow("5 / 81") << 5 << 81 << rm::CellClass::Red;
    QTest::newRow("4 / 40") << 4 << 40 << rm::CellClass::Green;
    QTest::newRow("3 / 41") << 3 << 41 << rm::CellClass::Yellow;
    QTest::newRow("2 / 60") << 2 << 60 << rm::CellClass::Green;
    QTest::newRow("2 / 61") << 2 << 61 << rm::CellClass::Yellow;
}

void TestRiskMatrix::classOfRatings()
{
    QFETCH(int, danger);
    QFETCH(int, probability);
    QFETCH(rm::CellClass, expected);
    QCOMPARE(rm::classOf(danger, probability), std::optional<rm::CellClass>(expected));
}

void TestRiskMatrix::markerFallsIntoItsCell_data()
{
    QTest::addColumn<int>("danger");
    QTest::addColumn<int>("probability");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("10 / 100") << 10 << 100 << 0 << 4;
    QTest::newRow("1 / 1") << 1 << 1 << 4 << 0;
    QTest::newRow("10 / 1") << 10 << 1 << 0 << 0;
    QTest::newRow("1 / 100") << 1 << 100 << 4 << 4;
    QTest::newRow("5 / 50") << 5 << 50 << 2 << 2;
    QTest::newRow("8 / 70") << 8 << 70 << 1 << 3;
    QTest::newRow("3 / 30") << 3 << 30 << 3 << 1;
}

void TestRiskMatrix::markerFallsIntoItsCell()
{
    QFETCH(int, danger);
    QFETCH(int, probability);
    QFETCH(int, row);
    QFETCH(int, column);
    QCOMPARE(rm::dangerRow(danger), std::optional<int>(row));
    QCOMPARE(rm::probabilityColumn(probability), std::optional<int>(column));

    const std::optional<QPoint> marker = rm::form::marker(danger, probability);
    QVERIFY(marker);
    const QRect onForm(*marker, QSize(rm::form::MarkerSize, rm::form::MarkerSize));
    QVERIFY2(rm::form::cell(row, column).contains(onForm.center()),
             qPrintable(QStringLiteral("%1,%2").arg(marker->x()).arg(marker->y())));

    const QRect onSheet(rm::sheet::mark(danger, probability),
                        QSize(rm::sheet::MarkSize, rm::sheet::MarkSize));
    QVERIFY(rm::sheet::cell(row, column).contains(onSheet.center()));
}

void TestRiskMatrix::unratedOrOutOfRange_data()
{
    QTest::addColumn<int>("danger");
    QTest::addColumn<int>("probability");
    QTest::newRow("danger 5, probability 0") << 5 << 0;
    QTest::newRow("danger 0, probability 50") << 0 << 50;
    QTest::newRow("both 0") << 0 << 0;
    QTest::newRow("danger 11") << 11 << 50;
    QTest::newRow("probability 101") << 5 << 101;
}

void TestRiskMatrix::unratedOrOutOfRange()
{
    QFETCH(int, danger);
    QFETCH(int, probability);
    QVERIFY(!rm::isRated(danger, probability));
    QVERIFY(!rm::classOf(danger, probability));
    QVERIFY(!rm::form::marker(danger, probability));
    // The sheet's mark stays left of the matrix.
    QCOMPARE(rm::sheet::mark(danger, probability), rm::sheet::UnratedMark);
    QVERIFY(rm::sheet::UnratedMark.x() + rm::sheet::MarkSize < rm::sheet::ColumnX.front());
}

void TestRiskMatrix::markerPositions_data()
{
    QTest::addColumn<int>("danger");
    QTest::addColumn<int>("probability");
    QTest::addColumn<QPoint>("form");
    QTest::addColumn<QPoint>("sheet");
    // x = 350 + 1.96 p, y = 206 - 10.2 d; x = 37.6 p + 2661, y = 5992 - 188 d; fractions dropped.
    QTest::newRow("10 / 100") << 10 << 100 << QPoint(546, 104) << QPoint(6421, 4112);
    QTest::newRow("1 / 1") << 1 << 1 << QPoint(351, 195) << QPoint(2698, 5804);
    QTest::newRow("3 / 33") << 3 << 33 << QPoint(414, 175) << QPoint(3901, 5428);
    QTest::newRow("7 / 99") << 7 << 99 << QPoint(544, 134) << QPoint(6383, 4676);
}

void TestRiskMatrix::markerPositions()
{
    QFETCH(int, danger);
    QFETCH(int, probability);
    QFETCH(QPoint, form);
    QFETCH(QPoint, sheet);
    QCOMPARE(rm::form::marker(danger, probability), std::optional<QPoint>(form));
    QCOMPARE(rm::sheet::mark(danger, probability), sheet);
}

void TestRiskMatrix::bordersAreProportional()
{
    // On the sheet a probability on a band border puts the mark across the column border.
    for (int p : {20, 40, 60, 80}) {
        const QRect mark(rm::sheet::mark(5, p), QSize(rm::sheet::MarkSize, rm::sheet::MarkSize));
        const int border = rm::sheet::ColumnX.at(size_t(p / 20));
        QVERIFY2(mark.left() < border && mark.right() > border, qPrintable(QString::number(p)));
    }
}

void TestRiskMatrix::coloursOfTheTwoDrawings()
{
    QCOMPARE(rm::formColour(rm::CellClass::Green), (rm::Rgb{202, 233, 165}));
    QCOMPARE(rm::formColour(rm::CellClass::Yellow), (rm::Rgb{255, 255, 128}));
    QCOMPARE(rm::formColour(rm::CellClass::Red), (rm::Rgb{255, 0, 0}));
    QCOMPARE(rm::formColour(rm::CellClass::Purple), (rm::Rgb{232, 0, 232}));
    QCOMPARE(rm::sheetColour(rm::CellClass::Green), (rm::Rgb{128, 255, 128}));
    QCOMPARE(rm::sheetColour(rm::CellClass::Red), (rm::Rgb{255, 128, 128}));
    QCOMPARE(rm::sheetColour(rm::CellClass::Purple), (rm::Rgb{255, 128, 255}));
}

QTEST_GUILESS_MAIN(TestRiskMatrix)
#include "test_risk_matrix.moc"

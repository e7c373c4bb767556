// The risk matrix: the class of every band, the form's marker and the sheet's mark inside the
// cell of the risk's bands at every band edge and in proportion within it, and that neither
// shows while a rating is 0.
#include "data/rules/risk_matrix.h"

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
    void markerMovesWithinItsCell();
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
    // Every danger with both edges of every probability band (9 / 41 lies where two yellow
    // cells and a red one meet when the marker follows one formula across the whole grid).
    for (int danger = 1; danger <= 10; ++danger)
        for (int probability : {1, 20, 21, 40, 41, 60, 61, 80, 81, 100})
            QTest::addRow("%d / %d", danger, probability) << danger << probability;
}

void TestRiskMatrix::markerFallsIntoItsCell()
{
    QFETCH(int, danger);
    QFETCH(int, probability);
    const int row = 4 - (danger - 1) / 2;
    const int column = (probability - 1) / 20;
    QCOMPARE(rm::dangerRow(danger), std::optional<int>(row));
    QCOMPARE(rm::probabilityColumn(probability), std::optional<int>(column));

    // Wholly inside the cell, touching none of its lines.
    const std::optional<QPoint> marker = rm::form::marker(danger, probability);
    QVERIFY(marker);
    const QRect onForm(*marker, QSize(rm::form::MarkerSize, rm::form::MarkerSize));
    const QRect formCell = rm::form::cell(row, column);
    QVERIFY2(formCell.adjusted(1, 1, -1, -1).contains(onForm),
             qPrintable(QStringLiteral("marker at %1,%2 in cell %3,%4 %5x%6")
                            .arg(marker->x()).arg(marker->y()).arg(formCell.x()).arg(formCell.y())
                            .arg(formCell.width()).arg(formCell.height())));

    const QRect onSheet(rm::sheet::mark(danger, probability), QSize(rm::sheet::MarkSize, rm::sheet::MarkSize));
    const QRect sheetCell = rm::sheet::cell(row, column);
    // The sheet's lines are up to 10 mils thick, drawn across the cell's edge.
    QVERIFY2(sheetCell.adjusted(6, 6, -6, -6).contains(onSheet),
             qPrintable(QStringLiteral("mark at %1,%2").arg(onSheet.x()).arg(onSheet.y())));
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

void TestRiskMatrix::markerMovesWithinItsCell()
{
    // Inside a band the marker follows the rating: the band's lowest probability at the left,
    // its highest at the right; the higher danger of a row above the lower one.
    for (int column = 0; column < rm::Columns; ++column) {
        int lastFormX = -1;
        int lastSheetX = -1;
        for (int p = column * 20 + 1; p <= column * 20 + 20; ++p) {
            const int formX = rm::form::marker(5, p)->x();
            const int sheetX = rm::sheet::mark(5, p).x();
            QVERIFY2(formX >= lastFormX && sheetX > lastSheetX, qPrintable(QString::number(p)));
            lastFormX = formX;
            lastSheetX = sheetX;
        }
        QVERIFY(rm::form::marker(5, column * 20 + 20)->x() > rm::form::marker(5, column * 20 + 1)->x());
    }
    for (int low = 1; low < 10; low += 2) {
        QVERIFY(rm::form::marker(low + 1, 50)->y() < rm::form::marker(low, 50)->y());
        QVERIFY(rm::sheet::mark(low + 1, 50).y() < rm::sheet::mark(low, 50).y());
    }
    // The middle of a band is near the middle of its cell.
    const QRect cell = rm::sheet::cell(2, 2);
    const QRect mark(rm::sheet::mark(5, 50), QSize(rm::sheet::MarkSize, rm::sheet::MarkSize));
    QVERIFY(qAbs(mark.center().x() - cell.center().x()) < cell.width() / 10);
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

// The OIB check digit (ISO 7064 MOD 11,10).
#include "data/values/oib.h"

#include <QTest>

using namespace kalvion;

// Checks oib::check(), which sorts a text into valid, empty, wrong length or wrong check digit,
// and oib::checkDigit(), which computes the last digit from the first ten. The _data methods
// supply rows, and Qt Test runs the method of the same name once per row. The declaration here
// lets a data column carry the Check value.
Q_DECLARE_METATYPE(kalvion::oib::Check)

class TestOib : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void checkDigit_data();
    void checkDigit();
    void everyWrongDigitIsCaught();
};

void TestOib::check_data()
{
    using C = oib::Check;
    QTest::addColumn<QString>("oib");
    QTest::addColumn<C>("result");
    QTest::newRow("1234567890 3 passes") << "12345678903" << C::Valid;
    QTest::newRow("1234567890 1 fails") << "12345678901" << C::WrongCheckDigit;
    // Trailing spaces are dropped before the length is judged, so these 13 characters count as 11.
    // A leading space is kept and makes 12.
    QTest::newRow("trailing spaces do not count") << "12345678903  " << C::Valid;
    QTest::newRow("ten digits") << "1234567890" << C::WrongLength;
    QTest::newRow("twelve digits") << "123456789031" << C::WrongLength;
    QTest::newRow("thirteen characters") << "1234567890312" << C::WrongLength;
    QTest::newRow("leading space counts") << " 12345678903" << C::WrongLength;
    QTest::newRow("empty") << "" << C::Empty;
    QTest::newRow("spaces only") << "     " << C::Empty;
    QTest::newRow("all zeros") << "00000000001" << C::Valid;
    QTest::newRow("letter counts as 0") << "A0000000001" << C::Valid;
    // The first ten digits, 0000000001, call for check digit 0, and the X is read as 0, so the
    // text passes. After 1234567890 the digit must be 3, so the same X fails.
    QTest::newRow("letter as check digit counts as 0") << "0000000001X" << C::Valid;
    QTest::newRow("letter as check digit, wrong") << "1234567890X" << C::WrongCheckDigit;
    QTest::newRow("published example") << "69435151530" << C::Valid;
    QTest::newRow("published example, changed") << "69435151531" << C::WrongCheckDigit;
}

void TestOib::check()
{
    QFETCH(QString, oib);
    QFETCH(oib::Check, result);
    QCOMPARE(oib::check(oib), result);
}

void TestOib::checkDigit_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("digit");
    // In MOD 11,10 the running value after these ten digits is 8, and 11 - 8 gives 3.
    QTest::newRow("1234567890") << "1234567890" << 3;
    QTest::newRow("0000000000") << "0000000000" << 1;
    // Here the running value ends at 1, and 11 - 1 = 10 is written as digit 0.
    QTest::newRow("6943515153") << "6943515153" << 0;
}

void TestOib::checkDigit()
{
    QFETCH(QString, first);
    QFETCH(int, digit);
    QCOMPARE(oib::checkDigit(first), digit);
}

void TestOib::everyWrongDigitIsCaught()
{
    // With the right check digit valid, every other final digit is refused.
    const QString first = "9876543210";
    const int right = oib::checkDigit(first);
    QVERIFY(right >= 0 && right <= 9);
    for (int d = 0; d <= 9; ++d)
        QCOMPARE(oib::check(first + QString::number(d)),
                 d == right ? oib::Check::Valid : oib::Check::WrongCheckDigit);
}

QTEST_GUILESS_MAIN(TestOib)
#include "test_oib.moc"

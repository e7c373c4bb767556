// Display pictures shared by lists, forms and documents.
#include "data/values/dates.h"
#include "data/values/picture.h"

#include <QTest>

using namespace kalvion;

// Checks the two halves of display pictures: Picture::parse() splits a short text code into kind,
// width, suffix, blank-zero flag and pattern, and formatPicture() uses these to turn a value into
// text. Both halves are driven by rows from the _data methods. Formatting is run from the raw text
// and from a parsed Picture, which must agree. The declaration here lets a data column carry the
// Kind.
Q_DECLARE_METATYPE(kalvion::Picture::Kind)

class TestPicture : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void format_data();
    void format();
};

void TestPicture::parse_data()
{
    using K = Picture::Kind;
    QTest::addColumn<QString>("picture");
    QTest::addColumn<K>("kind");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("blankZero");
    QTest::addColumn<QString>("pattern");
    // The leading @ is optional and N works like n, as this row and the next two show.
    QTest::newRow("@n13") << "@n13" << K::Number << 13 << "" << false << "";
    QTest::newRow("n3") << "n3" << K::Number << 3 << "" << false << "";
    QTest::newRow("N3 page number") << "N3" << K::Number << 3 << "" << false << "";
    // The text between the tildes becomes the suffix and is not part of the width, which stays 6.
    QTest::newRow("@n6~.~") << "@n6~.~" << K::Number << 6 << "." << false << "";
    QTest::newRow("n3~.~") << "n3~.~" << K::Number << 3 << "." << false << "";
    QTest::newRow("@s150") << "@s150" << K::Text << 150 << "" << false << "";
    QTest::newRow("s3") << "s3" << K::Text << 3 << "" << false << "";
    // For a date the width field holds the number after the d, not a text length: the date printed
    // with d17 below has 11 characters.
    QTest::newRow("@d17") << "@d17" << K::Date << 17 << "" << false << "";
    QTest::newRow("d17B") << "d17B" << K::Date << 17 << "" << true << "";
    QTest::newRow("@n13B") << "@n13B" << K::Number << 13 << "" << true << "";
    // The letter p encloses the pattern. Its width counts the digit places, two < and one #, and
    // leaves out the literal text.
    QTest::newRow("pStr. <<#p") << "pStr. <<#p" << K::Pattern << 3 << "" << false << "Str. <<#";
    // Three and four places make 7; the hyphen is not counted.
    QTest::newRow("@P###-####P") << "@P###-####P" << K::Pattern << 7 << "" << false << "###-####";
    QTest::newRow("empty") << "" << K::None << 0 << "" << false << "";
    // An unknown letter gives the same result as an empty picture, and its number 12 is not kept
    // as a width.
    QTest::newRow("unknown") << "@x12" << K::None << 0 << "" << false << "";
}

void TestPicture::parse()
{
    QFETCH(QString, picture);
    QFETCH(Picture::Kind, kind);
    QFETCH(int, width);
    QFETCH(QString, suffix);
    QFETCH(bool, blankZero);
    QFETCH(QString, pattern);
    const Picture p = Picture::parse(picture);
    QCOMPARE(p.kind, kind);
    QCOMPARE(p.width, width);
    QCOMPARE(p.suffix, suffix);
    QCOMPARE(p.blankZero, blankZero);
    QCOMPARE(p.pattern, pattern);
}

void TestPicture::format_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // Dates are passed as day numbers. On this scale 4 is 1 January 1801, and zero or a negative
    // number prints as blank, with or without the B flag.
    const qint64 day = dates::fromDate(QDate(2024, 3, 5));
    QTest::newRow("number") << "@n13" << QVariant(qint64(12345)) << "12345";
    QTest::newRow("number zero") << "@n13" << QVariant(qint64(0)) << "0";
    QTest::newRow("number zero blank") << "@n13B" << QVariant(qint64(0)) << "";
    // This value does not fit a signed 32-bit integer, so the row fails if formatting narrows the
    // number on the way.
    QTest::newRow("largest unsigned 32-bit") << "@n13" << QVariant(qint64(4294967295LL)) << "4294967295";
    QTest::newRow("negative") << "@n13" << QVariant(qint64(-42)) << "-42";
    QTest::newRow("number from int") << "n3" << QVariant(7) << "7";
    QTest::newRow("number from text") << "n3" << QVariant(QString(" 12 ")) << "12";
    QTest::newRow("number from bad text") << "n3" << QVariant(QString("x")) << "";
    // A number that does not fit prints as one # per place, so a cut number cannot be mistaken for
    // a real one.
    QTest::newRow("number too wide") << "n3" << QVariant(qint64(1000)) << "###";
    QTest::newRow("number just fits") << "n3" << QVariant(qint64(999)) << "999";
    // The minus sign takes a place: -100 needs four characters and the width is 3.
    QTest::newRow("negative too wide") << "n3" << QVariant(qint64(-100)) << "###";
    QTest::newRow("ordinal") << "@n6~.~" << QVariant(qint64(12)) << "12.";
    QTest::newRow("step ordinal") << "n3~.~" << QVariant(qint64(3)) << "3.";
    QTest::newRow("page number") << "N3" << QVariant(2) << "2";
    // Text is cut by characters and not by bytes: Č takes two bytes in UTF-8 but counts as one of
    // the five.
    QTest::newRow("text cut to width") << "@s5" << QVariant(QString("Čakovec")) << "Čakov";
    QTest::newRow("text trailing spaces") << "@s60" << QVariant(QString("Plaće   ")) << "Plaće";
    QTest::newRow("text leading spaces kept") << "@s60" << QVariant(QString(" Sastavljena")) << " Sastavljena";
    QTest::newRow("text from number") << "s20" << QVariant(qint64(15)) << "15";
    QTest::newRow("date") << "@d17" << QVariant(day) << "05.03.2024.";
    QTest::newRow("date without marker") << "d17" << QVariant(qint64(4)) << "01.01.1801.";
    QTest::newRow("date zero") << "@d17" << QVariant(qint64(0)) << "";
    QTest::newRow("date zero blank") << "d17B" << QVariant(qint64(0)) << "";
    QTest::newRow("date blank flag, set") << "d17B" << QVariant(day) << "05.03.2024.";
    QTest::newRow("date negative") << "@d17" << QVariant(qint64(-1)) << "";
    QTest::newRow("date null") << "@d17" << QVariant() << "";
    // A < place stays empty when it has no digit, while # prints one even for zero, so 1 gives
    // "Str. 1" and 0 gives "Str. 0".
    QTest::newRow("page pattern") << "pStr. <<#p" << QVariant(1) << "Str. 1";
    QTest::newRow("page pattern 3 digits") << "pStr. <<#p" << QVariant(123) << "Str. 123";
    QTest::newRow("page pattern zero") << "pStr. <<#p" << QVariant(0) << "Str. 0";
    // On overflow the digit places turn into # and the literal "Str. " stays.
    QTest::newRow("page pattern too wide") << "pStr. <<#p" << QVariant(1234) << "Str. ###";
    QTest::newRow("digit pattern") << "@P###-####P" << QVariant(1234567) << "123-4567";
    // Here # places are filled with zeros from the left: 42 becomes 0000042, and the hyphen goes
    // in after the third digit.
    QTest::newRow("digit pattern zeros") << "@P###-####P" << QVariant(42) << "000-0042";
    QTest::newRow("no picture") << "" << QVariant(QString("abc  ")) << "abc";
}

void TestPicture::format()
{
    QFETCH(QString, picture);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(formatPicture(picture, value), text);
    // The same row through the overload that takes a picture parsed beforehand.
    QCOMPARE(formatPicture(Picture::parse(picture), value), text);
}

QTEST_GUILESS_MAIN(TestPicture)
#include "test_picture.moc"

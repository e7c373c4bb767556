// The column-format parser over every list format of the registers, and its refusals.
#include "windows/column_format.h"

#include <QTest>

using namespace kalvion;

namespace {

// One column as "width align indent | resizable icon | header halign hindent | picture | bg".
QString describe(const ColumnFormat& c)
{
    // Right is tested before centre and anything else falls through to "L", so a column with no
    // horizontal flag set also reads as left.
    auto a = [](Qt::Alignment al) {
        if (al & Qt::AlignRight)
            return QStringLiteral("R");
        if (al & Qt::AlignHCenter)
            return QStringLiteral("C");
        return QStringLiteral("L");
    };
    // Each arg() fills the lowest-numbered marker still left, so the call order must follow the
    // marker numbers. A header or picture that itself contained "%9" would be filled by a later
    // call. An invalid background gives an empty last field, which is why most expected strings
    // end in a bare "|".
    return QStringLiteral("%1%2(%3)|%4%5|%6|%7(%8)|%9|%10")
        .arg(c.width)
        .arg(a(c.alignment))
        .arg(c.indent)
        .arg(c.resizable ? QStringLiteral("M") : QString())
        .arg(c.icon ? QStringLiteral("J") : QString())
        .arg(c.header)
        .arg(a(c.headerAlignment))
        .arg(c.headerIndent)
        .arg(c.picture)
        .arg(c.background.isValid() ? c.background.name() : QString());
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus "_data", so the two
// names must stay paired. A new format is covered by adding a row, with no new test code.
class TestColumnFormat : public QObject
{
    Q_OBJECT
private slots:
    void registers_data();
    void registers();
    void colours_data();
    void colours();
    void refusals_data();
    void refusals();
};

void TestColumnFormat::registers_data()
{
    // The column names and types here must match the QFETCH calls in registers(), since the lookup
    // is by name at run time.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("columns");

    // "22C|M~Pošta~@s5@" leaves out both indents and the header alignment. The indents become 0
    // and the header takes the column's centre, giving "22C(0)|M|Pošta|C(0)|s5|". The literals are
    // joined before parsing, so a break inside a column has no meaning.
    QTest::newRow("organisation")
        << QStringLiteral("108L(1)|M~Naziv subjekta~C(0)@s200@90L(1)|M~Ulica i kućni broj~C(0)@s50@67L(1)|M~Mjesto~C(0)@"
                          "s50@22C|M~Pošta~@s5@68L(1)|M~Pošta naziv~C(0)@s50@53L(1)|M~OIB~C(0)@s13@61L(1)|M~"
                          "Ovlaštena osoba~C(0)@s40@")
        << QStringList{QStringLiteral("108L(1)|M|Naziv subjekta|C(0)|s200|"),
                       QStringLiteral("90L(1)|M|Ulica i kućni broj|C(0)|s50|"),
                       QStringLiteral("67L(1)|M|Mjesto|C(0)|s50|"),
                       QStringLiteral("22C(0)|M|Pošta|C(0)|s5|"),
                       QStringLiteral("68L(1)|M|Pošta naziv|C(0)|s50|"),
                       QStringLiteral("53L(1)|M|OIB|C(0)|s13|"),
                       QStringLiteral("61L(1)|M|Ovlaštena osoba|C(0)|s40|")};

    // Column and header indents are separate values: "87L(1)|M~Prezime i ime~C(2)" keeps 1 for the
    // cells and 2 for the header.
    QTest::newRow("employees")
        << QStringLiteral("23R(6)|M~Šifra~C(0)@n13@87L(1)|M~Prezime i ime~C(2)@s60@134L(1)|M~Prebivalište~C(0)@s150@"
                          "47C|M~Datum obuke~@d17@26C|M~Ospos.~@s2@41C|M~Status~@s20@")
        << QStringList{QStringLiteral("23R(6)|M|Šifra|C(0)|n13|"),
                       QStringLiteral("87L(1)|M|Prezime i ime|C(2)|s60|"),
                       QStringLiteral("134L(1)|M|Prebivalište|C(0)|s150|"),
                       QStringLiteral("47C(0)|M|Datum obuke|C(0)|d17|"),
                       QStringLiteral("26C(0)|M|Ospos.|C(0)|s2|"),
                       QStringLiteral("41C(0)|M|Status|C(0)|s20|")};

    // The E(...) part follows the picture's closing "@" and belongs to the column just read; the
    // next width, 49, starts straight after its bracket. Only the second of its four slots is
    // filled, and it becomes the background. 0DFEAFFH is blue DF, green EA, red FF, hence
    // "#ffeadf".
    QTest::newRow("collections")
        << QStringLiteral("27R(6)|M~Broj~C(0)@n13@178L(1)|M~Naziv zbirke~C(0)@s200@E(,0DFEAFFH,,)49C(1)|M~Datum "
                          "unosa~C(0)@d17@100L(1)|M~Kategorija osoba~C(0)@s100@127L(1)|M~Osobni podaci~C(0)@s255@40L(1)"
                          "|M~Status~C(0)@s20@")
        << QStringList{QStringLiteral("27R(6)|M|Broj|C(0)|n13|"),
                       QStringLiteral("178L(1)|M|Naziv zbirke|C(0)|s200|#ffeadf"),
                       QStringLiteral("49C(1)|M|Datum unosa|C(0)|d17|"),
                       QStringLiteral("100L(1)|M|Kategorija osoba|C(0)|s100|"),
                       QStringLiteral("127L(1)|M|Osobni podaci|C(0)|s255|"),
                       QStringLiteral("40L(1)|M|Status|C(0)|s20|")};

    QTest::newRow("risks")
        << QStringLiteral("25R(6)|M~Broj~C(0)@n13@158L(1)|M~Naziv rizika~C(0)@s150@189L(1)|M~Opis rizika~C(0)@s255@"
                          "40R(1)|M~Datum unosa~C(0)@d17@")
        << QStringList{QStringLiteral("25R(6)|M|Broj|C(0)|n13|"),
                       QStringLiteral("158L(1)|M|Naziv rizika|C(0)|s150|"),
                       QStringLiteral("189L(1)|M|Opis rizika|C(0)|s255|"),
                       QStringLiteral("40R(1)|M|Datum unosa|C(0)|d17|")};

    QTest::newRow("processes")
        << QStringLiteral("28R(6)|M~Broj~C(0)@n13@150L(1)|M~Naziv procesa~C(0)@s150@E(,0E1F2E6H,,)135L(1)|M~Svrha "
                          "procesa~C(0)@s250@95L(1)|M~Vršitelj obrade~C(0)@s150@61L(1)|M~Ovlašteni izvršitelj~C(0)@s250@")
        << QStringList{QStringLiteral("28R(6)|M|Broj|C(0)|n13|"),
                       QStringLiteral("150L(1)|M|Naziv procesa|C(0)|s150|#e6f2e1"),
                       QStringLiteral("135L(1)|M|Svrha procesa|C(0)|s250|"),
                       QStringLiteral("95L(1)|M|Vršitelj obrade|C(0)|s150|"),
                       QStringLiteral("61L(1)|M|Ovlašteni izvršitelj|C(0)|s250|")};

    // The picture "n6~.~" contains tildes, which elsewhere delimit headers. It has to be read up
    // to the closing "@" and kept whole, or the next column would start in the wrong place.
    QTest::newRow("process steps")
        << QStringLiteral("19R(4)|M~Rbr.~C(0)@n6~.~@117L(1)|M~Naziv koraka~C(0)@s100@79L(1)|M~Izvršitelji~C(0)@s250@"
                          "130L(1)|M~Smjernice~C(0)@s255@50R(1)|M~Int. br. koraka~C(0)@n13@26R(10)|M~Interni broj "
                          "procesa~C(0)@n13@")
        << QStringList{QStringLiteral("19R(4)|M|Rbr.|C(0)|n6~.~|"),
                       QStringLiteral("117L(1)|M|Naziv koraka|C(0)|s100|"),
                       QStringLiteral("79L(1)|M|Izvršitelji|C(0)|s250|"),
                       QStringLiteral("130L(1)|M|Smjernice|C(0)|s255|"),
                       QStringLiteral("50R(1)|M|Int. br. koraka|C(0)|n13|"),
                       QStringLiteral("26R(10)|M|Interni broj procesa|C(0)|n13|")};

    // The registers whose columns are given as tables write them in the same form; an icon
    // column carries "J".
    QTest::newRow("consents, icon column")
        << QStringLiteral("19R(2)|M~Broj~C(0)@n13@40R(2)|M~Datum~C(0)@d17@93L(2)|M~Naziv~C(0)@s200@160L(2)|MJ~Status~"
                          "C(0)@s40@")
        << QStringList{QStringLiteral("19R(2)|M|Broj|C(0)|n13|"), QStringLiteral("40R(2)|M|Datum|C(0)|d17|"),
                       QStringLiteral("93L(2)|M|Naziv|C(0)|s200|"), QStringLiteral("160L(2)|MJ|Status|C(0)|s40|")};

    QTest::newRow("incidents, fixed colour")
        << QStringLiteral("25R(2)|M~Broj~C(0)@n13@183L(2)|M~Opis incidenta~C(0)@s255@E(,0DDDDFFH,,)91L(2)|M~Osobni "
                          "podaci u incidentu~C(0)@s250@")
        << QStringList{QStringLiteral("25R(2)|M|Broj|C(0)|n13|"),
                       QStringLiteral("183L(2)|M|Opis incidenta|C(0)|s255|#ffdddd"),
                       QStringLiteral("91L(2)|M|Osobni podaci u incidentu|C(0)|s250|")};

    // These columns have no "|" flags, so neither is resizable. The first header has no alignment
    // and takes R from its column, while the second overrides L with its own R(1). The last column
    // also has no picture, so the format may end right after a header.
    QTest::newRow("header alignment defaults to the column's")
        << QStringLiteral("30R~Broj~@n5@20L(3)~Naziv~R(1)")
        << QStringList{QStringLiteral("30R(0)||Broj|R(0)|n5|"), QStringLiteral("20L(3)||Naziv|R(1)||")};
}

void TestColumnFormat::registers()
{
    QFETCH(QString, format);
    QFETCH(QStringList, columns);
    const ColumnFormatParse p = parseColumnFormat(format);
    // QVERIFY2 leaves the function on failure, so a refused format reports the parser's own
    // message instead of a confusing list difference.
    QVERIFY2(p.ok(), qPrintable(p.error));
    QStringList got;
    for (const ColumnFormat& c : p.columns)
        got.append(describe(c));
    // Comparing whole lists also catches a missing, extra or reordered column.
    QCOMPARE(got, columns);
}

void TestColumnFormat::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    // The digits run blue, green, red: DF, EA, FF is 223, 234, 255, so QColor gets them reversed
    // as (255, 234, 223).
    QTest::newRow("peach") << QStringLiteral("0DFEAFFH") << QColor(255, 234, 223);
    QTest::newRow("green") << QStringLiteral("0E1F2E6H") << QColor(230, 242, 225);
    QTest::newRow("pure blue") << QStringLiteral("0FF0000H") << QColor(0, 0, 255);
    QTest::newRow("pure red, lower case h") << QStringLiteral("0000FFh") << QColor(255, 0, 0);
    // An invalid QColor marks text that must be refused. Here the digits are good and only the
    // closing H is missing.
    QTest::newRow("no H") << QStringLiteral("0DFEAFF") << QColor();
    // 1FFFFFFF is valid hex but exceeds FFFFFF, the most that three colour bytes can hold.
    QTest::newRow("too large") << QStringLiteral("1FFFFFFFH") << QColor();
    QTest::newRow("not hex") << QStringLiteral("0XYZH") << QColor();
}

void TestColumnFormat::colours()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    const auto c = parseBgrColour(text);
    // Both sides must agree on whether there is a colour, so a row with an invalid QColor passes
    // only when the parser returns nothing. The value is compared only when one exists.
    QCOMPARE(c.has_value(), colour.isValid());
    if (c)
        QCOMPARE(*c, colour);
}

void TestColumnFormat::refusals_data()
{
    QTest::addColumn<QString>("format");
    // An empty format is an error, not a successful parse with zero columns.
    QTest::newRow("empty") << QString();
    QTest::newRow("no width") << QStringLiteral("L(1)|M~Broj~@n13@");
    QTest::newRow("no alignment") << QStringLiteral("23|M~Broj~@n13@");
    QTest::newRow("open indent") << QStringLiteral("23R(6|M~Broj~@n13@");
    // The tilde that should close the header is missing, so no later "~" ends it.
    QTest::newRow("unterminated header") << QStringLiteral("23R(6)|M~Broj@n13@");
    QTest::newRow("unterminated picture") << QStringLiteral("23R(6)|M~Broj~C(0)@n13");
    QTest::newRow("unknown flag") << QStringLiteral("23R(6)|Q~Broj~C(0)@n13@");
    // The layout is right but "red" is not a hex colour, so a bad colour refuses the whole format
    // and is not silently dropped.
    QTest::newRow("bad colour") << QStringLiteral("23R(6)|M~Broj~C(0)@n13@E(,red,,)");
    // After a complete column only a further column may follow, and "xyz" has no width to start
    // one.
    QTest::newRow("trailing garbage") << QStringLiteral("23R(6)|M~Broj~C(0)@n13@xyz");
}

void TestColumnFormat::refusals()
{
    QFETCH(QString, format);
    const ColumnFormatParse p = parseColumnFormat(format);
    QVERIFY(!p.ok());
    // A refusal must carry a message, but its wording is left open so it can change without
    // breaking these rows.
    QVERIFY(!p.error.isEmpty());
}

// The GUI-less main suffices because QColor is a plain value type. The moc include must stay below
// the class, as Q_OBJECT is used in a source file and the generated code needs the full
// definition.
QTEST_GUILESS_MAIN(TestColumnFormat)
#include "test_column_format.moc"

// Text rules of the stored fields.
#include "data/values/text.h"

#include <QStringDecoder>
#include <QTest>

using namespace kalvion;

// Pins down how stored texts are trimmed, compared, cut and joined, and which characters pass as
// windows-1250. Qt Test runs each private slot as a test, except that a slot ending in _data fills
// a table for the slot of the same name; the test body then runs once per row and fetches its
// columns by name. windows1250MatchesCodePage and join have no table and go through their cases
// themselves. The tests share no state, so one can run alone or in any order.
class TestText : public QObject
{
    Q_OBJECT

private slots:
    void rtrim_data();
    void rtrim();
    void sameText_data();
    void sameText();
    void cut_data();
    void cut();
    void windows1250_data();
    void windows1250();
    void windows1250MatchesCodePage();
    void join();
};

void TestText::rtrim_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("trailing") << "Plaće   " << "Plaće";
    QTest::newRow("leading kept") << "  Plaće" << "  Plaće";
    QTest::newRow("inner kept") << "a  b " << "a  b";
    QTest::newRow("only spaces") << "    " << "";
    QTest::newRow("empty") << "" << "";
    // A line feed at the end is content, not padding, so trimming all whitespace would fail this
    // row.
    QTest::newRow("line break kept") << "red\n" << "red\n";
}

void TestText::rtrim()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(text::rtrim(in), out);
}

void TestText::sameText_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("trailing spaces") << "ana  " << "ana" << true;
    QTest::newRow("both padded") << "ana " << "ana     " << true;
    QTest::newRow("empty and spaces") << "" << "   " << true;
    QTest::newRow("leading space counts") << " ana" << "ana" << false;
    QTest::newRow("case counts") << "Ana" << "ana" << false;
    QTest::newRow("diacritics count") << "Čakovec" << "Cakovec" << false;
}

void TestText::sameText()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(text::sameText(a, b), same);
    // The answer must not depend on which side carries the padding, so each row is also tried with
    // its arguments swapped.
    QCOMPARE(text::sameText(b, a), same);
}

void TestText::cut_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("out");
    // A width counts characters, not bytes: "č" is one character.
    QTest::newRow("croatian letters") << "čćđšžČĆĐŠŽ" << 5 << "čćđšž";
    QTest::newRow("shorter") << "Đakovo" << 13 << "Đakovo";
    QTest::newRow("exact") << "Đakovo" << 6 << "Đakovo";
    QTest::newRow("zero") << "Đakovo" << 0 << "";
    // QString::left gives the whole string for a negative length, so a width passed straight on to
    // it would fail here.
    QTest::newRow("negative") << "Đakovo" << -1 << "";
}

void TestText::cut()
{
    QFETCH(QString, in);
    QFETCH(int, width);
    QFETCH(QString, out);
    QCOMPARE(text::cut(in, width), out);
}

void TestText::windows1250_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("bad");
    QTest::newRow("croatian") << "Čačak, Đurđevac, šiš, žir, ćup" << true << "";
    QTest::newRow("euro sign") << "10 €" << true << "";
    QTest::newRow("quotes and dash") << "„navod” – kraj…" << true << "";
    QTest::newRow("line breaks") << "a\r\nb\tc" << true << "";
    QTest::newRow("greek omega") << "Ohm Ω" << false << "Ω";
    QTest::newRow("cyrillic") << "Жук" << false << "Ж";
    QTest::newRow("first bad reported") << "aΩЖ" << false << "Ω";
    // The emoji lies above U+FFFF and takes two QChars. The check reports a single QChar, so the
    // first half of the pair is expected.
    QTest::newRow("emoji") << "ok 😀" << false << QString(QString::fromUtf8("😀").at(0));
    QTest::newRow("empty") << "" << true << "";
}

void TestText::windows1250()
{
    QFETCH(QString, in);
    QFETCH(bool, ok);
    QFETCH(QString, bad);
    QChar first;
    QCOMPARE(text::isWindows1250(in, &first), ok);
    if (!ok)
        QCOMPARE(QString(first), bad);
    // The pointer is optional, and leaving it out must not change the answer.
    QCOMPARE(text::isWindows1250(in), ok);
}

void TestText::windows1250MatchesCodePage()
{
    QStringDecoder decoder("windows-1250");
    if (!decoder.isValid())
        QSKIP("no windows-1250 codec in this Qt build");
    // Every byte the code page defines decodes to an accepted character.
    int accepted = 0;
    for (int b = 0x20; b <= 0xFF; ++b) {
        const char c = char(b);
        const QString s = decoder.decode(QByteArray(&c, 1));
        QCOMPARE(s.size(), 1);
        // A byte counts as undefined when it decodes to a C1 control. Byte 0x80 is defined: it
        // gives the euro sign, U+20AC, well outside that range.
        const bool undefined = s.at(0).unicode() >= 0x80 && s.at(0).unicode() <= 0x9F; // C1 controls
        QCOMPARE(text::isWindows1250(s), !undefined);
        // Composing never changes a character the code page holds.
        QCOMPARE(text::composed(s), s);
        if (!undefined && b >= 0x80)
            ++accepted;
    }
    QCOMPARE(accepted, 123); // 128 minus the five undefined bytes
    // And nothing else above ASCII is accepted.
    int total = 0;
    // Counting is enough here: the first loop showed that the 123 characters of the code page
    // pass, so an equal total leaves room for no other. The range includes lone surrogates, which
    // must be refused too.
    for (int u = 0x80; u < 0x10000; ++u)
        if (text::isWindows1250(QString(QChar(char16_t(u)))))
            ++total;
    QCOMPARE(total, 123);
}

void TestText::join()
{
    // The separator keeps its space because it has no letters, while the names around it lose
    // theirs.
    QCOMPARE(text::join({"Ilica 1   ", ", ", "Zagreb  "}), QString("Ilica 1, Zagreb"));
    QCOMPARE(text::join({"Ana ", " ", "Horvat "}), QString("Ana Horvat"));
    QCOMPARE(text::join({"Str. ", "3"}), QString("Str.3")); // a part with letters loses its spaces
    QCOMPARE(text::join({}), QString());
    QCOMPARE(text::join({"Horvat   ", "Ana  "}), QString("HorvatAna"));
    // A separator stays even when the parts on both sides are empty.
    QCOMPARE(text::join({"", " - ", ""}), QString(" - "));
}

QTEST_GUILESS_MAIN(TestText)
#include "test_text.moc"

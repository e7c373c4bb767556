// Salted one-way password hashing.
#include "data/dictionary/dictionary.h"
#include "data/values/password.h"

#include <QTest>

using namespace kalvion;

// Checks that password::hash() gives a salted Argon2id text which password::verify() accepts for
// the right password and refuses for others. Trailing spaces are ignored in the password and in
// the stored text, and an empty password has an empty stored form that matches nothing. The
// remaining tests cover the width of the stored field, damaged stored texts, and
// verifyAgainstNobody(), which takes just the typed password.
class TestPassword : public QObject
{
    Q_OBJECT

private slots:
    void hashVerifies();
    void wrongPasswordFails_data();
    void wrongPasswordFails();
    void trailingSpacesDoNotCount();
    void empty();
    void storedFormFitsAndIsSalted();
    void damagedStoredForm_data();
    void damagedStoredForm();
    void nobodyMatches_data();
    void nobodyMatches();
};

void TestPassword::hashVerifies()
{
    const QString stored = password::hash("Tajna-Šifra1");
    QVERIFY(!stored.isEmpty());
    QVERIFY(stored.startsWith("$argon2id$"));
    QVERIFY(!stored.contains("Tajna"));
    QVERIFY(password::verify("Tajna-Šifra1", stored));
    // tryHash() returns an optional. Its text has a salt of its own, so it is checked through
    // verify() and not compared with stored.
    const auto tried = password::tryHash("Tajna-Šifra1");
    QVERIFY(tried.has_value());
    QVERIFY(password::verify("Tajna-Šifra1", *tried));
}

void TestPassword::wrongPasswordFails_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("other") << "druga";
    QTest::newRow("case") << "tajna-šifra1";
    QTest::newRow("without diacritic") << "Tajna-Sifra1";
    QTest::newRow("prefix") << "Tajna-Šifra";
    // Spaces count at the front, unlike at the end, so this is a different password.
    QTest::newRow("leading space") << " Tajna-Šifra1";
    QTest::newRow("empty") << "";
}

void TestPassword::wrongPasswordFails()
{
    // Static, so the deliberately slow hash is computed once and shared by the data rows.
    static const QString stored = password::hash("Tajna-Šifra1");
    QFETCH(QString, typed);
    QVERIFY(!password::verify(typed, stored));
}

void TestPassword::trailingSpacesDoNotCount()
{
    const QString stored = password::hash("lozinka   ");
    QVERIFY(password::verify("lozinka", stored));
    QVERIFY(password::verify("lozinka ", stored));
    QVERIFY(password::verify("lozinka", password::hash("lozinka")));
    // The stored form itself may come back padded from a fixed-width field.
    QVERIFY(password::verify("lozinka", stored + "     "));
}

void TestPassword::empty()
{
    QCOMPARE(password::hash(""), QString());
    QCOMPARE(password::hash("     "), QString());
    // An empty password is not a failure: the optional holds a value, and that value is an empty
    // string.
    QCOMPARE(password::tryHash(""), std::optional<QString>(QString()));
    // An empty stored form must refuse even an empty password; otherwise an account without a
    // password would open to blank input.
    QVERIFY(!password::verify("", ""));
    QVERIFY(!password::verify("nešto", ""));
    QVERIFY(!password::verify("   ", password::hash("   ")));
}

void TestPassword::storedFormFitsAndIsSalted()
{
    const QString a = password::hash("ista");
    const QString b = password::hash("ista");
    QVERIFY(a != b); // a fresh salt each time
    QVERIFY(password::verify("ista", a));
    QVERIFY(password::verify("ista", b));
    // The limit is read from the dictionary, so narrowing that field makes this test fail. The
    // comparison is strict and leaves at least one character spare.
    const int width = tableDef(TableId::GGRadnik).fields.at(GGRAD::SIFRA.index).width;
    QVERIFY(a.size() < width);
    // The longest password the forms take, 20 characters of two-byte letters.
    const QString longest(20, QChar(u'ž'));
    const QString c = password::hash(longest);
    QVERIFY(c.size() < width);
    QVERIFY(password::verify(longest, c));
}

void TestPassword::damagedStoredForm_data()
{
    QTest::addColumn<QString>("stored");
    // The stored text equals the password tried below, so this row fails if verify() ever falls
    // back to comparing plain text.
    QTest::newRow("plain text") << "Tajna";
    // Made from the very password that is tried, so the cut alone is the reason for the refusal.
    QTest::newRow("cut") << password::hash("Tajna").left(40);
    QTest::newRow("too long") << QString(200, QLatin1Char('$'));
}

void TestPassword::damagedStoredForm()
{
    QFETCH(QString, stored);
    QVERIFY(!password::verify("Tajna", stored));
}

void TestPassword::nobodyMatches_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("a password") << "Tajna-Šifra1";
    QTest::newRow("empty") << "";
    QTest::newRow("long") << QString(200, QLatin1Char('x'));
}

// The refusal of an unknown user name: never a match, whatever is typed.
void TestPassword::nobodyMatches()
{
    QFETCH(QString, typed);
    QVERIFY(!password::verifyAgainstNobody(typed));
}

QTEST_GUILESS_MAIN(TestPassword)
#include "test_password.moc"

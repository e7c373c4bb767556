// The Croatian form of a noun after a number, for every count the program prints.
#include "data/values/plural.h"

#include <QtTest>

using namespace kalvion;

// Checks which Croatian noun form follows a number: plural::form() picks one of three forms handed
// to it, and plural::records() prints the number with the word for records. The choice depends on
// the last digit, except that numbers ending in 11 to 14 take the form for many.
class TestPlural : public QObject
{
    Q_OBJECT

private slots:
    void records_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        // For this noun few and many look alike, so the rows separate 1, 21, 101 and 1001 from the
        // rest. 111 ends in 11 and takes the other form; -1 is treated like 1.
        const QList<std::pair<qint64, const char*>> cases{
            {0, "0 zapisa"},       {1, "1 zapis"},         {2, "2 zapisa"},     {4, "4 zapisa"},
            {5, "5 zapisa"},       {11, "11 zapisa"},      {12, "12 zapisa"},   {14, "14 zapisa"},
            {21, "21 zapis"},      {22, "22 zapisa"},      {101, "101 zapis"},  {111, "111 zapisa"},
            {1001, "1001 zapis"},  {100000, "100000 zapisa"}, {-1, "-1 zapis"},
        };
        for (const auto& [n, text] : cases)
            QTest::newRow(text) << n << QString::fromUtf8(text);
    }
    void records()
    {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(plural::records(n), text);
    }

    // The three forms where a noun has them: one, few (2–4, not 12–14), many.
    void threeForms_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("form");
        // 23 and 1024 end in 3 and 4 and take the few form, while 13 and 112 end in 13 and 12 and
        // take the many form.
        for (const auto& [n, form] : QList<std::pair<qint64, const char*>>{
                 {1, "obvezu"}, {3, "obveze"}, {5, "obveza"}, {11, "obveza"}, {13, "obveza"},
                 {21, "obvezu"}, {23, "obveze"}, {112, "obveza"}, {1024, "obveze"}})
            QTest::newRow(qPrintable(QString::number(n))) << n << QString::fromUtf8(form);
    }
    void threeForms()
    {
        QFETCH(qint64, n);
        QFETCH(QString, form);
        QCOMPARE(plural::form(n, QStringLiteral("obvezu"), QStringLiteral("obveze"), QStringLiteral("obveza")), form);
    }
};

QTEST_GUILESS_MAIN(TestPlural)
#include "test_plural.moc"

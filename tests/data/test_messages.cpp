// The message table, placeholder substitution and the per-window reporter.
#include "data/messages/messages.h"
#include "support/scripted_messages.h"

#include <QTest>

using namespace kalvion;
using kalvion::test::ScriptedMessages;

Q_DECLARE_METATYPE(kalvion::MessageCategory)

class TestMessages : public QObject
{
    Q_OBJECT

private slots:
    void tableIsComplete();
    void categories_data();
    void categories();
    void exactTexts_data();
    void exactTexts();
    void errorText_data();
    void errorText();
    void substitution_data();
    void substitution();
    void substitutionIsOnePass();
    void raiseNotice();
    void raiseFatal();
    void raiseQuestion();
    void procedureAndPrevious();
    void ownMessages();
};

void TestMessages::tableIsComplete()
{
    // Held by reference because the loop compares addresses: messageEntry must return the table's
    // own entry, not a copy.
    const auto& table = messageTable();
    // A message added to the table needs this count raised, and its number must follow on without
    // a gap: index 0 holds message 1, index 52 message 53.
    QCOMPARE(table.size(), 53);
    for (int i = 0; i < table.size(); ++i) {
        QCOMPARE(table[i].number, i + 1);
        QVERIFY2(!table[i].title.isEmpty(), qPrintable(QString::number(i + 1)));
        QVERIFY2(!table[i].text.isEmpty(), qPrintable(QString::number(i + 1)));
        QCOMPARE(&messageEntry(i + 1), &table[i]);
    }
}

// Numbers are listed as text, parted by single spaces. Nine are questions and nine are fatal; the
// 35 in neither list must be notices.
void TestMessages::categories_data()
{
    QTest::addColumn<QString>("questions");
    QTest::addColumn<QString>("fatals");
    QTest::newRow("all") << "3 10 11 35 36 37 38 39 40" << "12 22 26 29 42 48 49 50 51";
}

void TestMessages::categories()
{
    QFETCH(QString, questions);
    QFETCH(QString, fatals);
    QList<int> q, f;
    for (const auto& s : questions.split(' '))
        q << s.toInt();
    for (const auto& s : fatals.split(' '))
        f << s.toInt();
    // Goes through the whole table and not just the lists, so a message given the wrong category
    // is found even when its number is not listed.
    for (const auto& e : messageTable()) {
        const MessageCategory expected = q.contains(e.number)   ? MessageCategory::Question
                                         : f.contains(e.number) ? MessageCategory::Fatal
                                                                : MessageCategory::Notice;
        QVERIFY2(e.category == expected, qPrintable(QString("Poruka%1").arg(e.number)));
    }
}

// Spelling, double spaces and spaces at the end are part of what is compared. A text corrected in
// the table must be changed here as well.
void TestMessages::exactTexts_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "Greška kod dohvata zapisa"
                       << "Greška: (%ErrorText) je nastala kod dohvaćanja datoteke %File.";
    QTest::newRow("4") << 4 << "Greška kod dodavanja podataka"
                       << "Nastala je greška kod dodavanja podataka. Greška :%ErrorText.";
    QTest::newRow("6 double space") << 6 << "Greška pristupa datoteci"
                                    << "Datoteka (%File) ne može biti zatvorena.  Error: %ErrorText.";
    QTest::newRow("8") << 8 << "Zapis nije promijenjen"
                       << "Ovaj je zapis upravo promijenio neki drugi korisnik, pa vaše promjene neće biti prihvaćene.";
    // The two literals join into one string; the bar between the sentences is an ordinary
    // character of the stored text.
    QTest::newRow("9 two lines") << 9 << "Record Retrieval Error"
                                 << "This record was changed or deleted by another station.|"
                                    "Error: (%ErrorText) attempting to access a record from the %File file.";
    QTest::newRow("10") << 10 << "Promjene će biti izgubljene!" << "Jeste li sigurni da želite prekinuti ?";
    QTest::newRow("15 odd spelling") << 15 << "Greška dupliciranja vrijednosti"
                                     << "Već postoji zapis koji ima ovu vrijendost na polju (ključu) : %Message";
    QTest::newRow("17") << 17 << "Pogrešna vrijednost" << "Vrijednost %Field mora biti iz liste: %Message.";
    QTest::newRow("18") << 18 << "Pogrešna vrijednost" << "Vrijednost %Field mora biti u intervalu %Message.";
    QTest::newRow("24") << 24 << "Transakcija prekinuta"
                        << "Greška: (%ErrorText) na provedbi transaksije na datoteci %File.";
    QTest::newRow("26") << 26 << "Greška pristupa datoteci"
                        << "Datoteka (%File) ne može biti otvorena.  Greška: %ErrorText.";
    QTest::newRow("33") << 33 << "Povreda referencijalnog integriteta"
                        << "Ovaj je zapis vezan na zapise registra %File. Stoga je njegovo brisanje zabranjeno.";
    QTest::newRow("36") << 36 << "Greška brisanja podataka"
                        << "Nastala je greška kod brisanja podataka. Želite li pokušati ponovo ?";
    QTest::newRow("45 trailing space") << 45 << "SMTP greška" << "Nastala je SMTP greška: %Message ";
    QTest::newRow("46 trailing space") << 46 << "NNTP greška" << "%Message ";
    QTest::newRow("47 trailing space") << 47 << "Winsock Error" << "%Message ";
    QTest::newRow("52 quotes") << 52 << "Report Writer Error"
                               << "Poorly Formed Comment String \"%Message\" at Position %Field.";
    QTest::newRow("53") << 53 << "Report Writer Error" << "Unknown Property %Message.";
}

void TestMessages::exactTexts()
{
    QFETCH(int, number);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QCOMPARE(messageEntry(number).title, title);
    QCOMPARE(messageEntry(number).text, text);
}

// Three cases: an error alone gives its text and code, a file error takes the place of the general
// one together with its own code, and no error at all gives an empty text without a "(0)".
void TestMessages::errorText_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("fileError");
    QTest::addColumn<int>("fileCode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("store") << "database is locked" << 5 << "" << 0 << "database is locked (5)";
    QTest::newRow("driver") << "File System Error" << 90 << "Permission denied" << 13 << "Permission denied (13)";
    QTest::newRow("none") << "" << 0 << "" << 0 << "";
}

void TestMessages::errorText()
{
    QFETCH(QString, error);
    QFETCH(int, code);
    QFETCH(QString, fileError);
    QFETCH(int, fileCode);
    QFETCH(QString, expected);
    MessageArgs a;
    a.errorText = error;
    a.errorCode = code;
    a.fileError = fileError;
    a.fileErrorCode = fileCode;
    QCOMPARE(errorTextOf(a), expected);
}

void TestMessages::substitution_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The placeholder brings its own code in brackets, so a text that brackets it too ends up with
    // two pairs: (disk full (13)).
    QTest::newRow("file and error text") << "Greška: (%ErrorText) stvaranja datoteke %File."
                                         << "Greška: (disk full (13)) stvaranja datoteke GGRadnik.";
    // All three names begin with %Error, so the longest match must win. If %Error were replaced
    // first, %ErrorText would turn into "disk fullText".
    QTest::newRow("error before error text") << "%Error/%ErrorCode/%ErrorText" << "disk full/13/disk full (13)";
    // The same holds for %File inside %FileError. The file error is not set in this test, so its
    // text is empty and its code 0.
    QTest::newRow("file error names") << "%File|%FileError|%FileErrorCode" << "GGRadnik||0";
    QTest::newRow("field and message") << "Vrijednost %Field mora biti iz liste: %Message."
                                       << "Vrijednost Status privole mora biti iz liste: ' A',' B'.";
    QTest::newRow("repeated") << "%File %File" << "GGRadnik GGRadnik";
    // %Key comes from the arguments object, the other three from separate parameters of
    // substitute(). The category is written by its English name.
    QTest::newRow("others") << "%Key;%Procedure;%Category;%Previous" << "KKORISNIK;BrowseGGRadnik;Notice;prije";
    // A percent sign that starts no known name stays, whether a word, a space or nothing follows
    // it.
    QTest::newRow("unknown kept") << "100% %Nepoznato %" << "100% %Nepoznato %";
    QTest::newRow("bar kept") << "a|b" << "a|b";
}

void TestMessages::substitution()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    MessageArgs a;
    a.file = "GGRadnik";
    a.field = "Status privole";
    a.message = "' A',' B'";
    a.errorText = "disk full";
    a.errorCode = 13;
    a.key = "KKORISNIK";
    // One set of arguments serves all rows. fileError is left empty, so %ErrorText falls back on
    // errorText and errorCode.
    QCOMPARE(substitute(text, a, "BrowseGGRadnik", MessageCategory::Notice, "prije"), expected);
}

void TestMessages::substitutionIsOnePass()
{
    // A value that holds a placeholder name is shown as it is, not substituted again.
    MessageArgs a;
    a.message = "%File";
    a.file = "GGZbirka";
    // A second pass would turn the inserted %File into the file's name and give "GGZbirka /
    // GGZbirka".
    QCOMPARE(substitute("%Message / %File", a, {}, MessageCategory::Notice, {}), QString("%File / GGZbirka"));
}

void TestMessages::raiseNotice()
{
    // Takes the place of the message box: it keeps what Messages shows, for the test to read back,
    // and gives the scripted answers. Declared before Messages, so it is destroyed after it.
    ScriptedMessages service;
    Messages m(service);
    MessageArgs a;
    a.message = "po korisničkom imenu";
    // Nothing is scripted here, and a notice still answers Ok.
    QCOMPARE(m.raise(15, a), Answer::Ok);
    QCOMPARE(service.count(), 1);
    // Used up before the next raise; the later checks ask for last() again and do not rely on this
    // reference.
    const ShownMessage& s = service.last();
    QCOMPARE(s.number, 15);
    QCOMPARE(s.category, MessageCategory::Notice);
    QCOMPARE(s.icon, MessageIcon::Exclamation);
    QCOMPARE(s.title, QString("Greška dupliciranja vrijednosti"));
    QCOMPARE(s.text, QString("Već postoji zapis koji ima ovu vrijendost na polju (ključu) : po korisničkom imenu"));
    QVERIFY(s.text.endsWith("po korisničkom imenu"));

    MessageArgs b;
    b.file = "Incidenti";
    m.raise(33, b);
    QCOMPARE(service.last().text, QString("Ovaj je zapis vezan na zapise registra Incidenti. Stoga je njegovo brisanje zabranjeno."));

    // "|" stays in the text for the presenter.
    MessageArgs c;
    c.file = "GGRizik";
    c.errorText = "gone";
    c.errorCode = 33;
    m.raise(9, c);
    QCOMPARE(service.last().text, QString("This record was changed or deleted by another station.|"
                                          "Error: (gone (33)) attempting to access a record from the GGRizik file."));
}

void TestMessages::raiseFatal()
{
    ScriptedMessages service;
    Messages m(service);
    MessageArgs a;
    a.file = "GGZbirka";
    a.errorText = "unable to open database file";
    a.errorCode = 14;
    // Raising a fatal message returns Ok like a notice and does not end the process itself, so the
    // checks below can run.
    QCOMPARE(m.raise(26, a), Answer::Ok);
    const ShownMessage& s = service.last();
    QCOMPARE(s.category, MessageCategory::Fatal);
    // The icon is the same as a notice's; only the category tells the two apart.
    QCOMPARE(s.icon, MessageIcon::Exclamation);
    // The sentence about ending the application, with its two leading spaces, is not in the
    // table's text for 26; raise() adds it after substitution for a fatal message.
    QCOMPARE(s.text, QString("Datoteka (GGZbirka) ne može biti otvorena.  Greška: unable to open database file (14)."
                             "  Press OK to end this application"));
}

void TestMessages::raiseQuestion()
{
    ScriptedMessages service;
    Messages m(service);
    // Answers are used in the order they are queued, one for each question raised below.
    service.answerNext(Answer::No);
    service.answerNext(Answer::Yes);
    service.answerNext(Answer::Ok); // a presenter closing the box counts as No
    QCOMPARE(m.raise(11), Answer::No);
    QCOMPARE(service.last().icon, MessageIcon::Question);
    QCOMPARE(service.last().category, MessageCategory::Question);
    QCOMPARE(service.last().title, QString("Potvrda brisanja"));
    QCOMPARE(m.raise(11), Answer::Yes);
    // Takes the third scripted answer, Ok, which must reach the caller as No: only a clear Yes may
    // confirm.
    QCOMPARE(m.raise(10), Answer::No);
    QCOMPARE(service.numbers(), (QList<int>{11, 11, 10}));
}

void TestMessages::procedureAndPrevious()
{
    ScriptedMessages service;
    Messages m(service);
    QCOMPARE(m.procedure(), QString());
    {
        // The scope puts its name on a stack and takes it off when its block ends. The bare braces
        // set the moment at which the outer name must be back.
        ProcedureScope outer(m, "BrowseGGRizik");
        {
            ProcedureScope inner(m, "UpdateGGRizik");
            m.raise(7);
            QCOMPARE(service.last().procedure, QString("UpdateGGRizik"));
        }
        QCOMPARE(m.procedure(), QString("BrowseGGRizik"));
        m.raise(7);
        QCOMPARE(service.last().procedure, QString("BrowseGGRizik"));
    }
    QCOMPARE(m.procedure(), QString());
    m.popProcedure(); // popping an empty stack is harmless
    QCOMPARE(m.procedure(), QString());

    // A caller's text that looks like a placeholder is not expanded.
    MessageArgs a;
    // Message 53 has %Message in its text, so this value passes through raise() and must come out
    // unchanged.
    a.message = "%Previous";
    m.raise(53, a);
    QCOMPARE(service.last().text, QString("Unknown Property %Previous."));
}

void TestMessages::ownMessages()
{
    ScriptedMessages service;
    Messages m(service);
    ProcedureScope scope(m, "UpdateGGPoduzece");
    m.notice("OIB mora biti dužine 11 znakova.");
    // Own texts are not in the table, whose numbers begin at 1, so they are shown with number 0.
    QCOMPARE(service.last().number, 0);
    QCOMPARE(service.last().title, QString("Kontrola rada"));
    QCOMPARE(service.last().icon, MessageIcon::Exclamation);
    QCOMPARE(service.last().category, MessageCategory::Notice);
    QCOMPARE(service.last().text, QString("OIB mora biti dužine 11 znakova."));
    // The procedure is filled in from the open scope just as for numbered messages.
    QCOMPARE(service.last().procedure, QString("UpdateGGPoduzece"));

    // Help differs from a notice in title and icon; the bar is again left for the presenter.
    m.help("Prvi red|drugi red");
    QCOMPARE(service.last().title, QString("Pomoć"));
    QCOMPARE(service.last().icon, MessageIcon::Help);
    QCOMPARE(service.last().text, QString("Prvi red|drugi red"));

    // Own texts are shown as they are: a "%" in them is not a placeholder.
    m.notice("100% %File");
    QCOMPARE(service.last().text, QString("100% %File"));

    // Queued for the first question only. The second finds the queue empty and gets the fallback,
    // and its own title replaces "Kontrola rada".
    service.answerNext(Answer::No);
    QCOMPARE(m.question("Nastaviti?"), Answer::No);
    QCOMPARE(service.last().icon, MessageIcon::Question);
    QCOMPARE(service.last().title, QString("Kontrola rada"));
    QCOMPARE(m.question("Nastaviti?", "Naslov"), Answer::Yes); // the script's fallback
    QCOMPARE(service.last().title, QString("Naslov"));
}

// Runs with a QCoreApplication, so the test needs no display; the scripted service opens no
// window.
QTEST_GUILESS_MAIN(TestMessages)
#include "test_messages.moc"

// The message boxes: icon, buttons and default per category, "|" as a line break, the end of the
// program after a fatal message, and boxes asked for from a worker thread.
#include "windows/message_box.h"
#include "data/program/qt_translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

using namespace kalvion;

namespace {

// Plain copies taken while the box is open, so the checks can run after show() has returned and
// hold no pointer to the box. An empty title means that no box has been recorded yet, which
// fatalEndsAfterOk() relies on.
struct Seen
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    int width = 0;
    QStringList buttonTexts;
};

// Watches for the next message box, records it and answers it with `press` (NoButton: the
// default button, as Enter would).
class Answerer : public QObject
{
public:
    explicit Answerer(QMessageBox::StandardButton press) : m_press(press)
    {
        m_timer.setInterval(5);
        // show() does not return until the box is answered, so the answer has to come from a timer
        // that fires inside the box's event loop. An Answerer must therefore exist before show()
        // is called, and be made on the GUI thread, where its timer runs.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Ticks that find no message box as the active modal widget change nothing, and the
            // timer goes on polling.
            if (!box)
                return;
            // Stopping here makes one Answerer good for exactly one box; a further box needs a
            // further Answerer.
            m_timer.stop();
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
            seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
            seen.width = box->width();
            for (QAbstractButton* b : box->buttons())
                seen.buttonTexts << b->text();
            // Everything has to be recorded by now, since the click closes the box. A box that
            // lacks the wanted button gives null here and is rejected instead, so the test fails
            // on its checks and does not hang in show().
            QAbstractButton* b = m_press == QMessageBox::NoButton ? box->defaultButton() : box->button(m_press);
            if (b)
                b->click();
            else
                box->reject();
        });
        m_timer.start();
    }
    Seen seen;

private:
    QMessageBox::StandardButton m_press;
    QTimer m_timer;
};

ShownMessage message(MessageCategory category, MessageIcon icon, const QString& title, const QString& text)
{
    ShownMessage m;
    m.category = category;
    m.icon = icon;
    m.title = title;
    m.text = text;
    return m;
}

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void categories_data();
    void categories();
    void fatalEndsAfterOk();
    void fromAWorkerThread();
    void titlesAreNeverCut_data();
    void titlesAreNeverCut();
    void qtTextsAreCroatian();
};

void TestMessageBox::categories_data()
{
    // The enums travel as int, which QFETCH can read without a metatype of their own; categories()
    // casts them back.
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("expectedIcon");
    QTest::addColumn<int>("expectedButtons");
    QTest::addColumn<int>("expectedAnswer");

    const int yesNo = int(QMessageBox::Yes | QMessageBox::No);
    // Pressing NoButton makes the Answerer click the default button, so the expected Answer::Yes
    // also proves which button Enter would choose. The next row presses No explicitly.
    QTest::newRow("question, Enter is Yes")
        << int(MessageCategory::Question) << int(MessageIcon::Question) << int(QMessageBox::NoButton)
        << int(QMessageBox::Question) << yesNo << int(Answer::Yes);
    QTest::newRow("question, No")
        << int(MessageCategory::Question) << int(MessageIcon::Question) << int(QMessageBox::No)
        << int(QMessageBox::Question) << yesNo << int(Answer::No);
    QTest::newRow("notice") << int(MessageCategory::Notice) << int(MessageIcon::Exclamation) << int(QMessageBox::NoButton)
                            << int(QMessageBox::Warning) << int(QMessageBox::Ok) << int(Answer::Ok);
    QTest::newRow("help") << int(MessageCategory::Notice) << int(MessageIcon::Help) << int(QMessageBox::NoButton)
                          << int(QMessageBox::Information) << int(QMessageBox::Ok) << int(Answer::Ok);
}

void TestMessageBox::categories()
{
    QFETCH(int, category);
    QFETCH(int, icon);
    QFETCH(int, press);
    QFETCH(int, expectedIcon);
    QFETCH(int, expectedButtons);
    QFETCH(int, expectedAnswer);

    MessageBoxService service;
    bool ended = false;
    // The replacement only sets a flag, so an unwanted end of the program shows up as a failed
    // check after show() and does not stop the test run.
    service.setTerminate([&] { ended = true; });
    Answerer answerer{QMessageBox::StandardButton(press)};
    const Answer a = service.show(message(MessageCategory(category), MessageIcon(icon), QStringLiteral("Kontrola rada"),
                                          QStringLiteral("Prvi red|drugi red")));
    QCOMPARE(int(a), expectedAnswer);
    QCOMPARE(answerer.seen.title, QStringLiteral("Kontrola rada"));
    QCOMPARE(answerer.seen.text, QStringLiteral("Prvi red\ndrugi red"));
    QCOMPARE(int(answerer.seen.icon), expectedIcon);
    QCOMPARE(int(answerer.seen.buttons), expectedButtons);
    // Only questions have two buttons to choose between; the other rows offer Ok alone.
    if (MessageCategory(category) == MessageCategory::Question)
        QCOMPARE(answerer.seen.defaultButton, QMessageBox::Yes);
    QVERIFY(!ended);
}

void TestMessageBox::fatalEndsAfterOk()
{
    MessageBoxService service;
    bool endedBeforeOk = false;
    bool ended = false;
    Answerer answerer{QMessageBox::Ok};
    // Called from within show(). The Answerer stores the title before it clicks OK, so a title
    // still empty at this moment would mean that the program was ended before the user had seen
    // and answered the box.
    service.setTerminate([&] {
        endedBeforeOk = answerer.seen.title.isEmpty();
        ended = true;
    });
    service.show(message(MessageCategory::Fatal, MessageIcon::Exclamation, QStringLiteral("Greška pristupa datoteci"),
                         QStringLiteral("Datoteka (GGRIZIK) ne može biti otvorena.  Press OK to end this application")));
    // Both checks are needed: if the callback never ran, endedBeforeOk would keep its initial
    // false and pass on its own.
    QVERIFY(ended);
    QVERIFY(!endedBeforeOk);
    QCOMPARE(int(answerer.seen.icon), int(QMessageBox::Warning));
    QCOMPARE(int(answerer.seen.buttons), int(QMessageBox::Ok));
}

void TestMessageBox::fromAWorkerThread()
{
    MessageBoxService service;
    Answerer answerer{QMessageBox::No};
    // Both start values are the opposite of what is expected, so the test cannot pass if the
    // worker's function does not run.
    Answer answer = Answer::Ok;
    bool onGuiThread = true;
    QThread* worker = QThread::create([&] {
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        answer = service.show(message(MessageCategory::Question, MessageIcon::Question, QStringLiteral("Potvrda"),
                                      QStringLiteral("Nastaviti?")));
    });
    worker->start();
    // This macro keeps processing events while it waits, which the Answerer's timer on this thread
    // needs. Calling wait() straight away would block the GUI thread, and the question would stay
    // unanswered.
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    worker->wait();
    delete worker;
    QVERIFY(!onGuiThread);
    QCOMPARE(answer, Answer::No);
    QCOMPARE(answerer.seen.text, QStringLiteral("Nastaviti?"));
}

void TestMessageBox::titlesAreNeverCut_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("cancel question") << QStringLiteral("Promjene će biti izgubljene!")
                                     << QStringLiteral("Jeste li sigurni da želite prekinuti ?");
    // The text is far narrower than the title here, so a box sized by its text alone would cut the
    // title.
    QTest::newRow("short text") << QStringLiteral("Kontrola rada") << QStringLiteral("Da?");
    QTest::newRow("long title, short text")
        << QStringLiteral("Nastala je greška kod brisanja podataka iz datoteke zaposlenika") << QStringLiteral("Ne.");
}

void TestMessageBox::titlesAreNeverCut()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    MessageBoxService service;
    Answerer answerer{QMessageBox::NoButton};
    service.show(message(MessageCategory::Question, MessageIcon::Question, title, text));
    QCOMPARE(answerer.seen.title, title);
    QMessageBox probe;
    QVERIFY2(answerer.seen.width >= messageBoxTitleWidth(title, &probe),
             qPrintable(QStringLiteral("%1 px for \"%2\"").arg(answerer.seen.width).arg(title)));
    // Wide enough for the title in a bold font a quarter larger than the program's, between the
    // window manager's icon and buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    // A 10 point program font is measured as 12.5 point bold. pointSizeF() returns -1 for a font
    // set in pixels, so the check expects an application font sized in points.
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    // This bound does not depend on messageBoxTitleWidth(): a title measuring 300 px in the bold
    // font needs a box of at least 401 px.
    QVERIFY(answerer.seen.width > QFontMetrics(bold).horizontalAdvance(title) + 100);
}

void TestMessageBox::qtTextsAreCroatian()
{
    // The translation is installed on the application object that all tests here share. Qt Test
    // runs the slots in the order of declaration, so with this one last the others have run
    // without it. It must come before show(), so that the buttons are created with translated
    // texts.
    QVERIFY(installQtTranslation(*QCoreApplication::instance()));
    MessageBoxService service;
    Answerer answerer{QMessageBox::No};
    service.show(message(MessageCategory::Question, MessageIcon::Question, QStringLiteral("Potvrda"),
                         QStringLiteral("Nastaviti?")));
    QCOMPARE(answerer.seen.buttonTexts.size(), 2);
    // The ampersand marks the shortcut letter and is part of the button's text. contains() leaves
    // the order of the two buttons open, as it differs between platform styles.
    QVERIFY(answerer.seen.buttonTexts.contains(QStringLiteral("&Da")));
    QVERIFY(answerer.seen.buttonTexts.contains(QStringLiteral("&Ne")));
    // The entries' context menu.
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Kopiraj"));
}

QTEST_MAIN(TestMessageBox)
#include "test_message_box.moc"

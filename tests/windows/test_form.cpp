// The generic update form: modes and captions, priming, storing and its refusals, cancel, delete
// with retry, lookups, related names, field history, validation on leaving a field.
#include "window_fixture.h"

#include "windows/window_relations.h"

#include "data/values/dates.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPlainTextEdit>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// A browse over the risks and its session, the caller of the forms below.
struct Caller
{
    // The browse is opened but not deleted here. The pointer is non-owning, and windows still open
    // at the end of a test are closed by cleanup().
    explicit Caller(WindowFixture& f) : browse(BrowseWindow::open(riskBrowse(), f.env())) {}
    BrowseWindow* browse;

    // Opens the risk form as the browse itself would, on its environment and session. The result
    // comes through the callback, not the return value, so an empty optional means that the form
    // has not answered yet. A null `answer` drops the response.
    UpdateForm* open(RequestMode mode, std::optional<Response>* answer = nullptr)
    {
        return UpdateForm::open(riskForm(), mode, browse->environment(), browse->session(), browse,
                                [answer](Response r) {
                                    if (answer)
                                        *answer = r;
                                });
    }
    // Opens the change form on the risk with this number.
    UpdateForm* change(quint32 number, RequestMode mode = RequestMode::Change, std::optional<Response>* answer = nullptr)
    {
        // The form takes its record from the browse's session, so the risk must be loaded into the
        // browse's table first. Clearing the record before setting the key keeps values of an
        // earlier fetch out of it. A failed fetch gives null and opens no form, which is why
        // callers check the result.
        TableManager& t = browse->table();
        t.record().clear();
        t.record().set(GGR::BROJRIZ, number);
        if (!ok(t.fetch(GGR::KBROJRIZ)))
            return nullptr;
        return open(mode, answer);
    }
};

QLineEdit* lineEdit(UpdateForm* form, const QString& name)
{
    return child<QLineEdit>(form, name);
}

void replaceText(QLineEdit* e, const QString& text)
{
    // Typing goes in at the cursor, so the old text is selected first and the first character
    // typed overwrites it. Plain typeText() is enough only for a field that is still empty.
    e->selectAll();
    typeText(e, text);
}

// Sends the event straight to the widget, so its handler has run on return and the test does not
// depend on which window the desktop has made active. The real focus widget does not move. The
// reason matters: the tests expect Tab, a returning focus and a window switch to be treated
// differently.
void focusInto(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent in(QEvent::FocusIn, reason);
    QApplication::sendEvent(w, &in);
}

// The counterpart of focusInto(). Sent with the default reason it acts as the user tabbing out,
// the moment at which the form validates the field and refreshes related names.
void focusOutOf(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(w, &out);
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each of them and
// around each row of a `_data` slot. Every test builds its own WindowFixture, so records do not
// carry over from one to the next. Only global values have to be reset by hand.
class TestForm : public QObject
{
    Q_OBJECT
private slots:
    // The number offered to a new risk is one more than this global counter. With 0 the first
    // insert of a test gets number 1, which later checks such as f.risk(1) rely on.
    void init() { ZadnjiBrojRIZ.store(0); }
    // Runs after a failed check too, so a form left open by one test cannot be found by the
    // openForm() or openSelectBrowse() of the next.
    void cleanup() { closeAllWindows(); }
    void insertIsPrimedOnceOpen();
    void controlsAreAnnouncedAndGreyNumberIsSkipped();
    void viewModeIsReadOnlyAndAnswersCancelled();
    void cancelAsksOnlyAfterAChange_data();
    void cancelAsksOnlyAfterAChange();
    void failingValidationKeepsTheForm();
    void duplicateKeepsTheForm();
    void changeStoresAndAnswersCompleted();
    void changedByAnotherUserKeepsTheForm();
    void deleteAsksAndRetries();
    void lookupOpensOnlyForAMissingNumber();
    void lookupButtonOpensDirectly();
    void fieldHistoryRecallsTheLastStoredRecord();
    void fieldValidatedWhenLeft();
    void badDateIsRefused();
    void dateEntryTakesBothForms_data();
    void dateEntryTakesBothForms();
};

void TestForm::insertIsPrimedOnceOpen()
{
    WindowFixture f;
    QVERIFY(f.addEmployee(12, QStringLiteral("Ana Anić")));
    // Risk 4 is there to show where the number comes from. The form must offer 42, from the
    // counter at 41, and not 5, the number after the highest one stored.
    QVERIFY(f.addRisk(4, QStringLiteral("postojeći")));
    Caller c(f);
    // The user's number has to be set before the form opens, because UPISAO is primed at opening.
    // Employee 12 was added above so that the name beside the number can be found.
    AKTIVNIKORISNIK.store(12);
    ZadnjiBrojRIZ.store(41);
    UpdateForm* form = c.open(RequestMode::Insert);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Dodavanje rizika"));
    QCOMPARE(form->text(QStringLiteral("GGR:BROJRIZ")), QStringLiteral("42"));
    QCOMPARE(form->text(QStringLiteral("GGR:UPISAO")), QStringLiteral("12"));
    // The author's name is read by number.
    QCOMPARE(lineEdit(form, QStringLiteral("GGRAD:PREZIMEIME"))->text(), QStringLiteral("Ana Anić"));
    // The table's initial values come first (the incident flag is ticked).
    QVERIFY(child<QCheckBox>(form, QStringLiteral("GGR:EVIDENTIRATI"))->isChecked());
    // Values filled in by priming do not count as the user's changes. Otherwise cancelling an
    // untouched insert would ask about losing them.
    QVERIFY(!form->isChanged());
    // init() resets only the risk counter, so the current user is put back here to keep employee
    // 12 out of the tests that follow.
    AKTIVNIKORISNIK.store(NoUser);
}

void TestForm::controlsAreAnnouncedAndGreyNumberIsSkipped()
{
    WindowFixture f;
    Caller c(f);
    UpdateForm* form = c.open(RequestMode::Insert);
    QVERIFY(form);
    QLineEdit* number = lineEdit(form, QStringLiteral("GGR:BROJRIZ"));
    QVERIFY(number);
    QCOMPARE(number->focusPolicy(), Qt::ClickFocus); // skipped by Tab, still clickable
    QVERIFY(!number->isReadOnly());
    const QList<QLabel*> labels = form->findChildren<QLabel*>();
    // Finds the label tied to a control through Qt's buddy link, not by position or text. Null
    // means that no label names the control, and the check below then fails with the field's name.
    auto buddyOf = [&](QWidget* w) -> QLabel* {
        for (QLabel* l : labels)
            if (l->buddy() == w)
                return l;
        return nullptr;
    };
    for (const QString& name : {QStringLiteral("GGR:BROJRIZ"), QStringLiteral("GGR:NAZIV"), QStringLiteral("GGR:OPIS"),
                                QStringLiteral("GGR:OPASNOST"), QStringLiteral("GGR:DATUM")}) {
        QWidget* w = form->control(name);
        QVERIFY2(w, qPrintable(name));
        QVERIFY2(buddyOf(w), qPrintable(name));
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(name));
    }
    QCOMPARE(form->control(QStringLiteral("GGR:NAZIV"))->accessibleName(), QStringLiteral("Naziv rizika"));
    QCOMPARE(buddyOf(form->control(QStringLiteral("GGR:NAZIV")))->text(), QStringLiteral("Naziv rizika :"));
    // This local hides the function ok() that other tests call on table results, so a fetch cannot
    // be checked with it further down in this test.
    auto* ok = child<QPushButton>(form, QStringLiteral("ok"));
    auto* cancel = child<QPushButton>(form, QStringLiteral("cancel"));
    // The ampersand marks the mnemonic letter and belongs to the button's text only. The
    // accessible name must come without it, or a screen reader would be given the raw character.
    QCOMPARE(ok->text(), QStringLiteral("&Potvrdi"));
    QCOMPARE(ok->toolTip(), QStringLiteral("Accept data and close the window"));
    QCOMPARE(ok->accessibleName(), QStringLiteral("Potvrdi"));
    QCOMPARE(cancel->text(), QStringLiteral("&Prekini"));
    QCOMPARE(cancel->toolTip(), QStringLiteral("Cancel operation"));
    // Entry widths follow the field widths.
    QVERIFY(lineEdit(form, QStringLiteral("GGR:NAZIV"))->maximumWidth() >
            lineEdit(form, QStringLiteral("GGR:OPASNOST"))->maximumWidth());
    QCOMPARE(lineEdit(form, QStringLiteral("GGR:NAZIV"))->maxLength(), 150);
    // The buttons' texts can be declared without mnemonics.
    FormDecl d = riskForm();
    d.okText = QStringLiteral("Potvrdi");
    d.cancelText = QStringLiteral("Prekini");
    // Opened with no caller window and an empty callback, which also shows that a form can do
    // without both.
    UpdateForm* other = UpdateForm::open(d, RequestMode::Insert, f.env(), c.browse->session(), nullptr, {});
    QCOMPARE(child<QPushButton>(other, QStringLiteral("ok"))->text(), QStringLiteral("Potvrdi"));
    QCOMPARE(child<QPushButton>(other, QStringLiteral("cancel"))->text(), QStringLiteral("Prekini"));
}

void TestForm::viewModeIsReadOnlyAndAnswersCancelled()
{
    WindowFixture f;
    QVERIFY(f.addRisk(5, QStringLiteral("Krađa")));
    Caller c(f);
    std::optional<Response> answer;
    UpdateForm* form = c.change(5, RequestMode::View, &answer);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("View Record"));
    QVERIFY(lineEdit(form, QStringLiteral("GGR:NAZIV"))->isReadOnly());
    QVERIFY(!child<QPlainTextEdit>(form, QStringLiteral("GGR:OPIS"))->isReadOnly()); // not declared read-only
    // The description stays editable in view mode, so text can really be typed here. That makes
    // the checks below meaningful: OK must answer Cancelled and drop the text, not merely find
    // nothing to store.
    typeText(child<QPlainTextEdit>(form, QStringLiteral("GGR:OPIS")), QStringLiteral("novo"));
    form->pressOk();
    QCOMPARE(answer, std::optional<Response>(Response::Cancelled));
    QVERIFY(f.messages.empty()); // no question about changes either
    QCOMPARE(f.risk(5)->get(GGR::OPIS), QString());
    // The revision shows that the record was not written at all. Comparing fields alone would miss
    // a store that wrote the same values again.
    QCOMPARE(f.risk(5)->revision(), 1);
}

void TestForm::cancelAsksOnlyAfterAChange_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("Esc") << QStringLiteral("esc");
    QTest::newRow("close box") << QStringLiteral("close");
}

void TestForm::cancelAsksOnlyAfterAChange()
{
    QFETCH(QString, how);
    WindowFixture f;
    Caller c(f);
    // Three routes to the same cancel: the button, Esc pressed inside an entry, and closing the
    // window. Each has to ask the same question and give the same answer, so the steps below are
    // shared by all the rows.
    auto cancel = [&](UpdateForm* form) {
        if (how == QLatin1String("button"))
            QTest::mouseClick(child<QPushButton>(form, QStringLiteral("cancel")), Qt::LeftButton);
        else if (how == QLatin1String("esc"))
            QTest::keyClick(lineEdit(form, QStringLiteral("GGR:NAZIV")), Qt::Key_Escape);
        else
            form->close();
    };

    std::optional<Response> answer;
    UpdateForm* form = c.open(RequestMode::Insert, &answer);
    // A QPointer becomes null when the form is destroyed, while the plain pointer would be left
    // dangling. The later check tests the guard before it asks whether the form is visible.
    QPointer<UpdateForm> guard(form);
    cancel(form);
    QVERIFY(f.messages.empty());
    QCOMPARE(answer, std::optional<Response>(Response::Cancelled));

    answer.reset();
    form = c.open(RequestMode::Insert, &answer);
    guard = form;
    typeText(lineEdit(form, QStringLiteral("GGR:NAZIV")), QStringLiteral("Požar"));
    // Answers are queued before the action, since the message is asked and answered inside the
    // cancel call. No must leave the form open, with its text intact and the caller still without
    // an answer.
    f.messages.answerNext(Answer::No);
    cancel(form);
    QCOMPARE(f.messages.numbers(), QList<int>{10});
    QCOMPARE(f.messages.last().title, QStringLiteral("Promjene će biti izgubljene!"));
    QVERIFY(!answer);
    QVERIFY(guard && guard->isVisible());
    QCOMPARE(form->text(QStringLiteral("GGR:NAZIV")), QStringLiteral("Požar"));

    f.messages.answerNext(Answer::Yes);
    cancel(form);
    QCOMPARE(answer, std::optional<Response>(Response::Cancelled));
    QCOMPARE(f.count(TableId::GGRizik), 0);
    // The caller's window must be usable again once the form has ended. A form that closed without
    // enabling it would leave the user locked out of the browse.
    QVERIFY(frameWindowOf(c.browse)->isEnabled());
}

void TestForm::failingValidationKeepsTheForm()
{
    WindowFixture f;
    Caller c(f);
    std::optional<Response> answer;
    UpdateForm* form = c.open(RequestMode::Insert, &answer);
    typeText(lineEdit(form, QStringLiteral("GGR:NAZIV")), QStringLiteral("Poplava"));
    // 11 is the first value above the allowed 0 .. 10. The refusal must leave every entry as
    // typed, so that the user corrects one field and does not start again.
    replaceText(lineEdit(form, QStringLiteral("GGR:OPASNOST")), QStringLiteral("11"));
    form->pressOk();
    QCOMPARE(f.messages.numbers(), QList<int>{18});
    QCOMPARE(f.messages.last().text, QStringLiteral("Vrijednost Razina opasnosti mora biti u intervalu 0 .. 10."));
    QVERIFY(!answer);
    QVERIFY(form->isVisible());
    QCOMPARE(form->text(QStringLiteral("GGR:NAZIV")), QStringLiteral("Poplava"));
    QCOMPARE(form->text(QStringLiteral("GGR:OPASNOST")), QStringLiteral("11"));
    QCOMPARE(f.count(TableId::GGRizik), 0);
    // Put right, it stores.
    replaceText(lineEdit(form, QStringLiteral("GGR:OPASNOST")), QStringLiteral("9"));
    form->pressOk();
    QCOMPARE(answer, std::optional<Response>(Response::Completed));
    // The number is 1 because init() set the counter to 0. This check comes first because the
    // lines below dereference the result.
    QVERIFY(f.risk(1));
    QCOMPARE(f.risk(1)->get(GGR::OPASNOST), quint8(9));
    QCOMPARE(f.risk(1)->get(GGR::NAZIV), QStringLiteral("Poplava"));
}

void TestForm::duplicateKeepsTheForm()
{
    WindowFixture f;
    QVERIFY(f.addRisk(3, QStringLiteral("prvi")));
    Caller c(f);
    std::optional<Response> answer;
    UpdateForm* form = c.open(RequestMode::Insert, &answer);
    // Overwrites the offered number 1 with 3, which is taken. Tab skips the number, but it can
    // still be edited, so a duplicate key can be entered by hand and has to be caught on storing.
    replaceText(lineEdit(form, QStringLiteral("GGR:BROJRIZ")), QStringLiteral("3"));
    typeText(lineEdit(form, QStringLiteral("GGR:NAZIV")), QStringLiteral("drugi"));
    form->pressOk();
    QCOMPARE(f.messages.numbers(), QList<int>{15});
    QCOMPARE(f.messages.last().text,
             QStringLiteral("Već postoji zapis koji ima ovu vrijendost na polju (ključu) : po int. broju rizika"));
    QVERIFY(!answer);
    QVERIFY(form->isVisible());
    QCOMPARE(form->text(QStringLiteral("GGR:NAZIV")), QStringLiteral("drugi"));
    // The same form is used again after the refusal: a free number is enough for OK to store,
    // which brings the count to 2, the seeded risk and this one.
    replaceText(lineEdit(form, QStringLiteral("GGR:BROJRIZ")), QStringLiteral("4"));
    form->pressOk();
    QCOMPARE(answer, std::optional<Response>(Response::Completed));
    QCOMPARE(f.count(TableId::GGRizik), 2);
}

void TestForm::changeStoresAndAnswersCompleted()
{
    WindowFixture f;
    QVERIFY(f.addRisk(8, QStringLiteral("staro ime"), 0, QStringLiteral("opis")));
    Caller c(f);
    std::optional<Response> answer;
    UpdateForm* form = c.change(8, RequestMode::Change, &answer);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Promjena rizika"));
    QCOMPARE(form->text(QStringLiteral("GGR:NAZIV")), QStringLiteral("staro ime"));
    QCOMPARE(form->text(QStringLiteral("GGR:OPIS")), QStringLiteral("opis"));
    replaceText(lineEdit(form, QStringLiteral("GGR:NAZIV")), QStringLiteral("novo ime"));
    // One click leaves 2 in the stored field. The flag is not a plain 0 or 1, so a check against 0
    // would be wrong here.
    child<QCheckBox>(form, QStringLiteral("GGR:EVIDENTIRATI"))->click();
    form->pressOk();
    QVERIFY(f.messages.empty());
    QCOMPARE(answer, std::optional<Response>(Response::Completed));
    const auto stored = f.risk(8);
    QCOMPARE(stored->get(GGR::NAZIV), QStringLiteral("novo ime"));
    QCOMPARE(stored->get(GGR::EVIDENTIRATI), quint8(2));
    QCOMPARE(stored->get(GGR::OPIS), QStringLiteral("opis")); // untouched fields as they were
}

void TestForm::changedByAnotherUserKeepsTheForm()
{
    WindowFixture f;
    QVERIFY(f.addRisk(8, QStringLiteral("ime")));
    Caller c(f);
    std::optional<Response> answer;
    // The form has to be open before the other change is made. It then holds the record as it was,
    // and its store meets a newer one.
    UpdateForm* form = c.change(8, RequestMode::Change, &answer);
    QVERIFY(form);
    // Someone else changes the record meanwhile.
    TableManager& t = f.seed.table(TableId::GGRizik);
    // The other user's change goes through the seeding context's own table, not the browse's.
    // Using the browse's table would alter the record the form works from, and there would be no
    // conflict to find.
    t.record().clear();
    t.record().set(GGR::BROJRIZ, 8);
    QVERIFY(ok(t.fetch(GGR::KBROJRIZ)));
    t.record().set(GGR::NAZIV, QStringLiteral("tuđa promjena"));
    QVERIFY(ok(t.change()));
    replaceText(lineEdit(form, QStringLiteral("GGR:NAZIV")), QStringLiteral("moja promjena"));
    form->pressOk();
    QCOMPARE(f.messages.numbers(), QList<int>{8});
    QVERIFY(!answer);
    QVERIFY(form->isVisible());
    QCOMPARE(form->text(QStringLiteral("GGR:NAZIV")), QStringLiteral("moja promjena"));
    // Both sides survive the conflict: the store keeps the other user's name and the form keeps
    // the one typed, so nothing is overwritten without the user knowing.
    QCOMPARE(f.risk(8)->get(GGR::NAZIV), QStringLiteral("tuđa promjena"));
}

void TestForm::deleteAsksAndRetries()
{
    WindowFixture f;
    QVERIFY(f.addCollection(1, QStringLiteral("Plaće")));
    QVERIFY(f.addCollection(2, QStringLiteral("Kamere")));
    QVERIFY(f.addRisk(1, QStringLiteral("vezan"), 1));
    BrowseWindow* b = BrowseWindow::open(collectionBrowse(), f.env());
    QVERIFY(b);
    std::optional<Response> answer;
    // A delete opens no form, so open() returns null, and the questions and the callback have run
    // by then: the tests read `answer` straight after the call. The highlighted row has to be
    // loaded first, because the delete works on the session's loaded record. The answer is reset
    // so that a response from an earlier round cannot satisfy a check.
    auto removeHighlighted = [&] {
        answer.reset();
        QVERIFY(b->loadHighlighted());
        QVERIFY(!UpdateForm::open(collectionBrowse().form(), RequestMode::Delete, b->environment(), b->session(), b,
                                  [&](Response r) { answer = r; }));
    };

    // No: nothing happens.
    f.messages.answerNext(Answer::No);
    removeHighlighted();
    QCOMPARE(f.messages.numbers(), QList<int>{11});
    QCOMPARE(answer, std::optional<Response>(Response::Cancelled));
    QCOMPARE(f.count(TableId::GGZbirka), 2);

    // A delete the relation rule refuses is refused again on every try: no retry is offered.
    f.messages.clear();
    // The highlight is still on the first collection, the one risk 1 refers to. Message 11 asks
    // for the confirmation and 33 reports the refusal. No second question follows, so one queued
    // answer is enough.
    f.messages.answerNext(Answer::Yes);
    removeHighlighted();
    QCOMPARE(f.messages.numbers(), (QList<int>{11, 33}));
    QCOMPARE(answer, std::optional<Response>(Response::Cancelled));
    QCOMPARE(f.count(TableId::GGZbirka), 2);

    // A store locked by another user may be free next time: the retry is offered, yes tries
    // again, no gives up.
    b->list()->highlightRow(1);
    // Row 1 is the collection that no risk uses, so only the lock can stop this delete. The short
    // wait keeps the two failing tries from holding up the test.
    b->context().setLockWait(20);
    {
        // The transaction holds the store for the length of this block. Its end releases the lock,
        // and the delete after the block depends on that.
        Transaction held(f.seed);
        QVERIFY(held.begun());
        f.messages.clear();
        // Three answers serve five messages: Yes to the confirmation 11, Yes to the first retry
        // question 36, No to the second. Message 24 reports the failed try and uses up none of
        // them. The sequence is therefore 11, 24, 36, 24, 36, and the first retry question is at
        // index 2.
        f.messages.answerNext(Answer::Yes);
        f.messages.answerNext(Answer::Yes);
        f.messages.answerNext(Answer::No);
        removeHighlighted();
        QCOMPARE(f.messages.numbers(), (QList<int>{11, 24, 36, 24, 36}));
        QCOMPARE(f.messages.shown().at(2).text,
                 QStringLiteral("Nastala je greška kod brisanja podataka. Želite li pokušati ponovo ?"));
        QCOMPARE(answer, std::optional<Response>(Response::Cancelled));
    }
    QCOMPARE(f.count(TableId::GGZbirka), 2);

    // Yes on a free record deletes it.
    f.messages.clear();
    b->list()->highlightRow(1);
    f.messages.answerNext(Answer::Yes);
    removeHighlighted();
    QCOMPARE(f.messages.numbers(), QList<int>{11});
    QCOMPARE(answer, std::optional<Response>(Response::Completed));
    // One collection is left, the one still in use by the risk.
    QCOMPARE(f.count(TableId::GGZbirka), 1);
    // No window was shown for the delete.
    QVERIFY(!openForm());
}

void TestForm::lookupOpensOnlyForAMissingNumber()
{
    WindowFixture f;
    QVERIFY(f.addCollection(6, QStringLiteral("Plaće")));
    QVERIFY(f.addCollection(9, QStringLiteral("Kamere")));
    Caller c(f);
    UpdateForm* form = c.open(RequestMode::Insert);
    QLineEdit* collection = lineEdit(form, QStringLiteral("GGR:BROJZB"));
    QLineEdit* name = lineEdit(form, QStringLiteral("GGZB:NAZIV"));
    QVERIFY(collection && name);

    // An existing number: nothing opens; the name follows the number when the field is left.
    replaceText(collection, QStringLiteral("6"));
    focusOutOf(collection);
    QCOMPARE(name->text(), QStringLiteral("Plaće"));
    focusInto(collection);
    // The lookup may open only after control returns to the event loop. Without handling the
    // pending events first, the check that nothing opened could pass merely because it came too
    // early.
    QCoreApplication::processEvents();
    QVERIFY(!openSelectBrowse(QStringLiteral("BrowseGGZbirka")));
    QVERIFY(form->isEnabled());

    // A missing number (0 included): the collections browse opens in select mode.
    replaceText(collection, QStringLiteral("0"));
    focusOutOf(collection);
    QCOMPARE(name->text(), QString());
    focusInto(collection);
    // Waits for the lookup to appear, since entering the field does not promise that it is open on
    // return.
    QTRY_VERIFY(openSelectBrowse(QStringLiteral("BrowseGGZbirka")));
    BrowseWindow* s = openSelectBrowse(QStringLiteral("BrowseGGZbirka"));
    // While the lookup is open the form's window is disabled, so the user has to choose or close
    // before going on. It must be enabled again after the choice.
    QVERIFY(!frameWindowOf(form)->isEnabled());
    // Row 1 is collection 9. Selecting it must fill in both the number and the related name,
    // without the field being left again.
    s->list()->highlightRow(1);
    s->pressSelect();
    QCOMPARE(form->text(QStringLiteral("GGR:BROJZB")), QStringLiteral("9"));
    QCOMPARE(name->text(), QStringLiteral("Kamere"));
    QVERIFY(frameWindowOf(form)->isEnabled());
    QVERIFY(form->isChanged());
    // The focus coming back from the lookup does not open it again.
    focusInto(collection, Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    QVERIFY(!openSelectBrowse(QStringLiteral("BrowseGGZbirka")));

    // Closing the lookup keeps the typed value.
    replaceText(collection, QStringLiteral("77"));
    // No collection has number 77, so entering the field opens the lookup again. Closing it must
    // neither clear the number nor bring back the name of the earlier choice.
    focusOutOf(collection);
    focusInto(collection);
    QTRY_VERIFY(openSelectBrowse(QStringLiteral("BrowseGGZbirka")));
    openSelectBrowse(QStringLiteral("BrowseGGZbirka"))->pressClose();
    QCOMPARE(form->text(QStringLiteral("GGR:BROJZB")), QStringLiteral("77"));
    QCOMPARE(name->text(), QString());

    // View mode: no lookup.
    form->pressCancel();
    // Collection 0 is a missing number, which opened the lookup in insert mode above. Here only
    // the view mode can be what keeps it shut.
    QVERIFY(f.addRisk(1, QStringLiteral("r"), 0));
    form = c.change(1, RequestMode::View);
    focusInto(lineEdit(form, QStringLiteral("GGR:BROJZB")));
    QCoreApplication::processEvents();
    QVERIFY(!openSelectBrowse(QStringLiteral("BrowseGGZbirka")));
}

void TestForm::lookupButtonOpensDirectly()
{
    WindowFixture f;
    QVERIFY(f.addCollection(6, QStringLiteral("Plaće")));
    Caller c(f);
    FormDecl d = riskForm();
    // A lookup button that copies the chosen collection's name into the risk's name.
    d.tabs[0].items[1].lookupButton(QStringLiteral("BrowseGGZbirka"), [](UpdateForm& form, const Record& chosen) {
        form.setValue(QStringLiteral("GGR:NAZIV"), chosen.get(GGZB::NAZIV));
    });
    UpdateForm* form = UpdateForm::open(d, RequestMode::Insert, c.browse->environment(), c.browse->session(), c.browse, {});
    auto* button = child<QAbstractButton>(form, QStringLiteral("GGR:NAZIV.lookup"));
    QVERIFY(button);
    QVERIFY(!button->accessibleName().isEmpty());
    button->click();
    // Unlike the lookup on entering a field, the button opens the browse within the click, so it
    // is looked for at once and without waiting.
    BrowseWindow* s = openSelectBrowse(QStringLiteral("BrowseGGZbirka"));
    QVERIFY(s);
    s->pressSelect();
    QCOMPARE(form->text(QStringLiteral("GGR:NAZIV")), QStringLiteral("Plaće"));
    QVERIFY(form->isChanged());
    // Cancelled: unchanged.
    button->click();
    openSelectBrowse(QStringLiteral("BrowseGGZbirka"))->pressClose();
    QCOMPARE(form->text(QStringLiteral("GGR:NAZIV")), QStringLiteral("Plaće"));
    form->pressCancel();
    // In view mode the button is disabled.
    QVERIFY(f.addRisk(1, QStringLiteral("r")));
    // The record is loaded by hand because Caller::change() opens the plain risk form, which has
    // no button on the name.
    c.browse->table().record().clear();
    c.browse->table().record().set(GGR::BROJRIZ, 1);
    QVERIFY(ok(c.browse->table().fetch(GGR::KBROJRIZ)));
    form = UpdateForm::open(d, RequestMode::View, c.browse->environment(), c.browse->session(), c.browse, {});
    QVERIFY(!child<QAbstractButton>(form, QStringLiteral("GGR:NAZIV.lookup"))->isEnabled());
}

void TestForm::fieldHistoryRecallsTheLastStoredRecord()
{
    WindowFixture f;
    Caller c(f);
    UpdateForm* form = c.open(RequestMode::Insert);
    // Nothing stored yet: Ctrl+H does nothing.
    QTest::keyClick(lineEdit(form, QStringLiteral("GGR:NAZIV")), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(form->text(QStringLiteral("GGR:NAZIV")), QString());
    typeText(lineEdit(form, QStringLiteral("GGR:NAZIV")), QStringLiteral("Virus"));
    typeText(child<QPlainTextEdit>(form, QStringLiteral("GGR:OPIS")), QStringLiteral("briše podatke"));
    replaceText(lineEdit(form, QStringLiteral("GGR:VJEROJATNOST")), QStringLiteral("40"));
    // Storing is what fills the history. The values typed here become the ones that Ctrl+H recalls
    // in the next form.
    form->pressOk();
    QCOMPARE(f.count(TableId::GGRizik), 1);

    // The first risk took number 1, so the counter is moved on for the next form to offer 2 and
    // not collide with it.
    ZadnjiBrojRIZ.store(1);
    form = c.open(RequestMode::Insert);
    QCOMPARE(form->text(QStringLiteral("GGR:BROJRIZ")), QStringLiteral("2"));
    QTest::keyClick(lineEdit(form, QStringLiteral("GGR:NAZIV")), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(form->text(QStringLiteral("GGR:NAZIV")), QStringLiteral("Virus"));
    QVERIFY(form->isChanged());
    QTest::keyClick(child<QPlainTextEdit>(form, QStringLiteral("GGR:OPIS")), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(form->text(QStringLiteral("GGR:OPIS")), QStringLiteral("briše podatke"));
    // A field outside the history list is left alone.
    QTest::keyClick(lineEdit(form, QStringLiteral("GGR:VJEROJATNOST")), Qt::Key_H, Qt::ControlModifier);
    // The first risk was stored with 40, so a recall would show here. The entry keeps its initial
    // 0 because the field is not in the history list.
    QCOMPARE(form->text(QStringLiteral("GGR:VJEROJATNOST")), QStringLiteral("0"));
    // The recalled values are stored.
    form->pressOk();
    QCOMPARE(f.risk(2)->get(GGR::NAZIV), QStringLiteral("Virus"));
    QCOMPARE(f.risk(2)->get(GGR::OPIS), QStringLiteral("briše podatke"));

    // Another register window has a history of its own.
    BrowseWindow* second = BrowseWindow::open(riskBrowse(), f.env());
    form = UpdateForm::open(riskForm(), RequestMode::Insert, second->environment(), second->session(), second, {});
    // Two risks named Virus are stored by now and the entry still stays empty. The recall
    // therefore comes from what this window has stored itself, not from the table.
    QTest::keyClick(lineEdit(form, QStringLiteral("GGR:NAZIV")), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(form->text(QStringLiteral("GGR:NAZIV")), QString());
}

void TestForm::fieldValidatedWhenLeft()
{
    WindowFixture f;
    Caller c(f);
    QStringList completed;
    FormDecl d = riskForm();
    // Records each field reported as completed. It has to be set before open(), which is given the
    // declaration.
    d.fieldCompleted = [&](UpdateForm&, const QString& field) { completed.append(field); };
    UpdateForm* form = UpdateForm::open(d, RequestMode::Insert, c.browse->environment(), c.browse->session(), c.browse, {});
    QLineEdit* danger = lineEdit(form, QStringLiteral("GGR:OPASNOST"));
    focusInto(danger);
    // Leaving without a change neither validates nor completes.
    focusOutOf(danger);
    QVERIFY(f.messages.empty());
    QVERIFY(completed.isEmpty());
    focusInto(danger);
    replaceText(danger, QStringLiteral("11"));
    focusOutOf(danger);
    QCOMPARE(f.messages.numbers(), QList<int>{18});
    // A refused value does not complete the field, so code hooked to fieldCompleted is not run for
    // the 11.
    QVERIFY(completed.isEmpty());
    QCOMPARE(danger->text(), QStringLiteral("11"));
    // Leaving again asks again.
    focusOutOf(danger);
    // The text has not changed since the last refusal, yet it is checked again. A refused value
    // must not come to count as the field's accepted one, or leaving a second time would let it
    // through.
    QCOMPARE(f.messages.numbers(), (QList<int>{18, 18}));
    // A message box taking the focus is not leaving the field.
    focusOutOf(danger, Qt::ActiveWindowFocusReason);
    QCOMPARE(f.messages.count(), 2);
    replaceText(danger, QStringLiteral("7"));
    focusOutOf(danger);
    // Still two messages: 7 is in range, so leaving is silent and the field is reported once.
    QCOMPARE(f.messages.count(), 2);
    QCOMPARE(completed, QStringList{QStringLiteral("GGR:OPASNOST")});
    // Enter completes the field too.
    replaceText(danger, QStringLiteral("8"));
    // Return completes the field without any focus event, so the second entry in `completed` can
    // come only from the key.
    QTest::keyClick(danger, Qt::Key_Return);
    QCOMPARE(completed.size(), 2);
    QCOMPARE(form->value(QStringLiteral("GGR:OPASNOST")).toLongLong(), 8);
}

void TestForm::badDateIsRefused()
{
    WindowFixture f;
    Caller c(f);
    std::optional<Response> answer;
    UpdateForm* form = c.open(RequestMode::Insert, &answer);
    typeText(lineEdit(form, QStringLiteral("GGR:NAZIV")), QStringLiteral("Datumi"));
    QLineEdit* date = lineEdit(form, QStringLiteral("GGR:DATUM"));
    // This has the form of a date but names a day that does not exist. The entry must keep the
    // text as typed for correcting, and not clear it or turn it into a nearby date.
    typeText(date, QStringLiteral("31.02.2024"));
    form->pressOk();
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().title, QStringLiteral("Kontrola rada"));
    QVERIFY(!answer);
    QCOMPARE(date->text(), QStringLiteral("31.02.2024"));
    // 2024 is a leap year, so 29 February is valid and the same form now stores. It is typed
    // without the closing full stop, which formatting the stored value adds.
    replaceText(date, QStringLiteral("29.02.2024"));
    form->pressOk();
    QCOMPARE(answer, std::optional<Response>(Response::Completed));
    QVERIFY(f.risk(1));
    QCOMPARE(dates::formatDate(f.risk(1)->get(GGR::DATUM)), QStringLiteral("29.02.2024."));
}

void TestForm::dateEntryTakesBothForms_data()
{
    QTest::addColumn<QString>("typed");
    // All the rows mean 2 September 2019, day before month, and must end in the same stored value.
    // A reading with the month first would give 9 February.
    QTest::newRow("with the closing full stop") << QStringLiteral("02.09.2019.");
    QTest::newRow("without it") << QStringLiteral("02.09.2019");
    QTest::newRow("short day and month") << QStringLiteral("2.9.2019.");
}

// A date typed either way is stored, and the form shows it back whole, full stop included.
void TestForm::dateEntryTakesBothForms()
{
    QFETCH(QString, typed);
    WindowFixture f;
    Caller c(f);
    std::optional<Response> answer;
    UpdateForm* form = c.open(RequestMode::Insert, &answer);
    typeText(lineEdit(form, QStringLiteral("GGR:NAZIV")), QStringLiteral("Datumi"));
    replaceText(lineEdit(form, QStringLiteral("GGR:DATUM")), typed);
    form->pressOk();
    QVERIFY(f.messages.empty());
    QCOMPARE(answer, std::optional<Response>(Response::Completed));
    QCOMPARE(f.risk(1)->get(GGR::DATUM), dates::fromDate(QDate(2019, 9, 2)));

    // Opens the stored risk, number 1 from the reset counter, in a new form. The text compared is
    // thus formatted from the stored date and is not what was typed: even 2.9.2019. comes back as
    // 02.09.2019.
    UpdateForm* again = c.change(1);
    QVERIFY(again);
    QCOMPARE(lineEdit(again, QStringLiteral("GGR:DATUM"))->text(), QStringLiteral("02.09.2019."));
}

// The .moc file included below is needed because the Q_OBJECT class is defined in a source file.
// Without it the class's meta-object code would be missing at link time.
KALVION_WINDOW_TEST_MAIN(TestForm)
#include "test_form.moc"

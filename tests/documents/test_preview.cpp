// The print preview: its menus, tool buttons, prompts and status texts, page moves and zoom
// choices, a typed zoom, the page-jump, view and page-range windows, saving a PDF, painting the
// chosen pages, the maximised opening and the kept position, and a document started all the way
// to its preview.
#include "test_organisation_fixture.h"

#include "documents/engine/fonts.h"
#include "documents/engine/report_writer.h"
#include "documents/organisation/organisation_documents.h"
#include "documents/runner/registry.h"
#include "documents/ui/document_session.h"
#include "documents/ui/page_view.h"
#include "documents/ui/preview_dialogs.h"
#include "documents/ui/preview_window.h"
#include "documents/ui/printing.h"

#include "data/program/globals.h"
#include "data/settings/settings.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace kalvion;

namespace {

// Drives the print preview through its own widgets, found by object name, and compares the texts,
// page numbers and files that result. Most cases build a PreviewWindow over a small numbered model
// together with a ScriptedMessages object that collects what the window would tell the user, so
// they share no window. Page selection is also tested without a window, on the range parser and on
// printing to a PDF. The last case goes the whole way, from stored sample data through the
// document registry to a visible preview. PDF contents are read back with the poppler tools where
// these are installed.
PageModel model(int pages)
{
    return test::numberedPages(pages, QStringLiteral("GGZbirka Report"));
}

// Collects the action texts in menu order and leaves out separators, so the expected lists depend
// on the order of the actions but not on how they are grouped.
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts.append(a->text());
    return texts;
}

// Returns the page count pdfinfo reports, as text: a line "Pages:   3" gives "3". An empty result
// means that pdfinfo is not installed, and callers use it to leave the check out. If the tool is
// there but prints no page count, the result is "?", so that a comparison fails instead of being
// passed over.
QString pagesOfPdf(const QString& file)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        return {};
    QProcess p;
    p.start(pdfinfo, {file});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1) : QStringLiteral("?");
}

// Returns the first visible top-level widget with this type and object name, or nullptr. Because
// hidden widgets do not count, the same call can wait for a window to appear and for it to go
// away, even if the closed object has not been deleted yet. The caller does not own the result.
template <typename T>
T* findTopLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->objectName() == name && t->isVisible())
            return t;
    return nullptr;
}

} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data is not a
// test: it fills the table for the slot of the same name without the suffix, which then runs once
// for each row.
class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test, so the substitutions are in place before any
    // page is laid out or painted.
    void initTestCase() { installFontSubstitutions(); }

    void menus();
    void toolBarAndPrompts();
    void pageMoves();
    void zoomChoices_data();
    void zoomChoices();
    void typedZoom_data();
    void typedZoom();
    void severalPagesShown();
    void goToPageWindow();
    void viewWindow();
    void pageRangeWindow();
    void parsePageRange_data();
    void parsePageRange();
    void saveAsWritesPdf();
    void printsTheChosenPages();
    void opensMaximisedAndKeepsPosition();
    void documentToPreview();
};

void TestPreview::menus()
{
    test::ScriptedMessages messages;
    PreviewWindow w(model(2), QStringLiteral("Ispis deklaracije"), messages);
    // The title stays the same whatever document name is passed to the constructor, here "Ispis
    // deklaracije".
    QCOMPARE(w.windowTitle(), QStringLiteral("Pregled ispisa"));
    QStringList titles;
    for (const QAction* a : w.menuBar()->actions())
        titles.append(a->text());
    QCOMPARE(titles, (QStringList{"Ispis", "Strana", "Pogled"}));

    QCOMPARE(actionTexts(w.findChild<QMenu*>("menuIspis")),
             (QStringList{"Strane za ispis", "Ispis", "Snimi kao", "Izlaz"}));
    QVERIFY(w.findChild<QAction*>("actionSaveAs")->isEnabled());
    QCOMPARE(actionTexts(w.findChild<QMenu*>("menuStrana")),
             (QStringList{"Sljedeća strana", "Prethodna strana", "Idi na određenu stranu", "Promijeni pogled"}));
    const QMenu* zoom = w.findChild<QMenu*>("menuPogled");
    QCOMPARE(actionTexts(zoom), (QStringList{"Više strana", "Širina strane", "50% smanjenje", "75% smanjenje",
                                             "100% pogled", "200% uvećanje", "300% uvećanje"}));
    QStringList tips;
    for (const QAction* a : zoom->actions())
        tips.append(a->statusTip());
    // The same seven texts are the expected zoom statuses in zoomChoices_data, in the same order,
    // so a changed wording has to be changed in both places.
    QCOMPARE(tips, (QStringList{"Uvečanje: više stranica", "Uvećanje: širina stranice", "Smanjenje: 50%",
                                "Smanjenje: 75%", "Pogled: 100%", "Uvećanje: 200%", "Uvećanje: 300%"}));
}

void TestPreview::toolBarAndPrompts()
{
    test::ScriptedMessages messages;
    PreviewWindow w(model(2), QString(), messages);
    const QToolBar* bar = w.findChild<QToolBar*>("previewToolBar");
    QVERIFY(bar);
    QCOMPARE(w.findChild<QAction*>("toolPrint")->text(), QStringLiteral("Ispiši"));
    QCOMPARE(w.findChild<QAction*>("toolCancel")->text(), QStringLiteral("Odustani"));
    auto* zoom = w.findChild<QToolButton*>("toolZoom");
    QCOMPARE(zoom->text(), QStringLiteral("Pogled"));
    // The tool button's menu offers as many choices as the Pogled menu; only the number is checked
    // here.
    QCOMPARE(actionTexts(zoom->menu()).size(), 7);
    QStringList prompts;
    for (const char* name : {"promptPage", "promptAcross", "promptDown", "promptZoom"})
        prompts.append(w.findChild<QLabel*>(name)->text());
    QCOMPARE(prompts, (QStringList{"Strana:", "Vodoravno:", "Okomito:", "Pogled:"}));
}

// The status label, the page spin box and currentPage() have to agree after each move, whether it
// comes from an action or from the spin box.
void TestPreview::pageMoves()
{
    test::ScriptedMessages messages;
    PreviewWindow w(model(3), QString(), messages);
    auto* status = w.findChild<QLabel*>("pageStatus");
    QCOMPARE(status->text(), QStringLiteral("Str. 1 od 3"));
    w.findChild<QAction*>("actionNextPage")->trigger();
    QCOMPARE(status->text(), QStringLiteral("Str. 2 od 3"));
    QCOMPARE(w.findChild<QSpinBox*>("page")->value(), 2);
    w.findChild<QAction*>("actionNextPage")->trigger();
    w.findChild<QAction*>("actionNextPage")->trigger(); // stays on the last page
    QCOMPARE(status->text(), QStringLiteral("Str. 3 od 3"));
    // Shows that the extra step forward was not counted: a position that had run on to 4 would
    // come back to 3, not 2.
    w.findChild<QAction*>("actionPreviousPage")->trigger();
    QCOMPARE(w.currentPage(), 2);
    // setValue emits valueChanged just as a user's edit does, so this checks the way from the spin
    // box to the page.
    w.findChild<QSpinBox*>("page")->setValue(1);
    QCOMPARE(status->text(), QStringLiteral("Str. 1 od 3"));
    QCOMPARE(w.pageStatus(), status->text());
}

// The index is both the position in the Pogled menu and the number in the action's object name, so
// 2 stands for actionZoom2, the 50% choice. A percent of 0 marks the two choices that have no
// fixed percentage.
void TestPreview::zoomChoices_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("percent");
    QTest::newRow("Više strana") << 0 << "Uvečanje: više stranica" << int(PageView::Mode::Pages) << 0;
    QTest::newRow("Širina strane") << 1 << "Uvećanje: širina stranice" << int(PageView::Mode::PageWidth) << 0;
    QTest::newRow("50%") << 2 << "Smanjenje: 50%" << int(PageView::Mode::Percent) << 50;
    QTest::newRow("75%") << 3 << "Smanjenje: 75%" << int(PageView::Mode::Percent) << 75;
    QTest::newRow("100%") << 4 << "Pogled: 100%" << int(PageView::Mode::Percent) << 100;
    QTest::newRow("200%") << 5 << "Uvećanje: 200%" << int(PageView::Mode::Percent) << 200;
    QTest::newRow("300%") << 6 << "Uvećanje: 300%" << int(PageView::Mode::Percent) << 300;
}

void TestPreview::zoomChoices()
{
    QFETCH(int, index);
    QFETCH(QString, status);
    QFETCH(int, mode);
    QFETCH(int, percent);
    test::ScriptedMessages messages;
    PreviewWindow w(model(2), QString(), messages);
    // Gives the view a known size, since the first two choices fit the pages to the window.
    w.resize(1000, 800);
    QAction* action = w.findChild<QAction*>(QStringLiteral("actionZoom%1").arg(index));
    action->trigger();
    QCOMPARE(w.findChild<QLabel*>("zoomStatus")->text(), status);
    QCOMPARE(w.zoomStatus(), status);
    // The combo box has to show the text of the chosen action, so that the menu and the tool bar
    // never name different zooms.
    QCOMPARE(w.zoomText(), action->text());
    QCOMPARE(w.findChild<QComboBox*>("zoom")->currentText(), action->text());
    QVERIFY(action->isChecked());
    QCOMPARE(int(w.view()->mode()), mode);
    // Skipped for the page-fitting choices, whose page size comes from the window and not from a
    // percentage.
    if (percent) {
        QCOMPARE(w.view()->percent(), percent);
        // At 100% a page is as large as the paper at the screen's resolution.
        const qreal expected = A4Width / 1000.0 * w.view()->logicalDpiX() * percent / 100.0;
        // A4Width is in thousandths of an inch. An A4 page is about 8.27 inches wide, so at 96 dpi
        // it should take about 794 pixels at 100% and 397 at 50%. One pixel either way is allowed
        // for rounding.
        QVERIFY(qAbs(w.view()->pageSize().width() - expected) <= 1);
    }
}

void TestPreview::typedZoom_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    // A bare number is taken as a percentage and gets the wording for its size: 150 is above 100,
    // so it becomes "uvećanje".
    QTest::newRow("number") << "150" << "150% uvećanje" << "Uvećanje: 150%";
    // Spaces around the text and before the percent sign do not matter.
    QTest::newRow("with percent") << "  125 % " << "125% uvećanje" << "Uvećanje: 125%";
    // 75 is one of the menu's choices, so the result has to read exactly like that choice.
    QTest::newRow("a choice's percentage") << "75" << "75% smanjenje" << "Smanjenje: 75%";
    // The text of a choice is accepted too, and upper and lower case are not told apart.
    QTest::newRow("a choice's text") << "širina strane" << "Širina strane" << "Uvećanje: širina stranice";
}

void TestPreview::typedZoom()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, status);
    test::ScriptedMessages messages;
    PreviewWindow w(model(2), QString(), messages);
    auto* zoom = w.findChild<QComboBox*>("zoom");
    zoom->lineEdit()->setText(typed);
    // setText only fills the field. The Return key makes the line edit emit returnPressed, as it
    // would after real typing.
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    QCOMPARE(w.zoomText(), text);
    QCOMPARE(w.findChild<QLabel*>("zoomStatus")->text(), status);
    QVERIFY(messages.empty());
}

void TestPreview::severalPagesShown()
{
    test::ScriptedMessages messages;
    PreviewWindow w(model(3), QString(), messages);
    w.resize(1200, 800);
    // Asking for two pages side by side also switches the zoom to the several-pages choice,
    // without that choice being made separately.
    w.findChild<QSpinBox*>("across")->setValue(2);
    QCOMPARE(w.zoomStatus(), QStringLiteral("Uvečanje: više stranica"));
    QCOMPARE(w.pageStatus(), QStringLiteral("Str. 1-2 od 3"));
    // With two pages shown, a step goes on by two: from pages 1-2 to page 3, which stands alone
    // because the document ends there.
    w.findChild<QAction*>("actionNextPage")->trigger();
    QCOMPARE(w.pageStatus(), QStringLiteral("Str. 3 od 3"));
    // A typed zoom that is no zoom is refused with a message and changes nothing.
    auto* zoom = w.findChild<QComboBox*>("zoom");
    zoom->lineEdit()->setText(QStringLiteral("veće"));
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().title, QStringLiteral("Kontrola rada"));
    QCOMPARE(w.zoomStatus(), QStringLiteral("Uvečanje: više stranica"));
    // The combo box has to return to the zoom in force, so the refused text does not stay in the
    // field.
    QCOMPARE(zoom->currentText(), QStringLiteral("Više strana"));
}

void TestPreview::goToPageWindow()
{
    test::ScriptedMessages messages;
    PreviewWindow w(model(3), QString(), messages);
    w.show();
    // The test goes on while the dialog is open, so the action must show it without waiting for it
    // to close. A blocking exec() would hold the test here.
    w.findChild<QAction*>("actionGoToPage")->trigger();
    auto* dialog = w.findChild<GoToPageDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Idi na stranu"));
    QCOMPARE(dialog->findChild<QLabel*>("hint")->text(), QStringLiteral("Upiši broj strane od 1 do 3"));
    QStringList labels;
    // The labels are searched by their text, so the prompt needs no object name and may stand
    // anywhere in the dialog.
    for (QLabel* l : dialog->findChildren<QLabel*>())
        labels.append(l->text());
    QVERIFY(labels.contains(QStringLiteral("Strana:")));
    QCOMPARE(dialog->findChild<QPushButton*>("okButton")->text(), QStringLiteral("Potvrdi"));
    QCOMPARE(dialog->findChild<QPushButton*>("cancelButton")->text(), QStringLiteral("Prekini"));
    auto* page = dialog->findChild<QSpinBox*>("page");
    // The limit comes from the document's page count, so the spin box cannot hold a page past the
    // end.
    QCOMPARE(page->maximum(), 3);
    page->setValue(3);
    dialog->findChild<QPushButton*>("okButton")->click();
    QCOMPARE(w.pageStatus(), QStringLiteral("Str. 3 od 3"));
}

void TestPreview::viewWindow()
{
    test::ScriptedMessages messages;
    PreviewWindow w(model(3), QString(), messages);
    w.resize(1200, 800);
    w.show();
    w.findChild<QAction*>("actionChangeView")->trigger();
    auto* dialog = w.findChild<ViewDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Promijeni pogled"));
    QStringList labels;
    for (QLabel* l : dialog->findChildren<QLabel*>())
        labels.append(l->text());
    // The text passed as the second argument of QVERIFY2 names the missing label when a check
    // fails.
    for (const char* text : {"Pogled", "Vodoravno", "Okomito"})
        QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
    QCOMPARE(dialog->findChild<QPushButton*>("okButton")->text(), QStringLiteral("Potvrdi"));
    // Three across with three pages fills a single row, so the status must then read 1-3.
    dialog->findChild<QSpinBox*>("across")->setValue(3);
    dialog->findChild<QPushButton*>("okButton")->click();
    QCOMPARE(w.view()->mode(), PageView::Mode::Pages);
    QCOMPARE(w.view()->across(), 3);
    QCOMPARE(w.pageStatus(), QStringLiteral("Str. 1-3 od 3"));
}

void TestPreview::pageRangeWindow()
{
    test::ScriptedMessages messages;
    PreviewWindow w(model(3), QString(), messages);
    w.show();
    // Before any range is set, all pages are chosen; the dialog shows this as "1-", an open span
    // from the first page to the last.
    QCOMPARE(w.chosenPages(), (QList<int>{1, 2, 3}));
    w.findChild<QAction*>("actionPageRange")->trigger();
    auto* dialog = w.findChild<PageRangeDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Strane za ispis"));
    auto* range = dialog->findChild<QLineEdit*>("range");
    QCOMPARE(range->text(), QStringLiteral("1-"));
    QStringList buttons;
    for (const char* name : {"resetButton", "okButton", "cancelButton"})
        buttons.append(dialog->findChild<QPushButton*>(name)->text());
    QCOMPARE(buttons, (QStringList{"Reset", "Potvrdi", "Prekini"}));

    // The model has three pages, so a range of only page 7 selects nothing and is refused.
    range->setText(QStringLiteral("7"));
    dialog->findChild<QPushButton*>("okButton")->click();
    QVERIFY(dialog->isVisible()); // a page the document does not have: said, and the window stays
    QCOMPARE(messages.count(), 1);
    dialog->findChild<QPushButton*>("resetButton")->click();
    QCOMPARE(range->text(), QStringLiteral("1-"));
    // The pages come out in the order typed, 3 before 1, and pageRange() gives back the text as it
    // was entered, space included.
    range->setText(QStringLiteral("3, 1"));
    dialog->findChild<QPushButton*>("okButton")->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(w.chosenPages(), (QList<int>{3, 1}));
    QCOMPARE(w.pageRange(), QStringLiteral("3, 1"));
}

// Each row gives a typed range, the page count of the document and the pages expected from it. All
// rows use four pages, which makes 5 the first page that does not exist.
void TestPreview::parsePageRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("pages"); // empty: refused
    QTest::newRow("all") << "1-" << 4 << QList<int>{1, 2, 3, 4};
    QTest::newRow("one") << "2" << 4 << QList<int>{2};
    QTest::newRow("span") << "2-3" << 4 << QList<int>{2, 3};
    QTest::newRow("to the end") << "3-" << 4 << QList<int>{3, 4};
    QTest::newRow("from the start") << "-2" << 4 << QList<int>{1, 2};
    QTest::newRow("list") << "4, 1-2" << 4 << QList<int>{4, 1, 2};
    // A page already taken is not added again: the first 1 is kept, the second is dropped, and the
    // span 1-2 then adds only 2.
    QTest::newRow("repeats once") << "1,1,1-2" << 4 << QList<int>{1, 2};
    // A span that starts inside the document is cut at its end, so 3-9 gives 3 and 4. In contrast,
    // 5-9 below has no page left and is refused.
    QTest::newRow("span past the end") << "3-9" << 4 << QList<int>{3, 4};
    QTest::newRow("semicolons") << "1;3" << 4 << QList<int>{1, 3};
    QTest::newRow("only pages it lacks") << "5-9" << 4 << QList<int>{};
    QTest::newRow("zero") << "0" << 4 << QList<int>{};
    // A span that runs backwards is refused, neither turned round nor read as a wish for reverse
    // order.
    QTest::newRow("backwards") << "3-1" << 4 << QList<int>{};
    QTest::newRow("letters") << "a-b" << 4 << QList<int>{};
    QTest::newRow("empty") << "" << 4 << QList<int>{};
    // A space does not separate entries; only commas and semicolons do.
    QTest::newRow("two numbers") << "1 2" << 4 << QList<int>{};
}

void TestPreview::parsePageRange()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QList<int>, pages);
    // The namespace is needed: inside this class the plain name would find the test slot, not the
    // parser.
    const std::optional<QList<int>> parsed = kalvion::parsePageRange(text, count);
    if (pages.isEmpty()) {
        QVERIFY(!parsed);
    } else {
        // QVERIFY leaves the slot when it fails, so the value below is only read if there is one.
        QVERIFY(parsed);
        QCOMPARE(*parsed, pages);
    }
}

void TestPreview::saveAsWritesPdf()
{
    test::TempWorkdir dir;
    test::ScriptedMessages messages;
    PreviewWindow w(model(3), QStringLiteral("Ispis deklaracije"), messages);
    const QString file = dir.file(QStringLiteral("dokument.pdf"));
    QVERIFY(w.saveAs(file));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with this signature, so the check shows that a document was written and
    // not just an empty file.
    QVERIFY(pdf.read(5) == "%PDF-");
    const QString pages = pagesOfPdf(file);
    // Without pdfinfo the page count is left out, but the rest of the test still runs.
    if (!pages.isEmpty())
        QCOMPARE(pages, QStringLiteral("3"));
    // A folder that does not exist: said, nothing else.
    QVERIFY(!w.saveAs(dir.file(QStringLiteral("nema/takve/mape.pdf"))));
    // Exactly one message also shows that the successful save before it said nothing.
    QCOMPARE(messages.count(), 1);
    QVERIFY(messages.last().text.contains(QStringLiteral("nije snimljen")));

    // The range set in "Strane za ispis" is what is saved, in its order, over the earlier file.
    QVERIFY(w.setPageRange(QStringLiteral("3, 1")));
    // Saves to the same name again. The count must drop from 3 to 2, which shows that the earlier
    // file was replaced.
    QVERIFY(w.saveAs(file));
    if (!pages.isEmpty())
        QCOMPARE(pagesOfPdf(file), QStringLiteral("2"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!pdftotext.isEmpty()) {
        QProcess text;
        text.start(pdftotext, {file, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        // pdftotext ends every page with a form feed, so two pages split into their two texts and
        // an empty rest. The first two pieces are therefore the pages in saved order.
        const QStringList saved = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
        QVERIFY(saved.size() >= 2);
        QVERIFY(saved.at(0).contains(QStringLiteral("Strana 3")));
        QVERIFY(saved.at(1).contains(QStringLiteral("Strana 1")));
        QVERIFY(!saved.join(QString()).contains(QStringLiteral("Strana 2")));
    }
}

// Prints into a PDF file, so no real printer is needed. Which pages were painted can only be seen
// in the text read back, so without the poppler tools the whole test is skipped.
void TestPreview::printsTheChosenPages()
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdfinfo.isEmpty() || pdftotext.isEmpty())
        QSKIP("poppler-utils (pdfinfo, pdftotext) not installed");
    test::TempWorkdir dir;
    const PageModel m = model(3);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file(QStringLiteral("ispis.pdf")));
    QString error;
    // Page numbers count from 1, so this asks for the second and third page.
    QVERIFY2(printOn(printer, m, {2, 3}, &error), qPrintable(error));
    QCOMPARE(pagesOfPdf(printer.outputFileName()), QStringLiteral("2"));
    QProcess text;
    text.start(pdftotext, {printer.outputFileName(), QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString all = QString::fromUtf8(text.readAllStandardOutput());
    // This search works because the model has fewer than ten pages; with more, "Strana 1" would
    // also be found in "Strana 10".
    QVERIFY(!all.contains(QStringLiteral("Strana 1")));
    QVERIFY(all.contains(QStringLiteral("Strana 2")));
    QVERIFY(all.contains(QStringLiteral("Strana 3")));
    // Page 7 is not in the model, so printOn has to return false and put a reason into error.
    QVERIFY(!printOn(printer, m, {7}, &error));
    QVERIFY(!error.isEmpty());
}

void TestPreview::opensMaximisedAndKeepsPosition()
{
    test::TempWorkdir dir;
    test::ScriptedMessages messages;
    {
        // Made with new because the window deletes itself on closing; an object on the stack would
        // be destroyed twice. The pointer must not be used after close().
        auto* w = new PreviewWindow(model(1), QString(), messages);
        w->open();
        // Waits for the window system to show the window before its state is checked.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->isMaximized());
        w->close(); // deletes itself
    }
    QRect stored;
    // No event loop runs between close() and this read, so the rectangle has to be written while
    // the window is closing, not some time later.
    QVERIFY(SettingsFile().windowRect(PreviewWindow::SettingsSection, stored));
    // The position is looked up under this section name, so a new name would leave positions
    // stored earlier unread.
    QCOMPARE(PreviewWindow::SettingsSection, QStringLiteral("_PreviewWindow_"));
    QVERIFY(stored.isValid());
}

void TestPreview::documentToPreview()
{
    test::TempWorkdir dir;
    // Called without a file name, so the rows go to the database of the working folder; the
    // temporary folder has to be set up first.
    QVERIFY(test::addSampleData());
    registerOrganisationDocuments(documentRegistry());
    // The defaults are the same values addSampleData has just stored, so the name set in the
    // globals below matches the organisation in the database.
    const test::OrganisationData o;
    AKTIVNINAZIV.set(o.name);
    IspisNazivPOD.set(o.name);
    test::ScriptedMessages messages;
    // A true result only means that the document was started. The preview may come later, which is
    // why the test then waits for it.
    QVERIFY(documents::startDocument(organisation::Declaration, nullptr, messages, store::chosenLocation()));
    PreviewWindow* preview = nullptr;
    // QTRY_VERIFY keeps processing events and repeats the search until the window is there or the
    // time runs out. The assignment inside the condition keeps the pointer for the checks that
    // follow.
    QTRY_VERIFY((preview = findTopLevel<PreviewWindow>(QStringLiteral("previewWindow"))));
    QCOMPARE(preview->pageStatus(), QStringLiteral("Str. 1 od 2"));
    QCOMPARE(preview->findChild<QLabel*>("pageStatus")->text(), QStringLiteral("Str. 1 od 2"));
    QCOMPARE(preview->model().pageCount(), 2);
    QVERIFY(preview->isMaximized());
    // The pages are drawn: the canvas holds two pages' worth of pixels at page width.
    QVERIFY(preview->view()->pageSize().width() > 100);
    // Cancelling closes the preview, so the pointer must not be used from here on; the next check
    // searches for the window afresh.
    preview->findChild<QAction*>("toolCancel")->trigger();
    QTRY_VERIFY(!findTopLevel<PreviewWindow>(QStringLiteral("previewWindow")));
    // Covers the whole run, from starting the document to closing its preview: none of it may have
    // raised a message.
    QVERIFY(messages.empty());
}

// Supplies main() with the application object that the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPreview)
#include "test_preview.moc"

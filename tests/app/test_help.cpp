// Help inside the program: the guide compiled in with a section for every register, F1 opening
// it at the register in front, the search, "O programu", and the log file of warnings and errors
// (private, never written through a link, rotated, with no field values in it).
#include "app_fixture.h"

#include "app/frame.h"
#include "app/help/about_window.h"
#include "app/help/guide_window.h"
#include "app/help/user_guide.h"
#include "data/dictionary/dictionary.h"
#include "data/program/log_categories.h"
#include "documents/engine/page_model.h"
#include "documents/ui/printing.h"
#include "platform/diagnostic_log.h"
#include "registers/registry.h"
#include "support/temp_workdir.h"
#include "support/valid_record.h"
#include "../documents/fake_print_system.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// Reads the file as UTF-8 and splits it at line feeds, dropping empty parts, so the line feed that
// closes the last line adds no entry: "a\nb\n" gives two lines. A file that cannot be opened gives
// an empty list, the same answer as an empty file.
QStringList linesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Checks the help from two sides: the guide and the "O programu" window as the user meets them,
// and the diagnostic log that failures leave behind. The log belongs to the whole process, so each
// test that starts it also stops it, and works in a temporary folder of its own.
class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before each row of a data-driven test too, not just once per function.
    void init() { resetProgramValues(); }

    // The rows come from the registers themselves, so a newly added register is tested without a
    // change here and fails until the guide describes it.
    void everyRegisterHasItsSection_data()
    {
        QTest::addColumn<QString>("procedure");
        // The activity log is the administrators' and is described with them.
        for (const QString& procedure : registers::availableBrowses())
            if (registers::browseDeclaration(procedure)->table != TableId::GGLog)
                QTest::newRow(qPrintable(procedure)) << procedure;
    }
    // Follows the way F1 takes: procedure name, declaration, table, section title. The title is
    // then looked up among the headings of the guide's text, because a table can have a title
    // assigned that the text no longer contains.
    void everyRegisterHasItsSection()
    {
        QFETCH(QString, procedure);
        const std::optional<BrowseDecl> decl = registers::browseDeclaration(procedure);
        // QVERIFY leaves the function on failure, so the optional is dereferenced below only when
        // it holds a value.
        QVERIFY(decl);
        const std::optional<QString> section = help::sectionFor(decl->table);
        QVERIFY2(section, qPrintable(procedure));
        QVERIFY2(help::sectionHeadings(help::guideText()).contains(*section), qPrintable(*section));
    }

    void guideFindsAndWraps()
    {
        help::GuideWindow guide;
        QVERIFY(guide.contents()->count() >= 10);
        QVERIFY(guide.showSection(QStringLiteral("Privole")));
        QCOMPARE(guide.browser()->textCursor().block().text(), QStringLiteral("Privole"));
        // An unknown title is answered with false, so the caller can tell that no section was
        // shown.
        QVERIFY(!guide.showSection(QStringLiteral("Nema takvog odjeljka")));
        // From the end round to the first place again.
        guide.browser()->moveCursor(QTextCursor::End);
        // With the cursor at the end, a forward search alone would have nothing left to look
        // through; a hit proves that it went on from the top.
        QVERIFY(guide.find(QStringLiteral("NIVASK.INI")));
        // Going round must also come to an end: a word that occurs nowhere gives false.
        QVERIFY(!guide.find(QStringLiteral("qzxqzx")));
    }

    // The headings are written out by hand. A register tied to the wrong but existing heading
    // would pass everyRegisterHasItsSection and is caught here.
    void f1OpensTheSectionOfTheRegisterInFront_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("section");
        QTest::newRow("zbirke") << "BrowseGGZbirka" << "Zbirke osobnih podataka";
        QTest::newRow("incidenti") << "BrowseGGIncident" << "Incidenti";
        QTest::newRow("procjene učinka") << "BrowseGGProcjena" << "Procjene učinka";
        QTest::newRow("zaposlenici") << "BrowseGGRadnik" << "Zaposlenici";
    }
    void f1OpensTheSectionOfTheRegisterInFront()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, section);
        TempWorkdir dir;
        ScriptedMessages messages;
        app::Main frame(messages, store::chosenLocation(), &registers::openBrowse);
        frame.show();
        QVERIFY(registers::openBrowse(procedure, frame.mdiArea(), messages, frame.context().location()));
        // The sub-window may become active only once events are processed, and the guide picks its
        // section from the active one, so the test waits before it triggers the action.
        QTRY_VERIFY(frame.mdiArea()->activeSubWindow());
        QAction* guide = frame.findChild<QAction*>(QStringLiteral("actionGuide"));
        QVERIFY(guide);
        QCOMPARE(guide->shortcut(), QKeySequence(Qt::Key_F1));
        // The shortcut was compared above and the action is triggered directly, so the test does
        // not depend on a key press reaching the window with the focus.
        guide->trigger();
        QVERIFY(frame.guideWindow());
        QVERIFY(frame.guideWindow()->isVisible());
        QCOMPARE(frame.guideWindow()->browser()->textCursor().block().text(), section);
        // The registers close while the frame, the messages and the folder they were opened with
        // still exist.
        frame.mdiArea()->closeAllSubWindows();
    }

    void aboutNamesWhatSupportNeeds()
    {
        TempWorkdir dir;
        ScriptedMessages messages;
        DataContext context(messages, store::chosenLocation());
        QVERIFY(ok(context.table(TableId::GGPoduzece).open()));
        help::AboutWindow about(context);
        const QString text = about.text();
        QVERIFY2(text.contains(QStringLiteral("Verzija: 1.02 (izgradnja ")), qPrintable(text));
        QVERIFY(text.contains(QDir::toNativeSeparators(dir.file(QStringLiteral("kalvion.db")))));
        QVERIFY(text.contains(QStringLiteral("Mapa s podacima: ") + QDir::toNativeSeparators(dir.path())));
        // qVersion() is the version of the Qt library loaded at run time, which may differ from
        // the one compiled against.
        QVERIFY(text.contains(QStringLiteral("Qt: ") + QString::fromLatin1(qVersion())));
        // Only the major version 3 is fixed, so an update of SQLite does not break the test.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("SQLite: 3\\.\\d+"))));
        QVERIFY(text.contains(QStringLiteral("Licence:")));
        QVERIFY(text.contains(QStringLiteral("License: Kalvion")));
        QVERIFY(text.contains(QStringLiteral("libsodium")));
        about.copy();
        QCOMPARE(QApplication::clipboard()->text(), text);
        context.table(TableId::GGPoduzece).close();
    }

    // A refused store and a failed print leave one line each, naming where, never what was typed.
    void failuresLeaveOneLineWithoutValues()
    {
        TempWorkdir dir;
        const QString log = dir.file(platform::DiagnosticLogName);
        QVERIFY(platform::startDiagnosticLog({log, false, platform::DiagnosticLogLimit}));
        QCOMPARE(platform::diagnosticLogFile(), log);
        // Qt reports the current user's rights a second time as the User flags. With those masked
        // out, the rest must be exactly read and write for the owner, with nothing for the group
        // or others.
        QCOMPARE(QFileInfo(log).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        ScriptedMessages messages;
        DataContext context(messages, store::chosenLocation());
        TableManager& t = context.table(TableId::GGZbirka);
        QVERIFY(ok(t.open()));
        const QString secret = QStringLiteral("Zbirka Tajnović");
        // The first pass stores the record; the second offers the same number and name again and
        // must be refused, so Done is expected for i == 0 alone.
        for (int i = 0; i < 2; ++i) {
            t.prime();
            t.record().set(GGZB::BROJZB, 7);
            t.record().set(GGZB::NAZIV, secret);
            makeValid(t.record());
            const Outcome o = t.insert();
            QCOMPARE(o == Outcome::Done, i == 0);
        }
        t.close();
        QStringList lines = linesOf(log);
        // Two inserts, one line: the successful one writes nothing to the log.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("kalvion.store")), qPrintable(lines.first()));
        QVERIFY(lines.first().contains(QStringLiteral("GGZbirka")));
        QVERIFY(!lines.first().contains(QStringLiteral("Tajnović")));

        FakePrintSystem printers;
        printers.serviceRunning = false;
        PageModel model;
        model.name = QStringLiteral("GGZbirka Report");
        // The print fails because the service is set as not running. The secret is handed over as
        // an argument, so a log line quoting it would be noticed below.
        const PrintResult printed = printDocument(model, {1}, secret, printers);
        QVERIFY(!printed.reachedPrinter());
        lines = linesOf(log);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().contains(QStringLiteral("kalvion.printing")));
        QVERIFY(!lines.last().contains(QStringLiteral("Tajnović")));
        platform::stopDiagnosticLog();
    }

    // A link to another file already stands where the log should be. Starting must be refused, and
    // a warning sent afterwards must not reach the file behind the link.
    void logNeverWritesThroughALink()
    {
        TempWorkdir dir;
        const QString target = dir.file(QStringLiteral("tude.txt"));
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("tuđe\n");
        f.close();
        const QString log = dir.file(platform::DiagnosticLogName);
        QVERIFY(QFile::link(target, log));
        QVERIFY(!platform::startDiagnosticLog({log, false, platform::DiagnosticLogLimit}));
        qCWarning(logStore) << "Poruka1";
        platform::stopDiagnosticLog();
        QCOMPARE(linesOf(target), QStringList{QStringLiteral("tuđe")});
    }

    void logRotatesWhenFull()
    {
        TempWorkdir dir;
        const QString log = dir.file(platform::DiagnosticLogName);
        QVERIFY(platform::startDiagnosticLog({log, false, 400}));
        for (int i = 0; i < 40; ++i)
            qCWarning(logWindows) << "upozorenje" << i;
        platform::stopDiagnosticLog();
        // The 40 messages with their line feeds come to 550 bytes even without any prefix (10 x 13
        // + 30 x 14), so a limit of 400 must be passed. The 120 bytes on top leave room for a line
        // that crosses the limit.
        QVERIFY(QFileInfo(log).size() <= 400 + 120);
        QVERIFY(QFileInfo::exists(log + QStringLiteral(".1")));
        // The newest message belongs in the current file, not in the one set aside as ".1".
        QVERIFY(linesOf(log).last().contains(QStringLiteral("upozorenje 39")));
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"

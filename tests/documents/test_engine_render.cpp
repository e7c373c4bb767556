// Drawing the page model: on an image (geometry of the drawing) and into a PDF read back with
// poppler-utils.
#include "documents/engine/fonts.h"
#include "documents/engine/page_frame.h"
#include "documents/engine/renderer.h"
#include "documents/engine/report_writer.h"

#include "support/small_disk.h"
#include "support/temp_workdir.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace kalvion;
using C = ReportControl;

namespace {

// Builds a list of the given number of rows through the real writer. Rows are 240 high in a body
// of 9281, so 38 fit on a page: 3 rows make one page, 100 make three (38 + 38 + 24) and 400 make
// eleven. The tests count on these page numbers, so a change of row height or body changes what
// they expect.
PageModel listModel(int rows)
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGZbirka Report");
    layout.body = {250, 1833, 7750, 9281};
    ListFrame f;
    f.title = QStringLiteral("ISPIS EVIDENCIJE ZBIRKI OSOBNIH PODATAKA");
    f.titleRect = {0, 646, 8000, 229};
    // Measured from the top of the header, which lies 250 down the page: the bar starts at 250 +
    // 1365 = 1615, where drawsAtThePositionsOfTheModel looks for its grey.
    f.barY = 1365;
    f.headerHeight = 1600;
    f.headings = {{QStringLiteral("Broj "), 104}, {QStringLiteral("Naziv zbirke"), 573}, {QStringLiteral("Opis zbirke"), 3719}};
    applyListFrame(layout, f);
    Band& row = layout.detail(QStringLiteral("DETAIL"));
    row.size = {7740, 240};
    row.font = FontSpec{QStringLiteral("Arial CE"), 9};
    row.add(C::field({0, 21, 333, 177}, QStringLiteral("BROJ"), QStringLiteral("n3")).right());
    row.add(C::field({573, 21, 2979, 177}, QStringLiteral("NAZIV"), QStringLiteral("s200")));
    row.add(C::textBlock({3719, 21, 3927, 177}, QStringLiteral("OPIS")));
    row.add(C::hline(0, 208, 7740, 5));
    ReportWriter writer(layout);
    // Letters outside Latin-1 here and in the rows let pdfReadsBack see whether the PDF keeps them
    // as text that can be extracted.
    writer.setValue(QStringLiteral("AKTIVNINAZIV"), QStringLiteral("Šumarija Đakovo d.o.o."));
    for (int i = 1; i <= rows; ++i)
        writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("BROJ"), i},
                                                    {QStringLiteral("NAZIV"), QStringLiteral("Zbirka čćžšđ %1").arg(i)},
                                                    {QStringLiteral("OPIS"), QStringLiteral("Opis zbirke broj %1").arg(i)}});
    return writer.finish();
}

// Gives an empty string when the program is not on the path; the PDF tests take that as the sign
// to skip.
QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// Output of a program, or an empty string if it doesn't start, takes over 60 seconds or ends with
// an error code. A failed tool thus shows up as text that is not found, not as an error of its
// own.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestEngineRender : public QObject
{
    Q_OBJECT

private slots:
    // The rows ask for Arial CE, while pdfReadsBack expects LiberationSans in the file, so the
    // substitutions must come first.
    void initTestCase() { installFontSubstitutions(); }
    void drawsAtThePositionsOfTheModel();
    void rotatedTextRunsUpwards();
    void pdfReadsBack();
    void pdfPageRange_data();
    void pdfPageRange();
    void pdfRefusesBadTargets();
    void pdfPrivateAndWhole();
};

void TestEngineRender::drawsAtThePositionsOfTheModel()
{
    const PageModel model = listModel(3);
    // 100 dots per inch: one pixel is ten mils.
    QImage image(827, 1170, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the checks for white need a known background.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before any pixel is read from the image.
        QPainter painter(&image);
        // A4 is 8.268 by 11.693 inches, which at 100 dots per inch is 826.8 by 1169.3 pixels; the
        // image is rounded up to hold it.
        drawPage(painter, model, 0, QRectF(0, 0, 826.8, 1169.3));
    }
    // The heading bar: grey inside at (271..7938, 1615..1834) mils, border black.
    QCOMPARE(image.pixelColor(300, 165), QColor(204, 205, 205));
    // Pixel 20 is 200 mils from the left, outside the bar that starts at 271.
    QCOMPARE(image.pixelColor(20, 165), QColor(Qt::white));
    // The header's rule at y 469 mils (width 10 mils) is dark.
    QVERIFY(std::min(image.pixelColor(400, 46).lightness(), image.pixelColor(400, 47).lightness()) < 160);
    // 520 mils is just below the rule and must be clear, so a rule drawn too thick or too low
    // fails here.
    QCOMPARE(image.pixelColor(400, 52), QColor(Qt::white));
    // Some ink in the title's line, none far right of the page.
    bool ink = false;
    // The title's rectangle spans 896 to 1125 mils, and rows 97 and 100 cut through it at 970 and
    // 1000. Two rows are tried since the exact shape of the letters depends on the font.
    for (int x = 200; x < 600 && !ink; ++x)
        ink = image.pixelColor(x, 97).lightness() < 128 || image.pixelColor(x, 100).lightness() < 128;
    QVERIFY(ink);
}

void TestEngineRender::rotatedTextRunsUpwards()
{
    Page page;
    PageItem item;
    item.kind = ItemKind::Text;
    // At a scale of 0.1 this covers pixels 100 to 145 across and 100 to 400 down. The bounds
    // checked below are these with about a pixel to spare for smoothed edges.
    item.rect = QRect(1000, 1000, 448, 3000);
    item.text = QStringLiteral("IIIIIIIIIIIIIIIIIIIIIIIIIIIIII");
    item.font = FontSpec{QStringLiteral("Arial CE"), 20, true};
    item.rotation = 90;
    item.lineHeight = 300;
    page.items.append(item);
    QImage image(500, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(0.1, 0.1);
        drawPage(painter, page);
    }
    // The text runs along the rectangle's height, inside it.
    int minX = 500, maxX = -1, minY = 500, maxY = -1;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            if (image.pixelColor(x, y).lightness() < 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // Still -1 if no dark pixel was found, so an empty image fails here before the bounds are
    // compared.
    QVERIFY(maxX >= 0);
    QVERIFY2(minX >= 99 && maxX <= 146 && minY >= 99 && maxY <= 401,
             qPrintable(QStringLiteral("%1..%2 x %3..%4").arg(minX).arg(maxX).arg(minY).arg(maxY)));
    // Text drawn without the rotation would be wider than high; the ink has to be over three times
    // as high as it is wide.
    QVERIFY(maxY - minY > 3 * (maxX - minX));
}

void TestEngineRender::pdfReadsBack()
{
    if (tool(QStringLiteral("pdftotext")).isEmpty() || tool(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("poppler-utils (pdftotext, pdfinfo) not installed");
    test::TempWorkdir dir;
    const PageModel model = listModel(100);
    QCOMPARE(model.pageCount(), 3);
    const QString file = dir.file(QStringLiteral("lista.pdf"));
    QString error;
    // A last page of -1 stands for the end of the model.
    QVERIFY2(writePdf(model, file, 1, -1, &error), qPrintable(error));

    const QString info = run(tool(QStringLiteral("pdfinfo")), {file});
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))));
    // The layout's name has to reach the document information that pdfinfo prints.
    QVERIFY(info.contains(QStringLiteral("GGZbirka Report")));
    // A4 is about 595.28 by 841.89 points; the pattern accepts it rounded or with decimals.
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))));

    const QString text = run(tool(QStringLiteral("pdftotext")), {file, QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Šumarija Đakovo d.o.o.")));
    QVERIFY(text.contains(QStringLiteral("ISPIS EVIDENCIJE ZBIRKI OSOBNIH PODATAKA")));
    QVERIFY(text.contains(QStringLiteral("Zbirka čćžšđ 1")));
    QVERIFY(text.contains(QStringLiteral("Zbirka čćžšđ 100")));
    QVERIFY(text.contains(QStringLiteral("Str. 1")));
    QVERIFY(text.contains(QStringLiteral("Str. 3")));
    // pdftotext ends each page with a form feed, so counting them counts the pages.
    QCOMPARE(text.count(QLatin1Char('\f')), 3);

    const QString fonts = run(tool(QStringLiteral("pdffonts")), {file});
    // pdffonts is not among the tools that decide on skipping, so without its output the font
    // check is left out and the rest still counts.
    if (!fonts.isEmpty())
        QVERIFY2(fonts.contains(QStringLiteral("LiberationSans")), qPrintable(fonts));
}

void TestEngineRender::pdfPageRange_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("firstNumber");
    QTest::newRow("all") << 1 << -1 << 3 << "Str. 1";
    QTest::newRow("second on") << 2 << -1 << 2 << "Str. 2";
    QTest::newRow("only third") << 3 << 3 << 1 << "Str. 3";
    // The model has three pages: a range of 2 to 9 is cut to 2 to 3 and gives two.
    QTest::newRow("past the end") << 2 << 9 << 2 << "Str. 2";
}

void TestEngineRender::pdfPageRange()
{
    if (tool(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils (pdftotext) not installed");
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, pages);
    QFETCH(QString, firstNumber);
    test::TempWorkdir dir;
    const QString file = dir.file(QStringLiteral("dio.pdf"));
    QVERIFY(writePdf(listModel(100), file, first, last));
    const QString text = run(tool(QStringLiteral("pdftotext")), {file, QStringLiteral("-")});
    QCOMPARE(text.count(QLatin1Char('\f')), pages);
    // The text before the first form feed is the first page written. It keeps its number from the
    // model, so a range that starts at page 2 begins with "Str. 2".
    QVERIFY(text.section(QLatin1Char('\f'), 0, 0).contains(firstNumber));
}

void TestEngineRender::pdfRefusesBadTargets()
{
    test::TempWorkdir dir;
    QString error;
    QVERIFY(!writePdf(listModel(1), dir.file(QStringLiteral("nema/mape/x.pdf")), 1, -1, &error));
    QVERIFY(!error.isEmpty());
    // One row makes one page, so 5 to 9 holds nothing to write. Unlike a range that merely ends
    // too late, this one is refused, and no file may be left behind.
    QVERIFY(!writePdf(listModel(1), dir.file(QStringLiteral("x.pdf")), 5, 9, &error));
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("x.pdf"))));
}

// A document holds personal data: a link planted at its name is replaced, not written through;
// the file is private; a disk that fills keeps the earlier file and leaves no partial one.
void TestEngineRender::pdfPrivateAndWhole()
{
    test::TempWorkdir dir;
    const QString secret = dir.file(QStringLiteral("x.txt"));
    {
        QFile f(secret);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("tuđe");
    }
    // Others may read the link's target, so permissions taken over from it would show in the check
    // of the new file below.
    QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    const QString file = dir.file(QStringLiteral("lista.pdf"));
    QVERIFY(QFile::link(secret, file));
    // The writer's unfinished file goes by this name, so a link waiting there must not be followed
    // either.
    QVERIFY(QFile::link(secret, file + QStringLiteral(".nepotpuna")));
    QVERIFY(writePdf(listModel(3), file));
    QVERIFY(!QFileInfo(file).isSymLink());
    // Qt also reports the rights of the current user, which repeat the owner's here. They are
    // masked out so that any right of group or others fails the comparison.
    QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(!QFileInfo(file + QStringLiteral(".nepotpuna")).isSymLink());
    QFile s(secret);
    QVERIFY(s.open(QIODevice::ReadOnly));
    QCOMPARE(s.readAll(), QByteArray("tuđe"));

    test::SmallDisk disk(dir.file(QStringLiteral("disk")), QStringLiteral("256k"));
    // Placed after the link and permission checks, which therefore run even where no disk can be
    // mounted.
    if (!disk.mounted())
        QSKIP("a tmpfs cannot be mounted here (not root?)");
    const QString onDisk = dir.file(QStringLiteral("disk/lista.pdf"));
    // The earlier file is copied while there is still room; filling the disk first would leave
    // nothing to compare with.
    QVERIFY(QFile::copy(file, onDisk));
    QFile before(onDisk);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray was = before.readAll();
    before.close();
    disk.fill(8 * 1024);
    QString error;
    QVERIFY(!writePdf(listModel(400), onDisk, 1, -1, &error));
    QVERIFY(!error.isEmpty());
    // Opened again after the failed write, so the bytes come from whatever file now has that name.
    QVERIFY(before.open(QIODevice::ReadOnly));
    QCOMPARE(before.readAll(), was);
    QVERIFY(!QFileInfo::exists(onDisk + QStringLiteral(".nepotpuna")));
}

QTEST_MAIN(TestEngineRender)
#include "test_engine_render.moc"

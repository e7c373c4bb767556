// How the generic form lays out what it is given: hint lines never overlap the controls of
// their column, in one column or side by side, at the designed size and squeezed narrower.
#include "window_fixture.h"

#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>

using namespace kalvion;
using namespace kalvion::test;

namespace {

const QString LongHint = QStringLiteral(
    "(opišite u koju svrhu uzimate podatke, za što vam trebaju? što ćete raditi s njima? kako dugo "
    "ćete ih čuvati i tko ih sve smije vidjeti?)");

// A tab of the risk table's fields in `columns` columns: text boxes with long hints under them
// on the left, entries with hints on the right.
FormDecl formIn(int columns)
{
    FormDecl d = riskForm();
    const int right = columns - 1;
    FormTab tab;
    tab.caption = QStringLiteral("Podaci");
    tab.items = {
        entry(QStringLiteral("GGR:BROJRIZ"), QStringLiteral("n13")).greyNumber(),
        entry(QStringLiteral("GGR:NAZIV"), QStringLiteral("s150")).hint(LongHint),
        textBox(QStringLiteral("GGR:OPIS")).hint(LongHint),
        textBox(QStringLiteral("GGR:SIZBJEGAVANJE")).hint(LongHint),
        textBox(QStringLiteral("GGR:SRJESAVANJE")).hint(LongHint),
        entry(QStringLiteral("GGR:BROJZB"), QStringLiteral("n13")).hint(LongHint).inColumn(right),
        entry(QStringLiteral("GGR:BROJPR"), QStringLiteral("n13")).hint(LongHint).inColumn(right),
        textBox(QStringLiteral("GGR:OPIS")).hint(LongHint).inColumn(right),
        entry(QStringLiteral("GGR:DATUM"), QStringLiteral("d17")).hint(LongHint).inColumn(right),
        checkBox(QStringLiteral("GGR:EVIDENTIRATI")).hint(LongHint).inColumn(right),
    };
    d.tabs = {tab};
    return d;
}

// The controls on the form's tabs that a hint must not cover, with their rectangles in the
// coordinates of the tabs (which scroll as one).
QList<QPair<QWidget*, QRect>> placed(UpdateForm* form)
{
    QList<QPair<QWidget*, QRect>> out;
    auto* tabs = form->findChild<QWidget*>(QStringLiteral("tabs"));
    const QList<QWidget*> all = tabs->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisible())
            continue;
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                             qobject_cast<QAbstractButton*>(w) || w->objectName() == QLatin1String("hint");
        if (control && !qobject_cast<QLineEdit*>(w->parentWidget()))
            out.append({w, QRect(w->mapTo(tabs, QPoint(0, 0)), w->size())});
    }
    return out;
}

} // namespace

class TestFormLayout : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { closeAllWindows(); }
    void hintsOverlapNothing_data();
    void hintsOverlapNothing();
};

void TestFormLayout::hintsOverlapNothing_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("area"); // the MDI area the form opens in; empty: a window of its own
    for (int columns : {1, 2}) {
        const QByteArray name = columns == 1 ? "one column" : "two columns";
        QTest::newRow(name + ", own window") << columns << QSize();
        QTest::newRow(name + ", 1366x768") << columns << QSize(1360, 640);
        QTest::newRow(name + ", 1366x768 at 150 %") << columns << QSize(905, 380);
        QTest::newRow(name + ", a small window") << columns << QSize(640, 300);
    }
}

void TestFormLayout::hintsOverlapNothing()
{
    QFETCH(int, columns);
    QFETCH(QSize, area);
    WindowFixture f;
    QMdiArea mdi;
    WindowEnvironment env = f.env();
    if (area.isValid()) {
        mdi.resize(area);
        mdi.show();
        env.area = &mdi;
    }
    BrowseWindow* browse = BrowseWindow::open(riskBrowse(), env);
    QVERIFY(browse);
    UpdateForm* form = UpdateForm::open(formIn(columns), RequestMode::Insert, browse->environment(),
                                        browse->session(), browse, [](Response) {});
    QVERIFY(form);
    QTest::qWait(50);
    const auto controls = placed(form);
    int hints = 0;
    for (const auto& [hint, at] : controls) {
        if (hint->objectName() != QLatin1String("hint"))
            continue;
        ++hints;
        auto* label = static_cast<QLabel*>(hint);
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("cut: %1").arg(label->text())));
        for (const auto& [other, there] : controls)
            QVERIFY2(other == hint || !at.intersects(there),
                     qPrintable(QStringLiteral("%1 over %2").arg(label->text().left(20), other->objectName())));
    }
    QCOMPARE(hints, 9);
}

KALVION_WINDOW_TEST_MAIN(TestFormLayout)
#include "test_form_layout.moc"

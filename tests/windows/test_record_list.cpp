// The list view over its window of rows: assistive technology reading it while the window
// moves, the row scroll bar (its place, its range, the mouse), and the column widths the user
// drags.
#include "window_fixture.h"

#include <QAccessible>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// Reads what every event names, as a screen reader does on each notification.
void readLikeAScreenReader(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface)
        return;
    (void)iface->text(QAccessible::Name);
    (void)iface->state();
    (void)iface->rect();
    if (QAccessibleTableInterface* table = iface->tableInterface()) {
        (void)table->rowCount();
        for (QAccessibleInterface* cell : table->selectedCells()) {
            (void)cell->text(QAccessible::Name);
            (void)cell->state();
        }
    }
}

// Assistive technology active for the platform (as with a screen reader running), with the
// reader above listening; off again at the end of the scope.
class AccessibilityOn
{
public:
    AccessibilityOn()
    {
        m_previous = QAccessible::installUpdateHandler(readLikeAScreenReader);
        platform()->setActive(true);
    }
    ~AccessibilityOn()
    {
        platform()->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
    }
    AccessibilityOn(const AccessibilityOn&) = delete;
    AccessibilityOn& operator=(const AccessibilityOn&) = delete;

private:
    static QPlatformAccessibility* platform()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
    QAccessible::UpdateHandler m_previous = nullptr;
};

BrowseWindow* shownBrowse(WindowFixture& f, QSize size)
{
    BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
    if (!b)
        return nullptr;
    b->resize(size);
    b->show();
    if (!QTest::qWaitForWindowExposed(b))
        return nullptr;
    return b;
}

// Widens a column until the list needs its horizontal scroll bar.
bool widenUntilHorizontalBar(RecordList* list, int column)
{
    QHeaderView* h = list->horizontalHeader();
    for (int w = h->sectionSize(column); w < 5000; w += 40) {
        h->resizeSection(column, w);
        QCoreApplication::processEvents();
        if (list->horizontalScrollBar()->isVisible())
            return true;
    }
    return false;
}

QRect inList(const RecordList* list, const QWidget* w)
{
    return QRect(w->mapTo(list, QPoint(0, 0)), w->size());
}

// A part of the row scroll bar (arrows, page areas, slider) in the bar's coordinates.
QRect barPart(QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void drag(QWidget* w, QPoint from, QPoint to)
{
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    sendMouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

QString shownNumber(RecordList* list, int viewRow)
{
    return list->model()->data(list->model()->index(viewRow, 0)).toString();
}

} // namespace

class TestRecordList : public QObject
{
    Q_OBJECT
private slots:
    void init() { ZadnjiBrojRIZ.store(0); }
    void cleanup() { closeAllWindows(); }
    void survivesAssistiveTechnology();
    void rowScrollBarInItsPlace_data();
    void rowScrollBarInItsPlace();
    void rowScrollBarWithTheMouse();
    void draggedColumnWidthsStay();
    void headingsShowWhole_data();
    void headingsShowWhole();
};

// The window of rows grows, shrinks and moves under a reader that looks at every cell it is
// told about: widening a column until the horizontal bar appears, switching tabs, scrolling.
void TestRecordList::survivesAssistiveTechnology()
{
    WindowFixture f;
    for (quint32 n = 1; n <= 60; ++n)
        QVERIFY(f.addRisk(n, QStringLiteral("Rizik %1").arg(100 - n)));
    AccessibilityOn accessibility;
    QVERIFY(QAccessible::isActive());
    BrowseWindow* b = shownBrowse(f, QSize(700, 400));
    QVERIFY(b);
    RecordList* list = b->list();
    list->highlightRow(30);
    QVERIFY(widenUntilHorizontalBar(list, 1));
    const int rowsWithBar = list->visibleRows();

    b->setCurrentTab(1);
    QCoreApplication::processEvents();
    QCOMPARE(b->highlighted()->get(GGR::BROJRIZ), 31u);
    b->setCurrentTab(0);
    QCoreApplication::processEvents();
    QCOMPARE(b->highlighted()->get(GGR::BROJRIZ), 31u);
    QCOMPARE(list->visibleRows(), rowsWithBar);

    list->rowScrollBar()->setValue(list->rowScrollBar()->maximum());
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_End);
    b->resize(700, 600);
    QCoreApplication::processEvents();
    list->horizontalHeader()->resizeSection(1, 40);
    QCoreApplication::processEvents();
    b->setCurrentTab(1);
    b->refresh();
    QCOMPARE(b->highlighted()->get(GGR::BROJRIZ), 60u);
    QCOMPARE(list->model()->rowCount(), qMin(60, list->visibleRows() + 1));
}

void TestRecordList::rowScrollBarInItsPlace_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("wide"); // a column wider than the list: the horizontal bar shows

    QTest::newRow("empty") << 0 << QSize(900, 600) << false;
    QTest::newRow("fewer than fit") << 5 << QSize(900, 600) << false;
    QTest::newRow("more than fit") << 300 << QSize(900, 600) << false;
    QTest::newRow("small window") << 300 << QSize(500, 300) << false;
    QTest::newRow("horizontal bar too") << 300 << QSize(700, 400) << true;
}

// The bar stands right of the rows at its full width, inside the list; its range is every
// row of the list; at its end the last row is shown whole.
void TestRecordList::rowScrollBarInItsPlace()
{
    QFETCH(int, rows);
    QFETCH(QSize, size);
    QFETCH(bool, wide);
    WindowFixture f;
    if (rows > 0)
        QVERIFY(f.addRisks(rows));
    BrowseWindow* b = shownBrowse(f, size);
    QVERIFY(b);
    RecordList* list = b->list();
    if (wide)
        QVERIFY(widenUntilHorizontalBar(list, 2));

    QScrollBar* bar = list->rowScrollBar();
    QVERIFY(bar->isVisible());
    QVERIFY(!list->verticalScrollBar()->isVisible());
    const QRect barRect = inList(list, bar);
    const QRect rowsRect = inList(list, list->viewport());
    QVERIFY2(bar->width() >= bar->sizeHint().width(), qPrintable(QString::number(bar->width())));
    QVERIFY(list->rect().contains(barRect));
    QVERIFY(barRect.left() > rowsRect.right());
    QVERIFY(barRect.top() <= rowsRect.top() && barRect.bottom() >= rowsRect.bottom());

    const int rowHeight = list->verticalHeader()->defaultSectionSize();
    const int page = list->visibleRows();
    QVERIFY(page * rowHeight <= list->viewport()->height());
    QVERIFY((page + 1) * rowHeight > list->viewport()->height());
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), qMax(0, rows - page));
    QCOMPARE(bar->pageStep(), page);
    QCOMPARE(bar->isEnabled(), rows > page);

    if (rows == 0)
        return;
    bar->setValue(bar->maximum());
    QCOMPARE(list->firstVisibleRow(), qMax(0, rows - page));
    const int lastViewRow = rows - 1 - list->firstVisibleRow();
    QCOMPARE(shownNumber(list, lastViewRow), QString::number(rows));
    const QRect last = list->visualRect(list->model()->index(lastViewRow, 0));
    QVERIFY(last.top() >= 0);
    QVERIFY2(last.bottom() < list->viewport()->height(),
             qPrintable(QStringLiteral("%1 / %2").arg(last.bottom()).arg(list->viewport()->height())));
}

// Arrows, page clicks and the slider dragged through 100,000 rows.
void TestRecordList::rowScrollBarWithTheMouse()
{
    WindowFixture f;
    constexpr int Rows = 100000;
    QVERIFY(f.addRisks(Rows));
    BrowseWindow* b = shownBrowse(f, QSize(900, 600));
    QVERIFY(b);
    RecordList* list = b->list();
    QScrollBar* bar = list->rowScrollBar();
    const int page = list->visibleRows();
    QCOMPARE(bar->maximum(), Rows - page);

    auto click = [bar](QStyle::SubControl part) {
        const QPoint at = barPart(bar, part).center();
        QCOMPARE(bar->window()->childAt(bar->mapTo(bar->window(), at)), bar); // the mouse reaches it there
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
    };
    click(QStyle::SC_ScrollBarAddLine);
    QCOMPARE(list->firstVisibleRow(), 1);
    QCOMPARE(shownNumber(list, 0), QStringLiteral("2"));
    click(QStyle::SC_ScrollBarSubLine);
    QCOMPARE(list->firstVisibleRow(), 0);
    click(QStyle::SC_ScrollBarAddPage);
    QCOMPARE(list->firstVisibleRow(), page);
    QCOMPARE(shownNumber(list, 0), QString::number(1 + page));
    QCOMPARE(list->highlightedRow(), 0); // the bar moves the screen, not the highlight

    // The slider to the end of its groove: the last row, whole.
    const QRect groove = barPart(bar, QStyle::SC_ScrollBarGroove);
    drag(bar, barPart(bar, QStyle::SC_ScrollBarSlider).center(),
         QPoint(groove.center().x(), groove.bottom() + 20));
    QCOMPARE(bar->value(), Rows - page);
    QCOMPARE(list->firstVisibleRow(), Rows - page);
    QCOMPARE(shownNumber(list, page - 1), QString::number(Rows));
    QVERIFY(list->visualRect(list->model()->index(page - 1, 0)).bottom() < list->viewport()->height());
    // Halfway back: the rows there, read without the rows before them.
    drag(bar, barPart(bar, QStyle::SC_ScrollBarSlider).center(), groove.center());
    QVERIFY(qAbs(list->firstVisibleRow() - Rows / 2) < Rows / 50);
    QCOMPARE(shownNumber(list, 0), QString::number(list->firstVisibleRow() + 1));
    const int middle = list->firstVisibleRow();
    click(QStyle::SC_ScrollBarSubPage);
    QCOMPARE(list->firstVisibleRow(), middle - page);
    click(QStyle::SC_ScrollBarAddPage);
    QCOMPARE(list->firstVisibleRow(), middle);
    QVERIFY(list->listModel()->cachedRows() <= RecordListModel::MaxPages * RecordListModel::PageSize);
    // A click picks the row of the whole list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(1, 1)).center());
    QCOMPARE(list->highlightedRow(), list->firstVisibleRow() + 1);
}

// A width the user drags stays through tab switches, re-reading, saving and resizing; a new
// window starts from the designed widths.
void TestRecordList::draggedColumnWidthsStay()
{
    WindowFixture f;
    QVERIFY(f.addRisks(50));
    BrowseWindow* b = shownBrowse(f, QSize(900, 600));
    QVERIFY(b);
    QHeaderView* h = b->list()->horizontalHeader();
    const int designed = h->sectionSize(1);
    const int edge = h->sectionViewportPosition(1) + designed - 1;
    const int y = h->height() / 2;
    drag(h->viewport(), QPoint(edge, y), QPoint(edge + 120, y));
    const int dragged = h->sectionSize(1);
    QCOMPARE(dragged, designed + 120);
    const int other = h->sectionSize(2);

    b->setCurrentTab(1);
    QCOMPARE(h->sectionSize(1), dragged);
    b->setCurrentTab(0);
    QCOMPARE(h->sectionSize(1), dragged);
    b->refresh();
    QCOMPARE(h->sectionSize(1), dragged);

    b->list()->highlightRow(4);
    b->pressChange();
    UpdateForm* form = openForm();
    QVERIFY(form);
    auto* name = child<QLineEdit>(form, QStringLiteral("GGR:NAZIV"));
    QVERIFY(name);
    name->selectAll();
    typeText(name, QStringLiteral("Promijenjen"));
    form->pressOk();
    QVERIFY2(f.messages.empty(), f.messages.empty() ? "" : qPrintable(f.messages.last().text));
    QCOMPARE(b->highlighted()->get(GGR::NAZIV), QStringLiteral("Promijenjen"));
    QCOMPARE(h->sectionSize(1), dragged);

    b->resize(1100, 700);
    QCoreApplication::processEvents();
    QCOMPARE(h->sectionSize(1), dragged);
    QCOMPARE(h->sectionSize(2), other);

    BrowseWindow* second = shownBrowse(f, QSize(900, 600));
    QVERIFY(second);
    QCOMPARE(second->list()->horizontalHeader()->sectionSize(1), designed);
}

void TestRecordList::headingsShowWhole_data()
{
    QTest::addColumn<qreal>("scale"); // of the list's font
    QTest::newRow("designed font") << 1.0;
    QTest::newRow("font half as large again") << 1.5;
}

// Columns narrower than their headings (as designed for a smaller font) open wide enough to show
// each heading whole.
void TestRecordList::headingsShowWhole()
{
    QFETCH(qreal, scale);
    WindowFixture f;
    BrowseDecl decl = riskBrowse();
    decl.columnFormat = QStringLiteral("8R(6)|M~Broj~C(0)@n13@20L(1)|M~Naziv rizika~C(0)@s150@"
                                       "26R(10)|M~Interni broj procesa~C(0)@s255@27R(2)|M~Int. broj~C(0)@d17@");
    const QFont before = QApplication::font();
    QFont larger = before;
    larger.setPointSizeF(before.pointSizeF() * scale);
    QApplication::setFont(larger);
    BrowseWindow* b = BrowseWindow::open(decl, f.env());
    QApplication::setFont(before);
    QVERIFY(b);
    QHeaderView* h = b->list()->horizontalHeader();
    for (int i = 0; i < h->count(); ++i) {
        const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
        QVERIFY2(h->sectionSize(i) >= h->fontMetrics().horizontalAdvance(text) + 4, qPrintable(text));
    }
}

KALVION_WINDOW_TEST_MAIN(TestRecordList)
#include "test_record_list.moc"

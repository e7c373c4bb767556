/*
 * Reads what is due across the registers into one Overview and shows it as a tree, a heading per
 * category, from which a line leads to the form of its record. reload() reads, tells of a problem
 * and calls fill(), which stores in each tree item the index of its line; lineOf() turns the
 * current item back into that line for updateButtons() and openCurrent(). The indexes mean
 * something only for the m_overview they were filled from, so each read is followed by a new fill.
 * The constructor builds the widgets without reading; openOverview() and showAtLogin() call
 * reload() first and show the window only when it succeeds.
 */
#include "overview_window.h"

#include "data/dictionary/dictionary.h"
#include "data/records/context.h"
#include "data/values/dates.h"
#include "data/values/plural.h"
#include "registers/registry.h"
#include "windows/browse_window.h"
#include "windows/dialog_units.h"
#include "windows/document_launcher.h"
#include "windows/icons.h"
#include "windows/window_fit.h"
#include "windows/window_relations.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kalvion::obligations {

namespace {

// The line's index in Overview::lines, kept on its tree item.
constexpr int LineRole = Qt::UserRole + 1;
// Written without an alpha byte: QColor(QRgb) ignores alpha, so this gives an opaque dark red
// (192, 0, 0).
constexpr QRgb OverdueRed = 0xc00000;

// The register a line opens, and the key its number is found by.
struct Register
{
    QString browse;
    // openLine() uses it twice: to pick the browse's tab with the same table and index, and to
    // take the number field from its first component. A key that does not begin with the record's
    // number would break the lookup.
    KeyRef key;
};

// The three assessment categories share one register; each of the others has its own.
Register registerOf(Category category)
{
    // Without a default branch, a compiler that checks enum switches can point out a category
    // added without a register.
    switch (category) {
    case Category::Request:
        return {QStringLiteral("BrowseGGZahtjev"), GGZAH::KBROJZAH};
    case Category::Incident:
        return {QStringLiteral("BrowseGGIncident"), GGINC::KBROJINC};
    case Category::UntrainedEmployee:
        return {QStringLiteral("BrowseGGRadnik"), GGRAD::KSRADNIK};
    case Category::ComposedConsent:
        return {QStringLiteral("BrowseGGPrivola"), GGPRI::KBROJPRI};
    case Category::UnsignedContract:
        return {QStringLiteral("BrowseGGUgovor"), GGUGO::KBROJUGO};
    case Category::OpenAssessment:
    case Category::Consultation:
    case Category::AssessmentReview:
        return {QStringLiteral("BrowseGGProcjena"), GGPU::KBROJPU};
    }
    return {};
}

// "obveza" after "za" and a number: za 1 obvezu, za 3 obveze, za 5 obveza.
QString itemsAfterFor(int n)
{
    return plural::form(n, QStringLiteral("obvezu"), QStringLiteral("obveze"), QStringLiteral("obveza"));
}

// The accessible name is the caption without its mnemonic mark, so "O&svježi" is read out as
// "Osvježi". remove() changes the string in place, hence the copy.
QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return b;
}

} // namespace

QString overdueNotice(int overdue)
{
    // Zero and negative counts give an empty text, which showAtLogin() takes as nothing to tell.
    if (overdue <= 0)
        return {};
    return QStringLiteral("Rok je prošao za %1 %2. Pojedinosti su u pregledu obveza.")
        .arg(overdue)
        .arg(itemsAfterFor(overdue));
}

// The service is kept by reference and must outlive the window. The window has a data context of
// its own on the given store.
OverviewWindow::OverviewWindow(MessageService& service, const store::Location& location, QMdiArea* area,
                               QWidget* parent)
    : QWidget(parent), m_service(service), m_area(area), m_messages(service),
      m_context(std::make_unique<DataContext>(service, location))
{
    setObjectName(WindowName);
    // Closing destroys the window, so a pointer returned by openOverview() or showAtLogin() is
    // good only while it stays open.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Title);
    setWindowIcon(iconByName(QStringLiteral("gdpr.ico")));
    setAccessibleName(Title);
    m_messages.pushProcedure(WindowName);
    build();
}

// Defined here because the header only declares DataContext, and the unique_ptr needs the complete
// type to delete it.
OverviewWindow::~OverviewWindow() = default;

void OverviewWindow::build()
{
    auto* main = new QVBoxLayout(scrollingBody(this));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    main->addWidget(m_summary);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("lines"));
    m_tree->setAccessibleName(Title);
    m_tree->setColumnCount(5);
    m_tree->setHeaderLabels({QStringLiteral("Broj"), QStringLiteral("Naziv"), QStringLiteral("Datum"),
                             QStringLiteral("Rok"), QStringLiteral("Preostalo dana")});
    m_tree->setRootIsDecorated(true);
    // Lets the view measure one row for all of them; it holds as long as no item wraps or uses a
    // taller font.
    m_tree->setUniformRowHeights(true);
    m_tree->setAlternatingRowColors(true);
    const DialogUnits du = DialogUnits::of(this);
    // A tree's last column takes the spare width by default. That is turned off so that the name
    // column, stretched below, gets it instead.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_tree->setColumnWidth(0, du.x(60));
    m_tree->setColumnWidth(2, du.x(48));
    m_tree->setColumnWidth(3, du.x(48));
    m_tree->setColumnWidth(4, du.x(52));
    m_tree->setMinimumSize(du.x(300), du.y(120));
    main->addWidget(m_tree, 1);

    auto* buttons = new QHBoxLayout;
    m_open = button(QStringLiteral("&Otvori"), QStringLiteral("open"), this);
    m_open->setToolTip(QStringLiteral("Otvara obrazac označenog zapisa"));
    auto* reread = button(QStringLiteral("O&svježi"), QStringLiteral("reload"), this);
    auto* print = button(QStringLiteral("&Ispis pregleda"), QStringLiteral("print"), this);
    print->setIcon(iconByName(QStringLiteral("PRINTER.ICO")));
    auto* close = button(QStringLiteral("&Zatvori"), QStringLiteral("close"), this);
    buttons->addWidget(m_open);
    buttons->addWidget(reread);
    buttons->addWidget(print);
    buttons->addStretch(1);
    buttons->addWidget(close);
    main->addLayout(buttons);

    connect(m_open, &QPushButton::clicked, this, &OverviewWindow::openCurrent);
    connect(reread, &QPushButton::clicked, this, &OverviewWindow::reload);
    connect(print, &QPushButton::clicked, this, [this] {
        // A missing launcher and a start that returns false are reported in the same way. The
        // launcher gets this window's location, not a default one.
        DocumentLauncher* launcher = documentLauncher();
        if (!launcher || !launcher->start(DocumentName, m_context->location())) {
            MessageArgs args;
            args.message = DocumentName;
            m_messages.raise(27, args);
        }
    });
    connect(close, &QPushButton::clicked, this, [this] { closeWindow(this); });
    // Activating a heading is harmless: openCurrent() finds no line for it and does nothing.
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem*, int) { openCurrent(); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &OverviewWindow::updateButtons);
    updateButtons();
}

// The result tells the opening functions whether to show the window; the reload button ignores it.
bool OverviewWindow::reload()
{
    // The day is taken once for each read and kept, so the date in the summary is the one the
    // lines were read for, even when midnight passes in between.
    m_today = dates::today();
    m_overview = read(*m_context, m_today);
    // Must come before the reset below, because the text is worked out from the overview as it was
    // read.
    const QString problem = readProblem(*m_context, m_overview);
    // Lines of a failed read are dropped rather than shown as if complete; the flag is set again
    // because the fresh Overview has lost it and the return value depends on it.
    if (m_overview.failed) {
        m_overview = Overview{};
        m_overview.failed = true;
    }
    if (!problem.isEmpty())
        m_messages.notice(problem);
    // Runs after a failed read too, so that no tree item keeps an index into lines that are gone.
    fill();
    return !m_overview.failed;
}

void OverviewWindow::fill()
{
    m_tree->clear();
    const int all = m_overview.dueOrOverdue();
    m_summary->setText(all == 0
                           ? QStringLiteral("Na dan %1 nema obveza koje ističu ili kojima je rok prošao.")
                                 .arg(dates::formatDate(m_today))
                           : QStringLiteral("Na dan %1: obveza na redu %2, od toga s prošlim rokom %3.")
                                 .arg(dates::formatDate(m_today))
                                 .arg(all)
                                 .arg(m_overview.overdue));
    QTreeWidgetItem* first = nullptr;
    // The lines are gone through once per category, so the headings follow allCategories() while
    // the lines under each keep their order in m_overview.lines. A category without lines still
    // gets its heading, with (0).
    for (Category category : obligations::allCategories()) {
        auto* heading = new QTreeWidgetItem(m_tree);
        int count = 0;
        for (int i = 0; i < m_overview.lines.size(); ++i) {
            const Line& l = m_overview.lines.at(i);
            if (l.category != category)
                continue;
            ++count;
            auto* item = new QTreeWidgetItem(heading);
            // The index counts over the whole list, not within the heading: the first item under
            // the second heading may well carry 7.
            item->setData(0, LineRole, i);
            item->setText(0, QString::number(l.number));
            item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
            item->setText(1, l.name);
            item->setToolTip(1, l.name);
            item->setText(2, dates::formatDate(l.date));
            // A due date of 0 means the line has no deadline; its last two columns then stay empty
            // instead of showing a date and 0 days.
            if (l.due) {
                item->setText(3, dates::formatDate(l.due));
                item->setText(4, QString::number(l.daysLeft));
                item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
            }
            if (l.overdue) {
                for (int c = 0; c < m_tree->columnCount(); ++c)
                    item->setForeground(c, QColor(OverdueRed));
                item->setToolTip(3, QStringLiteral("Rok je prošao"));
            }
            if (!first)
                first = item;
        }
        // The text waits until here because the count is known only after the lines have been gone
        // through.
        heading->setText(0, QStringLiteral("%1 (%2)").arg(categoryText(category)).arg(count));
        // Spanning and expanding act through the tree, so they need an item that already belongs
        // to one; the constructor call above saw to that.
        heading->setFirstColumnSpanned(true);
        QFont bold = heading->font(0);
        bold.setBold(true);
        heading->setFont(0, bold);
        heading->setExpanded(true);
    }
    // Starts on the first record in display order. With no records the first heading becomes
    // current, and the open button stays disabled.
    m_tree->setCurrentItem(first ? first : m_tree->topLevelItem(0));
    updateButtons();
}

// The pointer leads into m_overview.lines, so it must not be kept across a reload().
const Line* OverviewWindow::lineOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    const QVariant index = item->data(0, LineRole);
    // isValid() has to be tested as well: a heading has no value under LineRole, and toInt() of an
    // invalid variant is 0, which would pass for the first line.
    if (!index.isValid() || index.toInt() < 0 || index.toInt() >= m_overview.lines.size())
        return nullptr;
    return &m_overview.lines.at(index.toInt());
}

void OverviewWindow::updateButtons()
{
    m_open->setEnabled(lineOf(m_tree->currentItem()) != nullptr);
}

void OverviewWindow::openCurrent()
{
    if (const Line* line = lineOf(m_tree->currentItem()))
        openLine(*line);
}

bool OverviewWindow::openLine(const Line& line)
{
    const Register reg = registerOf(line.category);
    BrowseWindow* browse = registers::openBrowseWindow(reg.browse, m_area, m_service, m_context->location());
    if (!browse)
        return false;
    // The tab sorted by the record's number, then the record itself.
    const QList<TabDecl>& tabs = browse->decl().tabs;
    // Done before refreshAt(), so that the probe, which carries only a number, meets a tab sorted
    // by that number.
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs.at(i).key.table == reg.key.table && tabs.at(i).key.index == reg.key.index)
            browse->setCurrentTab(i);
    const int numberField = keyDef(reg.key).components.value(0);
    Record probe(reg.key.table);
    probe.setNumber(numberField, line.number);
    browse->refreshAt(probe);
    const std::optional<Record> shown = browse->highlighted();
    // The highlight is compared, not assumed: if 12 was asked for and nothing or 13 is
    // highlighted, the user is told and no form opens.
    if (!shown || shown->number(numberField) != qint64(line.number)) {
        m_messages.notice(
            QStringLiteral("Zapis broj %1 više ne postoji (obrisao ga je drugi korisnik).").arg(line.number));
        return false;
    }
    browse->pressChange();
    return true;
}

namespace {

// At its designed size where the area has room; smaller, with its contents scrolling, where not.
void show(OverviewWindow* window, QMdiArea* area)
{
    window->resize(DialogUnits::of(window).size(420, 240));
    showWindow(window, area);
}

} // namespace

OverviewWindow* openOverview(MessageService& service, const store::Location& location, QMdiArea* area)
{
    // The unique_ptr destroys the unshown window when the read fails.
    auto window = std::make_unique<OverviewWindow>(service, location, area);
    if (!window->reload())
        return nullptr;
    // Ownership ends here: from now on closing deletes the window, and a unique_ptr still holding
    // it would delete it a second time.
    OverviewWindow* shown = window.release();
    show(shown, area);
    return shown;
}

OverviewWindow* showAtLogin(MessageService& service, const store::Location& location, QMdiArea* area)
{
    auto window = std::make_unique<OverviewWindow>(service, location, area);
    // The order matters: withDeadline() counts what reload() has just read, and on a fresh window
    // there would be nothing to count.
    if (!window->reload() || window->overview().withDeadline() == 0)
        return nullptr;
    OverviewWindow* shown = window.release();
    show(shown, area);
    // The text is made and told after the window is shown, since it refers the user to the
    // overview for details.
    const QString notice = overdueNotice(shown->overview().overdue);
    if (!notice.isEmpty())
        Messages(service).notice(notice);
    return shown;
}

} // namespace kalvion::obligations

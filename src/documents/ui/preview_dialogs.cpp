/*
 * Turns a typed page selection into a list of page numbers and builds three small dialogs for
 * page, zoom and range input. The dialogs only hold widgets and hand back their values; acting on
 * them is left to the caller. Page numbers and page counts are limited by spin box ranges, while
 * the page range dialog runs its text through parsePageRange() before it lets itself close.
 */
#include "preview_dialogs.h"

#include "data/messages/messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kalvion {

namespace {

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QSpinBox* spin(int value, int low, int high, const QString& name, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    // The range goes first: a new spin box allows 0 to 99 and would cut a value such as 150 down
    // to 99.
    s->setRange(low, high);
    s->setValue(qBound(low, value, high));
    return s;
}

} // namespace

// Items are handled from left to right, and one malformed item rejects the whole text. With 5
// pages, "4-9,2,4" gives 4, 5, 2: the span is cut at the last page and the second 4 is dropped.
std::optional<QList<int>> parsePageRange(const QString& text, int pageCount)
{
    static const QRegularExpression item(QStringLiteral("^\\s*(\\d*)\\s*(-?)\\s*(\\d*)\\s*$"));
    QList<int> pages;
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[,;]")));
    for (const QString& part : parts) {
        // Blank items are skipped, so "1,,3" and a trailing comma are accepted.
        if (part.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch())
            return std::nullopt;
        const bool span = !m.captured(2).isEmpty();
        bool ok1 = true;
        bool ok2 = true;
        // An open end of a span takes the document's limit: with 5 pages "-2" is 1 to 2, "3-" is 3
        // to 5 and a lone "-" is 1 to 5. Without a dash b equals a, so "3" is a span of one page.
        const int a = m.captured(1).isEmpty() ? (span ? 1 : -1) : m.captured(1).toInt(&ok1);
        const int b = m.captured(3).isEmpty() ? (span ? pageCount : a) : m.captured(3).toInt(&ok2);
        // The pattern also matches two numbers with just a space between them, such as "3 5"; the
        // last test refuses these. Page 0 and numbers too large for an int fail here too.
        if (!ok1 || !ok2 || a < 1 || (!span && !m.captured(3).isEmpty()))
            return std::nullopt;
        // Refuses "4-2", and also "7-" in a document of 5 pages, where b is 5.
        if (b < a)
            return std::nullopt;
        // A number beyond the end adds nothing but is no error by itself: with 5 pages "2,9" gives
        // just 2, while "9" alone leaves the list empty and is refused below. The cut at pageCount
        // also bounds the loop for a huge second number.
        for (int p = a; p <= qMin(b, pageCount); ++p)
            if (!pages.contains(p))
                pages.append(p);
    }
    if (pages.isEmpty())
        return std::nullopt;
    return pages;
}

// ---- Idi na stranu ---------------------------------------------------------------------------

GoToPageDialog::GoToPageDialog(int current, int pageCount, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("goToPageDialog"));
    setWindowTitle(QStringLiteral("Idi na stranu"));
    auto* form = new QFormLayout;
    // qMax keeps the range valid when the document has no pages.
    m_page = spin(current, 1, qMax(1, pageCount), QStringLiteral("page"), this);
    form->addRow(QStringLiteral("Strana:"), m_page);
    auto* hint = new QLabel(QStringLiteral("Upiši broj strane od 1 do %1").arg(pageCount), this);
    hint->setObjectName(QStringLiteral("hint"));
    auto* ok = button(QStringLiteral("Potvrdi"), QStringLiteral("okButton"), this);
    auto* cancel = button(QStringLiteral("Prekini"), QStringLiteral("cancelButton"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    // The current number is selected, so the first digit typed replaces it.
    m_page->selectAll();
}

int GoToPageDialog::page() const
{
    return m_page->value();
}

// ---- Promijeni pogled ------------------------------------------------------------------------

ViewDialog::ViewDialog(const QStringList& zoomChoices, const QString& zoom, int across, int down, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("viewDialog"));
    setWindowTitle(QStringLiteral("Promijeni pogled"));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    m_zoom->addItems(zoomChoices);
    // An editable combo box takes a text outside its list, so a typed zoom shows here unchanged.
    m_zoom->setCurrentText(zoom);
    m_across = spin(across, 1, 8, QStringLiteral("across"), this);
    m_down = spin(down, 1, 8, QStringLiteral("down"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pogled"), m_zoom);
    form->addRow(QStringLiteral("Vodoravno"), m_across);
    form->addRow(QStringLiteral("Okomito"), m_down);
    auto* ok = button(QStringLiteral("Potvrdi"), QStringLiteral("okButton"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// Comes back as typed, neither trimmed nor checked; PreviewWindow::askView() does both.
QString ViewDialog::zoom() const
{
    return m_zoom->currentText();
}

int ViewDialog::across() const
{
    return m_across->value();
}

int ViewDialog::down() const
{
    return m_down->value();
}

// ---- Strane za ispis -------------------------------------------------------------------------

PageRangeDialog::PageRangeDialog(const QString& range, int pageCount, MessageService& service, QWidget* parent)
    : QDialog(parent), m_pageCount(pageCount), m_service(service)
{
    setObjectName(QStringLiteral("pageRangeDialog"));
    setWindowTitle(QStringLiteral("Strane za ispis"));
    // An empty range opens as "1-", because accept() would refuse an empty text.
    m_range = new QLineEdit(range.isEmpty() ? AllPages : range, this);
    m_range->setObjectName(QStringLiteral("range"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Strane za ispis:"), m_range);
    auto* reset = button(QStringLiteral("Reset"), QStringLiteral("resetButton"), this);
    auto* ok = button(QStringLiteral("Potvrdi"), QStringLiteral("okButton"), this);
    auto* cancel = button(QStringLiteral("Prekini"), QStringLiteral("cancelButton"), this);
    ok->setDefault(true);
    connect(reset, &QPushButton::clicked, this, [this] { m_range->setText(AllPages); });
    connect(ok, &QPushButton::clicked, this, &PageRangeDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

QString PageRangeDialog::range() const
{
    return m_range->text().trimmed();
}

// Checks before closing, so accepted() is emitted only for a text that parses. A refused text
// stays in the open dialog for correction, and m_pages keeps its old value.
void PageRangeDialog::accept()
{
    const std::optional<QList<int>> pages = parsePageRange(m_range->text(), m_pageCount);
    if (!pages) {
        Messages(m_service).notice(QStringLiteral("\"%1\" nije ispravan izbor strana. Upišite brojeve strana od 1 do "
                                                  "%2, npr. 1-3,5 (\"1-\" su sve strane).")
                                       .arg(m_range->text().trimmed())
                                       .arg(m_pageCount));
        m_range->setFocus();
        return;
    }
    m_pages = *pages;
    QDialog::accept();
}

} // namespace kalvion

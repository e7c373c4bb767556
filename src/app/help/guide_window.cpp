/*
 * Shows the guide as rendered Markdown, with a list of its sections beside it and a search line
 * above. The document is loaded once, and its level 2 headings then serve as the index that
 * fillContents(), showSection() and currentSection() walk anew on each call. A heading's text is
 * the key between list and document. The browser holds the rest of the state: its scroll position
 * decides the current section, its text cursor where the next search starts.
 */
#include "guide_window.h"

#include "user_guide.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace kalvion::help {

namespace {

// The guide's section headings ("## …") as blocks of the rendered document.
QList<QTextBlock> sectionBlocks(const QTextDocument& document)
{
    // The blocks are handles into the document, in reading order, and are of use only while it
    // lives. Headings of other levels are left out.
    QList<QTextBlock> blocks;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() == 2)
            blocks.append(b);
    }
    return blocks;
}

} // namespace

GuideWindow::GuideWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Upute"));
    setWindowTitle(Title);
    // Closing destroys the window, so a pointer kept elsewhere has to be a guarded one, like the
    // frame's QPointer.
    setAttribute(Qt::WA_DeleteOnClose);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("trazi"));
    m_search->setPlaceholderText(QStringLiteral("Traži u uputama"));
    m_search->setAccessibleName(QStringLiteral("Traži u uputama"));
    m_search->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel(QStringLiteral("&Traži :"), this);
    searchLabel->setBuddy(m_search);
    m_searchStatus = new QLabel(this);
    m_searchStatus->setObjectName(QStringLiteral("trazenje"));

    m_contents = new QListWidget(this);
    m_contents->setObjectName(QStringLiteral("sadrzaj"));
    m_contents->setAccessibleName(QStringLiteral("Sadržaj"));

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("tekst"));
    m_browser->setAccessibleName(QStringLiteral("Upute"));
    m_browser->setOpenExternalLinks(false);
    // A click on a link would otherwise load its target in place of the guide, and the list would
    // name sections that are gone.
    m_browser->setOpenLinks(false);
    m_browser->document()->setMarkdown(guideText());

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 3);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_searchStatus);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(splitter, 1);

    fillContents();
    // The list must be filled first, since the column's hint is measured from its items. A hint of
    // 200 with a frame of 1 gives 200 + 2 + 8 = 210.
    splitter->setSizes({m_contents->sizeHintForColumn(0) + 2 * m_contents->frameWidth() + 8, 660});
    // Activation covers the keyboard. Where the platform activates on a single click both signals
    // arrive, and the second call just shows the same section again.
    connect(m_contents, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { showSection(item->text()); });
    connect(m_contents, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { showSection(item->text()); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { find(m_search->text()); });
    connect(m_search, &QLineEdit::textChanged, m_searchStatus, &QLabel::clear);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    auto* findNext = new QShortcut(QKeySequence::FindNext, this);
    connect(findNext, &QShortcut::activated, this, [this] { find(m_search->text()); });
    auto* focusSearch = new QShortcut(QKeySequence::Find, this);
    connect(focusSearch, &QShortcut::activated, m_search, [this] { m_search->setFocus(); m_search->selectAll(); });

    resize(900, 620);
}

void GuideWindow::fillContents()
{
    for (const QTextBlock& b : sectionBlocks(*m_browser->document()))
        m_contents->addItem(b.text());
}

// Of several sections with the same heading the first is shown; with no match the view stays as it
// was and the result is false.
bool GuideWindow::showSection(const QString& heading)
{
    for (const QTextBlock& b : sectionBlocks(*m_browser->document())) {
        if (b.text() != heading)
            continue;
        QTextCursor cursor(b);
        // Moving the cursor may scroll just far enough to make it visible, so it has to come
        // before the scroll bar is set. It also makes the next search start from this section.
        m_browser->setTextCursor(cursor);
        // The heading at the top of the view, not merely somewhere in it.
        const QRectF box = m_browser->document()->documentLayout()->blockBoundingRect(b);
        // The scroll bar limits the value to its range, so a heading close to the end may stay
        // below the top, and currentSection() can then name an earlier section.
        m_browser->verticalScrollBar()->setValue(int(box.top()));
        const QList<QListWidgetItem*> items = m_contents->findItems(heading, Qt::MatchExactly);
        if (!items.isEmpty())
            m_contents->setCurrentItem(items.first());
        return true;
    }
    return false;
}

QString GuideWindow::currentSection() const
{
    const int top = m_browser->verticalScrollBar()->value();
    QString current;
    for (const QTextBlock& b : sectionBlocks(*m_browser->document())) {
        // The extra 1 makes up for the rounding in showSection(): a heading at 812.6 scrolls to
        // 812, and 812.6 is not above 813, so it counts as reached. Above the first heading the
        // result is empty.
        if (m_browser->document()->documentLayout()->blockBoundingRect(b).top() > top + 1)
            break;
        current = b.text();
    }
    return current;
}

bool GuideWindow::find(const QString& text)
{
    if (text.isEmpty())
        return false;
    // The search runs on from the cursor and selects what it finds, so repeating the same text
    // moves to the next match.
    if (m_browser->find(text))
        return true;
    // Round again from the top.
    m_browser->moveCursor(QTextCursor::Start);
    // When this second pass fails too, the cursor has already been moved, so the guide is left at
    // its start.
    const bool found = m_browser->find(text);
    m_searchStatus->setText(found ? QString() : QStringLiteral("Nije pronađeno."));
    return found;
}

} // namespace kalvion::help

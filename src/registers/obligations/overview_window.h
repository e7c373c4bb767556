// "Pregled obveza": what is due or overdue in the documentation (data/rules/obligations.h), grouped by
// kind, the most urgent first, overdue lines in red. Each line opens its record's form: the
// register's browse opens on the record and its change form opens over it. The frame opens the
// overview after login when a deadline is near or past, and from the menu "Podaci".
#pragma once

#include "data/messages/messages.h"
#include "data/rules/obligations.h"
#include "data/store/location.h"

#include <QWidget>
#include <memory>

class QLabel;
class QMdiArea;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kalvion {
class DataContext;
class MessageService;
} // namespace kalvion

namespace kalvion::obligations {

inline const QString WindowName = QStringLiteral("PregledObveza");
inline const QString Title = QStringLiteral("Pregled obveza");

// What the login notice says for this many overdue items; empty when there are none.
QString overdueNotice(int overdue);

class OverviewWindow : public QWidget
{
    Q_OBJECT
public:
    // Reads the overview on opening (see reload()).
    // On the store `location`; its lines open their registers on the same store.
    OverviewWindow(MessageService& service, const store::Location& location, QMdiArea* area,
                   QWidget* parent = nullptr);
    ~OverviewWindow() override;

    // Reads the store afresh; false (after telling the user) when it cannot be read.
    bool reload();
    const Overview& overview() const { return m_overview; }
    QTreeWidget* tree() const { return m_tree; }

    // Opens the form of the line's record over its register's browse; false when the record no
    // longer exists (told) or the register cannot be opened.
    bool openLine(const Line& line);
    // The highlighted line's record; nothing on a heading.
    void openCurrent();

private:
    void build();
    void fill();
    void updateButtons();
    const Line* lineOf(const QTreeWidgetItem* item) const;

    MessageService& m_service;
    QMdiArea* m_area;
    Messages m_messages;
    std::unique_ptr<DataContext> m_context;
    Overview m_overview;
    qint32 m_today = 0;
    QLabel* m_summary = nullptr;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_open = nullptr;
};

// Opens the overview in `area` (top-level without one); nullptr when the store cannot be read
// (the user has been told).
OverviewWindow* openOverview(MessageService& service, const store::Location& location, QMdiArea* area);
// After login: opens the overview only when a deadline is near or past (Overview::withDeadline),
// and tells how many items are overdue. Returns the window it opened, or nullptr.
OverviewWindow* showAtLogin(MessageService& service, const store::Location& location, QMdiArea* area);

} // namespace kalvion::obligations

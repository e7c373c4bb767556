// The generic browse window (procedure "Browse" + table label), driven by a BrowseDecl:
// title and icon, a sheet of sort tabs over one list, locators, the standard buttons with
// their enabling rules, print and other buttons, numbering of new records, the register's
// form, and select mode for lookups.
#pragma once

#include "declarations.h"
#include "environment.h"
#include "request.h"
#include "session.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QStackedWidget;
class QVBoxLayout;

namespace kalvion {

class RecordList;
class TableManager;

class BrowseWindow : public QWidget
{
    Q_OBJECT
public:
    using SelectDone = std::function<void(Response, const Record& chosen)>;

    // Opens a browse in normal mode with a session (data context) of its own, shown as a
    // subwindow of env.area (or top-level). Returns nullptr when its table cannot be opened
    // (the data layer has told the user).
    static BrowseWindow* open(BrowseDecl decl, const WindowEnvironment& env);
    // Opens a browse in select mode from `caller`, which stays disabled until the browse
    // closes, on the caller's session. `done` receives completed with the chosen record, or
    // cancelled; it is called once, when the browse closes.
    static BrowseWindow* openSelect(BrowseDecl decl, const WindowEnvironment& env, SessionPtr session,
                                    QWidget* caller, SelectDone done);

    ~BrowseWindow() override;

    const BrowseDecl& decl() const { return m_decl; }
    bool isSelectMode() const { return m_select; }
    const WindowEnvironment& environment() const { return m_env; }
    SessionPtr session() const { return m_session; }
    DataContext& context() const { return m_session->context(); }
    TableManager& table() const;
    Messages& messages() const;
    RecordList* list() const { return m_list; }

    int currentTab() const;
    void setCurrentTab(int index); // re-sorts, keeps the highlighted record
    // The highlighted row's record; nullopt while the list is empty.
    std::optional<Record> highlighted() const;
    // Reads the highlighted record afresh into the table's record buffer; false when none.
    bool loadHighlighted();
    int rowCount() const;

    // Re-reads the list, keeping the highlighted record where possible.
    void refresh();
    // Re-reads the list and highlights this record (or where it would stand).
    void refreshAt(const Record& record);

    // The buttons' code paths; keys, double-click and the pop-up menu go through these.
    // Each does nothing when its button is absent or disabled.
    void pressInsert();
    void pressChange();
    void pressDelete();
    void pressSelect();
    void pressClose();
    void pressHelp();
    // "Izvoz": asks where, then exportList().
    void pressExport();
    // The list as it stands (order, range, columns) into a CSV file; a failure is told.
    bool exportList(const QString& path);
    // "Uvoz": asks for a file, then importRecords().
    void pressImport();
    // New records of the register from a CSV file: checked, asked about, stored (list_import.h).
    bool importRecords(const QString& path);

    // Starts a document by procedure name through the program's document launcher; when no
    // launcher knows it, Poruka27 ("Procedura %Message nije definirana.") and false.
    bool startDocument(const QString& procedure);

    QPushButton* button(const QString& objectName) const;

    // Closes with this response (select mode hands the highlighted record over).
    void finish(Response response);

signals:
    void closedWith(kalvion::Response response);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc closes a browse opened for a choice, as "&Zatvori" does (nothing is chosen); Return on
    // a focused button presses it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    BrowseWindow(BrowseDecl decl, const WindowEnvironment& env, SessionPtr session, bool select);
    bool openTable();
    void build();
    void start();
    void complete(Response response); // hands the answer over once; closing is separate
    void updateButtons();
    void tabChanged(int index);
    void openForm(RequestMode mode);
    void onListAction(int action);
    void pressButton(int index);
    QList<qint64> rangeOf(int tab);

    // How often an open list asks whether the data changed elsewhere.
    static constexpr int ChangeWatchMs = 2000;

    BrowseDecl m_decl;
    WindowEnvironment m_env;
    SessionPtr m_session;
    bool m_select = false;
    bool m_tableOpen = false;
    bool m_finished = false;
    quint64 m_seenStamp = 0; // the data stamp the list was last read at
    Response m_response = Response::Cancelled;
    SelectDone m_done;

    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_tabExtras = nullptr;
    QLabel* m_locatorPrompt = nullptr;
    QLineEdit* m_locator = nullptr;
    RecordList* m_list = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_selectButton = nullptr;
    QPushButton* m_close = nullptr;
    QList<QPushButton*> m_buttons; // the declared ones, in order
};

} // namespace kalvion

// The frame `Main`: the program's one top-level window, with the menu bar, the toolbar and the
// MDI area in which every register opens. While it opens it reads the organisation record into
// the program-wide values and lets the user in through the login or the first-run window.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <memory>

class QMdiArea;
class QToolBar;

namespace kalvion::help {
class GuideWindow;
}

namespace kalvion {
class DataContext;
class MessageService;
} // namespace kalvion

namespace kalvion::app {

// Opens a new copy of a register's browse in the frame's MDI area (registers::openBrowse in the
// program).
using RegisterOpener = std::function<bool(const QString& procedure, QMdiArea* area, MessageService& service)>;

// How the user is let in while the frame opens.
enum class Gate { Login, FirstRun };
// Runs the gate's window modally on the frame's data context; the outcome is AKTIVNIKORISNIK.
using GateRunner = std::function<void(Gate gate, DataContext& context)>;
// The login window `password` or the first-run window `PrvoPokretanje`.
void runGateWindow(Gate gate, DataContext& context);

// One way of opening a register from the menu or the toolbar.
struct RegisterEntry
{
    QString text;      // the menu entry's or the button's text
    QString icon;      // toolbar buttons: the icon's name ("partner.ico")
    QString procedure; // the register's browse; empty for "Izlaz iz programa"
};
// The "Podaci     " menu and the toolbar, in their order.
const QList<RegisterEntry>& dataMenuEntries();
const QList<RegisterEntry>& toolbarEntries();

class Main : public QMainWindow
{
    Q_OBJECT
public:
    static inline const QString Procedure = QStringLiteral("Main");
    static inline const QString Title = QStringLiteral("Kalvion - verzija 1.02");

    Main(MessageService& service, RegisterOpener openRegister, QWidget* parent = nullptr);
    ~Main() override;

    // The opening steps: the organisation values, the login or the first run, then the frame
    // is shown. False when nobody was let in (or the organisation table cannot be opened): the
    // frame is then closed at once, without having been usable.
    bool open(const GateRunner& gate = runGateWindow);

    QMdiArea* mdiArea() const { return m_area; }
    QToolBar* toolbar() const { return m_toolbar; }
    // "Upute" (F1): the guide's window, opened at the section of the register in front; and
    // "O programu".
    void showGuide();
    void showAbout();
    help::GuideWindow* guideWindow() const;
    DataContext& context() const { return *m_context; }

signals:
    // The frame has closed with every child window: the run is over.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void openRegister(const QString& procedure);
    void setUpPrinter();
    void openActivityLog();
    void showAsLeft();   // the geometry kept in NIVASK.INI, or maximised
    void keepGeometry(); // into NIVASK.INI, as the user leaves the frame
    bool closeRegisterWindows();
    void finishClosing();

    MessageService& m_service;
    RegisterOpener m_openRegister;
    std::unique_ptr<DataContext> m_context;
    QMdiArea* m_area = nullptr;
    QToolBar* m_toolbar = nullptr;
    QPointer<help::GuideWindow> m_guide;
    bool m_procedurePushed = false;
    bool m_organisationOpen = false;
    bool m_shownOnce = false;
    bool m_closed = false;
};

} // namespace kalvion::app

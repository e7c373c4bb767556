// The print preview "Pregled ispisa": the pages of a finished document, with the menus "Ispis",
// "Strana" and "Pogled", the tool buttons "Ispiši", "Odustani" and "Pogled", the page, across,
// down and zoom entries, and the page and zoom in the status bar. It prints the chosen pages on
// the printer in use and saves the document as a PDF. It opens maximised and keeps its normal
// position in NIVASK.INI under "_PreviewWindow_".
#pragma once

#include "documents/engine/page_model.h"

#include <QMainWindow>
#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QSpinBox;

namespace kalvion {

class MessageService;
class PageView;

namespace platform {
class PrintSystem;
}

class PreviewWindow : public QMainWindow
{
    Q_OBJECT
public:
    static inline const QString SettingsSection = QStringLiteral("_PreviewWindow_");

    // The zoom choices of the "Pogled" menu, in order, and their status-bar texts.
    static QStringList zoomChoices();
    static QStringList zoomStatusTexts();

    // `documentTitle`: the document's caption, proposed as the PDF's file name.
    PreviewWindow(PageModel model, const QString& documentTitle, MessageService& service, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    const PageModel& model() const { return m_model; }
    PageView* view() const { return m_view; }

    // Opens the window maximised over its stored normal position.
    void open();

    // Current page (from 1) and the status-bar texts.
    int currentPage() const;
    void goToPage(int page);
    QString pageStatus() const;
    QString zoomStatus() const;
    QString zoomText() const;

    // A zoom by its menu text ("75% smanjenje") or as typed ("150", "150%"); false when the
    // text is neither.
    bool applyZoom(const QString& text);
    void setPagesShown(int across, int down);

    // The pages chosen in "Strane za ispis" (all by default).
    QString pageRange() const { return m_range; }
    QList<int> chosenPages() const { return m_pages; }
    bool setPageRange(const QString& range);

    // The print service "Ispis" asks (the system's by default) and the printer it paints on
    // (by default one made for the printer in use; tests give a PDF printer). The status bar
    // names the printer in use.
    void usePrintSystem(platform::PrintSystem& system, QPrinter* target = nullptr);
    QString printerStatus() const;

    // "Ispis": prints the chosen pages on the printer in use as the job of the document's caption
    // and closes the preview. A job the printer did not take is shown and the preview stays open;
    // a job held by a stopped printer is shown and the preview closes.
    bool print();
    // "Snimi kao": writes the chosen pages to `file` as a PDF; a failure is shown.
    bool saveAs(const QString& file);

signals:
    void printed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void refresh();
    void nextPage();
    void previousPage();
    void askPage();
    void askView();
    void askRange();
    void askSaveAs();
    void zoomEntered();
    void storePosition();
    void showPrinterInUse();

    PageModel m_model;
    QString m_title;
    MessageService& m_service;
    PageView* m_view = nullptr;
    QSpinBox* m_page = nullptr;
    QSpinBox* m_across = nullptr;
    QSpinBox* m_down = nullptr;
    QComboBox* m_zoom = nullptr;
    QLabel* m_zoomStatus = nullptr;
    QLabel* m_pageStatus = nullptr;
    QLabel* m_printerStatus = nullptr;
    platform::PrintSystem* m_printSystem = nullptr;
    QPrinter* m_printTarget = nullptr;
    QList<QAction*> m_zoomActions;
    QString m_zoomText;
    QString m_zoomStatusText;
    QString m_range;
    QList<int> m_pages;
    bool m_updating = false;
};

} // namespace kalvion

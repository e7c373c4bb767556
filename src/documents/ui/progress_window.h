// The progress window of a running document: caption = the document's title, a top text line,
// the thermometer with "<n>% Complete" under it and "Prekini" ("Cancel Report"). Period lists
// add "Od datuma :" and "Do datuma :" bound to ODDATUM and DODATUM and the button "Ispiši", which
// starts the pass and then alternates "Pauziraj" / "Ponovi".
//
// The window only shows and asks; the document session (document_session.h) connects its
// signals to the runner. Esc and the close box cancel like "Prekini".
#pragma once

#include "documents/runner/document.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kalvion {

class MessageService;

class ProgressWindow : public QDialog
{
    Q_OBJECT
public:
    enum class State {
        Waiting, // period lists before "Ispiši"
        Running,
        Paused,
        Ended,
    };

    ProgressWindow(const DocumentInfo& info, MessageService& service, QWidget* parent = nullptr);
    ~ProgressWindow() override;

    State state() const { return m_state; }
    bool hasPeriod() const { return m_period; }

    void setProgress(int percent);
    void setTopText(const QString& text);

    // Closes the window for good (the run has ended), storing its position where the document
    // keeps it.
    void finish();

signals:
    void beginRequested();  // "Ispiši" (the period has been written to ODDATUM and DODATUM)
    void pauseRequested();  // "Pauziraj"
    void resumeRequested(); // "Ponovi"
    void cancelRequested(); // "Prekini", Esc or the close box

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPlain();
    void buildPeriod();
    void placeWindow();
    void storePosition();
    void printPressed();
    bool takePeriod();
    bool takeDate(QLineEdit* entry, const QString& valueName);

    DocumentInfo m_info;
    MessageService& m_service;
    bool m_period = false;
    State m_state = State::Running;
    QLabel* m_top = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_print = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
};

} // namespace kalvion

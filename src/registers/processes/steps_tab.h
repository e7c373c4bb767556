// The list of a process's steps on the tab "3) Koraci procesa" of the process form, with its
// buttons: up, down and renumber (icons only) on the left, "&Dodaj", "&Promijeni", "&Briši" on
// the right, which call the step form. It lists the steps of the number the form shows in
// "Int. broj procesa :", read afresh whenever the form refreshes or that number is left.
// Steps are stored at once, whatever becomes of the process form afterwards.
#pragma once

#include "windows/session.h"

#include <QWidget>

class QPushButton;
class QToolButton;

namespace kalvion {
class Record;
class RecordList;
class TableManager;
class UpdateForm;
} // namespace kalvion

namespace kalvion::processes {

class StepsTab : public QWidget
{
    Q_OBJECT
public:
    // The tab of `form`; its steps table is opened in the form's session until the tab goes.
    static QWidget* make(UpdateForm& form);
    ~StepsTab() override;

    RecordList* list() const { return m_list; }
    quint32 process() const { return m_process; }
    // Lists the steps of the number the form shows now.
    void sync();

    // A new process: the first number from `from` that no step belongs to.
    quint32 freeNumber(quint32 from);
    // A new process given up: the steps added to it through this tab go, in one transaction.
    void dropAddedSteps();

    // The buttons' code paths; the list's keys and pop-up menu go through these too.
    void pressUp();
    void pressDown();
    void pressRenumber();
    void pressInsert();
    void pressChange();
    void pressDelete();

protected:
    void showEvent(QShowEvent* event) override;

private:
    explicit StepsTab(UpdateForm& form);
    TableManager& steps() const;
    bool editable() const;
    void updateButtons();
    void openStepForm(int mode);
    bool loadHighlighted();
    void afterMove(bool moved, const Record& step);

    UpdateForm& m_form;
    SessionPtr m_session; // keeps the context alive for as long as the tab holds its table
    bool m_open = false;
    quint32 m_process = 0;
    RecordList* m_list = nullptr;
    QList<quint32> m_added; // steps added while the form holds a new process
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QToolButton* m_renumber = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace kalvion::processes

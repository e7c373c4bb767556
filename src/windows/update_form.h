// The generic update form (procedure "Update" + table label), driven by a FormDecl. It works on
// the record buffer of its table in the register window's session: insert (primed by the data
// layer, then by the register), change, view (read-only as declared; answers cancelled) and
// delete (no window: Poruka11, then remove; Poruka36 offers a retry after a failure).
//
// The code, by behaviour:
//   update_form.cpp          opening and closing, the record and its controls (show, take over)
//   update_form_build.cpp    the window and its controls built from the declaration
//   update_form_fields.cpp   the first focus; focus, Enter and leaving a field; date checks;
//                            putting the focus back
//   update_form_lookups.cpp  related-record names, lookups on focus, lookup buttons, select browses
//   update_form_history.cpp  the field history (Ctrl+H)
//   update_form_finish.cpp   OK, Cancel, Esc and the close box; delete mode
#pragma once

#include "declarations.h"
#include "environment.h"
#include "request.h"
#include "session.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QPushButton;
class QTabWidget;

namespace kalvion {

class TableManager;
struct FormControl;

class UpdateForm : public QWidget
{
    Q_OBJECT
public:
    using Done = std::function<void(Response)>;

    // Opens the form from `caller` (disabled until the form closes). Insert mode primes the
    // buffer first; change and view show what the buffer holds. In delete mode no window opens:
    // `done` has been called when this returns, and the result is nullptr.
    static UpdateForm* open(FormDecl decl, RequestMode mode, const WindowEnvironment& env, SessionPtr session,
                            QWidget* caller, Done done);

    ~UpdateForm() override;

    const FormDecl& decl() const { return m_decl; }
    RequestMode mode() const { return m_mode; }
    const WindowEnvironment& environment() const { return m_env; }
    SessionPtr session() const { return m_session; }
    DataContext& context() const { return m_session->context(); }
    TableManager& table() const;
    Record& record() const;
    Messages& messages() const;

    // The control bound to a field (qualified name) or carrying that object name.
    QWidget* control(const QString& name) const;
    // What the control shows or holds now, as text (also for unbound controls).
    QString text(const QString& field) const;
    // Sets a field in the record and shows it.
    void setValue(const QString& field, const QVariant& value);
    // The field's value in the record, after taking over what the controls hold.
    QVariant value(const QString& field);

    // Shows the record in every control and re-reads the related-record displays.
    void refresh();
    // Takes over into the record every control that shows something other than what it last
    // agreed on with the record, however that got there (typing, the mouse, a lookup, the field
    // history, the program, an assistive tool).
    void takeOver();

    // Something was changed since the record was loaded: a control shows another value than the
    // record gave it, or a change was already taken over (or marked by the register).
    bool isChanged() const;
    void markChanged() { m_changed = true; }

    // The buttons' code paths (also Esc and the close box for cancel).
    void pressOk();
    void pressCancel();
    // Ctrl+H in a field's control.
    void recallHistory(const QString& field);

    // Opens another register's browse in select mode from this form (lookups); false when the
    // program has no such browse (Poruka27 shown).
    bool openSelectBrowse(const QString& procedure, std::function<void(Response, const Record&)> done);

signals:
    void closedWith(kalvion::Response response);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UpdateForm(FormDecl decl, RequestMode mode, const WindowEnvironment& env, SessionPtr session);
    // update_form.cpp
    bool openTables();
    void primeOpened();
    FormControl* controlOf(QObject* widget) const;
    bool takeOver(FormControl* c);
    // update_form_build.cpp
    void build();
    QWidget* buildTab(const FormTab& tab);
    void showHelp(const QStringList& lines);
    // update_form_fields.cpp
    void focusFirstEntry();
    void focusIn(FormControl* c, Qt::FocusReason reason);
    void fieldLeft(FormControl* c);
    void refocus(FormControl* c);
    bool datesValid();
    // update_form_lookups.cpp
    void refreshDisplays();
    void lookupOnFocus(FormControl* c);
    void runButtonLookup(FormControl* c);
    // update_form_history.cpp
    void rememberHistory();
    // update_form_finish.cpp
    bool store();
    static void deleteWithoutWindow(const FormDecl& decl, DataContext& context, const Done& done);
    static void runDelete(TableManager& table, Messages& messages, const Done& done);
    void complete(Response r);
    void finish(Response r);
    void keyPressEvent(QKeyEvent* event) override;

    FormDecl m_decl;
    RequestMode m_mode;
    WindowEnvironment m_env;
    SessionPtr m_session;
    Done m_done;
    bool m_changed = false; // a change was taken over into the record
    bool m_loading = false;
    bool m_finished = false;
    bool m_inFieldLeft = false;
    QString m_skipLookupFor; // focus returning from a lookup does not look up again
    QList<FormControl*> m_controls;
    QList<TableId> m_opened;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_helpButtons = 0;
};

} // namespace kalvion

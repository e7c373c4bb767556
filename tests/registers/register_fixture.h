// Helpers of the register tests: records stored through a data context of the test's own, the
// register windows opened through the registry, and typing into their controls.
#pragma once

#include "data/context.h"
#include "data/globals.h"
#include "data/table_manager.h"
#include "registers/registry.h"
#include "windows/browse_window.h"
#include "windows/document_launcher.h"
#include "windows/record_list.h"
#include "windows/update_form.h"

#include "support/scripted_messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <functional>

namespace kalvion::test {

// Stores one record of `table` through a fresh context; `fill` sets the fields after priming.
inline bool storeRecord(MessageService& service, TableId table, const std::function<void(Record&)>& fill)
{
    DataContext context(service);
    TableManager& t = context.table(table);
    if (!ok(t.open()))
        return false;
    t.prime();
    fill(t.record());
    const bool stored = ok(t.insert());
    t.close();
    return stored;
}

// The stored record found by `key` with the values `fill` sets; nullopt when there is none.
inline std::optional<Record> fetchRecord(MessageService& service, TableId table, KeyRef key,
                                         const std::function<void(Record&)>& fill)
{
    DataContext context(service);
    TableManager& t = context.table(table);
    if (!ok(t.open()))
        return std::nullopt;
    t.record().clear();
    fill(t.record());
    std::optional<Record> found;
    if (ok(t.fetch(key)))
        found = t.record();
    t.close();
    return found;
}

// The visible top-level window of this procedure (forms and browses open top-level without an
// MDI area).
template <class T> T* topWindow(const QString& procedure)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == procedure && w->isVisible())
            if (auto* t = qobject_cast<T*>(w))
                return t;
    }
    return nullptr;
}

inline UpdateForm* openForm(const QString& procedure)
{
    return topWindow<UpdateForm>(procedure);
}

inline void closeAllWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Replaces an entry's text as a user types it; Enter completes the entry.
inline void typeInto(UpdateForm* form, const QString& field, const QString& text, bool complete = false)
{
    auto* e = qobject_cast<QLineEdit*>(form->control(field));
    QVERIFY2(e, qPrintable(field));
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    for (const QChar c : text) {
        // Key events carry any character; QTest's key clicks only Latin-1 ones.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &press);
        QApplication::sendEvent(e, &release);
    }
    if (complete)
        QTest::keyClick(e, Qt::Key_Return);
}

inline void click(QWidget* parent, const QString& objectName)
{
    auto* b = parent->findChild<QPushButton*>(objectName);
    QVERIFY2(b, qPrintable(objectName));
    QTest::mouseClick(b, Qt::LeftButton);
}

// A document launcher that only records what it was asked to start, with the hand-over value
// read at that moment.
class FakeLauncher : public DocumentLauncher
{
public:
    bool start(const QString& procedure) override
    {
        started.append(procedure);
        nameAtStart.append(IspisNazivPOD.get());
        numberAtStart.append(IspisBrojRAD.load());
        return true;
    }
    QStringList started;
    QStringList nameAtStart;
    QList<quint32> numberAtStart;
};

// Texts of the messages shown, in order.
inline QStringList texts(const ScriptedMessages& m)
{
    QStringList t;
    for (const ShownMessage& s : m.shown())
        t.append(s.text);
    return t;
}

} // namespace kalvion::test

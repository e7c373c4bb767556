#include "message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include <cstdlib>

namespace kalvion {

namespace {

QMessageBox::Icon iconOf(const ShownMessage& m)
{
    if (m.category == MessageCategory::Question)
        return QMessageBox::Question;
    switch (m.icon) {
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Help:
        return QMessageBox::Information;
    case MessageIcon::Exclamation:
        break;
    }
    return QMessageBox::Warning;
}

QString withLineBreaks(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return t;
}

} // namespace

MessageBoxService::MessageBoxService()
    : m_terminate([] { std::exit(1); })
{
}

Answer MessageBoxService::show(const ShownMessage& message)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // Documents run on worker threads: the box is shown on the GUI thread and this thread
        // waits for the answer.
        Answer answer = Answer::Ok;
        QMetaObject::invokeMethod(
            app, [this, &message, &answer] { answer = show(message); }, Qt::BlockingQueuedConnection);
        return answer;
    }

    QWidget* parent = m_parent ? m_parent() : QApplication::activeWindow();
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setIcon(iconOf(message));
    box.setWindowTitle(message.title);
    box.setText(withLineBreaks(message.text));
    box.setAccessibleName(message.title);
    box.setTextFormat(Qt::PlainText);
    const bool question = message.category == MessageCategory::Question;
    if (question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    for (QAbstractButton* b : box.buttons())
        b->setAccessibleName(b->text().remove(QLatin1Char('&')));
    const int pressed = box.exec();

    if (message.category == MessageCategory::Fatal) {
        if (m_terminate)
            m_terminate();
        return Answer::Ok;
    }
    if (question)
        return pressed == QMessageBox::Yes ? Answer::Yes : Answer::No;
    return Answer::Ok;
}

} // namespace kalvion

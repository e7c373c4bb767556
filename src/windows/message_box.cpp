#include "message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QStyle>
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

// Qt widens a box for its title only by a small margin, while the window manager draws the title
// in its own, often larger and bold, font between an icon and three title-bar buttons: such a
// box shows "Promjene će biti izgubljene!" cut. This box is made wide enough for that.
class TitledMessageBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // Qt sizes the box from its layout's minimum width whenever the layout changes, so the
        // text's label is given the width that the title lacks.
        if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); label && layout()) {
            const int needed = messageBoxTitleWidth(windowTitle(), this);
            // The label shares its row with the icon and the buttons' row may be the widest:
            // widen it until the layout as a whole is wide enough.
            for (int i = 0; i < 3; ++i) {
                layout()->activate();
                const int lacking = needed - layout()->totalMinimumSize().width();
                if (lacking <= 0)
                    break;
                label->setMinimumWidth(qMax(label->minimumWidth(), label->minimumSizeHint().width()) + lacking);
            }
        }
        QMessageBox::showEvent(event);
    }
};

} // namespace

int messageBoxTitleWidth(const QString& title, const QWidget* box)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    const QFontMetrics metrics(font);
    const int bar = qMax(metrics.height() + 8, box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box));
    // The window icon and the minimise, maximise and close buttons, with some air.
    return metrics.horizontalAdvance(title) + 5 * bar;
}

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
    TitledMessageBox box(parent);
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

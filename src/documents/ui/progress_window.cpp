/*
 * Builds a fixed-size window in dialog units and leads it through its states: a period list starts
 * in Waiting, other documents in Running, "Ispiši" switches between Running and Paused, and Ended
 * is final. Button presses change the state first and then emit a signal; progress and text come
 * back through the setters. The dates typed in a period list are written to the program values
 * before the start is announced. Cancelling and the normal end both go through finish(), which
 * stores the position and hides the window.
 */
#include "progress_window.h"

#include "documents/runner/program_values.h"

#include "data/messages/messages.h"
#include "data/settings/settings.h"
#include "data/values/dates.h"
#include "windows/dialog_units.h"
#include "windows/window_fit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace kalvion {

namespace {

const QString CancelTip = QStringLiteral("Cancel Report");

QString percentText(int percent)
{
    return QStringLiteral("%1% Complete").arg(percent);
}

} // namespace

ProgressWindow::ProgressWindow(const DocumentInfo& info, MessageService& service, QWidget* parent)
    : QDialog(parent), m_info(info), m_service(service), m_period(info.progressKind == ProgressKind::Period)
{
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(info.caption);
    // The font must be set before DialogUnits is made, since the units are worked out from it,
    // here and in the two build methods.
    setFont(QFont(QStringLiteral("Arial CE"), 9));
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_state = m_period ? State::Waiting : State::Running;

    const DialogUnits du(font());
    // Without a size from the document, the window is 142 dialog units wide and 108 high with the
    // period entries, or 59 high without them.
    const QSize size = info.progressSize.isValid() ? info.progressSize : QSize(142, m_period ? 108 : 59);
    setFixedSize(du.size(size));

    m_top = new QLabel(this);
    m_top->setObjectName(QStringLiteral("topText"));
    m_top->setAlignment(Qt::AlignCenter);
    m_top->setGeometry(0, du.y(4), width(), du.y(10));

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("thermometer"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setGeometry(du.x(15), du.y(15), du.x(111), du.y(12));

    m_percent = new QLabel(percentText(0), this);
    m_percent->setObjectName(QStringLiteral("percentText"));
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setGeometry(0, du.y(29), width(), du.y(10));

    m_cancel = new QPushButton(QStringLiteral("Prekini"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setToolTip(CancelTip);
    m_cancel->setStatusTip(CancelTip);
    // QDialog makes its buttons auto-default, so without this Enter in a date entry could press
    // "Prekini".
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::reject);

    if (m_period)
        buildPeriod();
    else
        buildPlain();
    // Placing comes last because it works with the final size of the window.
    placeWindow();
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::buildPlain()
{
    const DialogUnits du(font());
    m_cancel->setGeometry(du.x(45), du.y(41), du.x(52), du.y(14));
}

void ProgressWindow::buildPeriod()
{
    const DialogUnits du(font());
    // The helper captures by reference, as it is used only within this method. The slot connected
    // inside it lives on with the entry and therefore copies the entry pointer and the value name.
    const auto dateEntry = [&](const QString& prompt, const QString& name, const QString& valueName, int y) {
        auto* label = new QLabel(prompt, this);
        label->setGeometry(du.x(15), du.y(y + 1), du.x(55), du.y(10));
        auto* entry = new QLineEdit(this);
        entry->setObjectName(name);
        entry->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        entry->setMaxLength(dates::ShortDateLength);
        entry->setText(dates::formatDate(programValue(valueName).toInt()));
        entry->setGeometry(du.x(72), du.y(y), du.x(55), du.y(12));
        label->setBuddy(entry);
        connect(entry, &QLineEdit::editingFinished, this, [this, entry, valueName] {
            // Leaving an entry stores its date only before the start, so the period of a running
            // document is not changed from here.
            if (m_state == State::Waiting)
                takeDate(entry, valueName);
        });
        return entry;
    };
    m_from = dateEntry(QStringLiteral("Od datuma :"), QStringLiteral("fromDate"), QStringLiteral("ODDATUM"), 44);
    m_to = dateEntry(QStringLiteral("Do datuma :"), QStringLiteral("toDate"), QStringLiteral("DODATUM"), 60);

    m_print = new QPushButton(QStringLiteral("Ispiši"), this);
    m_print->setObjectName(QStringLiteral("printButton"));
    m_print->setGeometry(du.x(15), du.y(85), du.x(52), du.y(14));
    m_print->setDefault(true);
    connect(m_print, &QPushButton::clicked, this, &ProgressWindow::printPressed);
    m_cancel->setGeometry(du.x(75), du.y(85), du.x(52), du.y(14));
}

void ProgressWindow::placeWindow()
{
    // Only the top left corner of the stored rectangle is used; the size is the fixed one. Without
    // a usable stored place, the window is centred over the visible parent window or else in the
    // primary screen's working area.
    QRect stored;
    if (m_info.remembersPosition && SettingsFile().windowRect(m_info.name, stored)) {
        // Only where the whole window still lands inside a screen's working area.
        if (storedRectFits(QRect(stored.topLeft(), size()))) {
            move(stored.topLeft());
            return;
        }
    }
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    if (over && over->isVisible())
        area = over->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // The centre minus half the size gives the corner: a window 300 wide around a centre at x =
    // 960 starts at x = 810.
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void ProgressWindow::storePosition()
{
    if (!m_info.remembersPosition)
        return;
    SettingsFile settings;
    settings.setWindowRect(m_info.name, QRect(pos(), size()));
    settings.sync();
}

void ProgressWindow::setProgress(int percent)
{
    // Values outside the scale are cut, so 130 shows as a full bar with "100% Complete".
    percent = qBound(0, percent, 100);
    m_bar->setValue(percent);
    m_percent->setText(percentText(percent));
}

void ProgressWindow::setTopText(const QString& text)
{
    m_top->setText(text);
}

bool ProgressWindow::takeDate(QLineEdit* entry, const QString& valueName)
{
    // A date that does not parse stays in the entry as typed; "Ispiši" then says what is wrong.
    qint32 day = 0;
    if (!dates::parseDate(entry->text().trimmed(), day))
        return false;
    // The value is stored as a day number, and the entry is rewritten in the standard form so that
    // the user sees how the text was understood.
    setProgramValue(valueName, day);
    entry->setText(dates::formatDate(day));
    return true;
}

bool ProgressWindow::takePeriod()
{
    // Checks both entries again, as leaving an entry with a bad date gives no message. It stops at
    // the first bad one; a correct "Od datuma" has then already been stored.
    for (QLineEdit* entry : {m_from, m_to}) {
        if (!takeDate(entry, entry == m_from ? QStringLiteral("ODDATUM") : QStringLiteral("DODATUM"))) {
            Messages(m_service).notice(QStringLiteral("Datum \"%1\" nije ispravan. Upišite datum u obliku %2")
                                           .arg(entry->text().trimmed(), dates::shortDateHint()));
            // Focus and selection let the user type the right date straight over the wrong one.
            entry->setFocus();
            entry->selectAll();
            return false;
        }
    }
    return true;
}

void ProgressWindow::printPressed()
{
    switch (m_state) {
    case State::Waiting:
        if (!takePeriod())
            return;
        // From here on the period is fixed: the entries can still be read but not edited.
        m_from->setReadOnly(true);
        m_to->setReadOnly(true);
        // The state and the caption change before the signal, because a directly connected slot
        // runs inside emit and may already call finish().
        m_state = State::Running;
        m_print->setText(QStringLiteral("Pauziraj"));
        emit beginRequested();
        return;
    case State::Running:
        m_state = State::Paused;
        m_print->setText(QStringLiteral("Ponovi"));
        emit pauseRequested();
        return;
    case State::Paused:
        m_state = State::Running;
        m_print->setText(QStringLiteral("Pauziraj"));
        emit resumeRequested();
        return;
    case State::Ended:
        return;
    }
}

void ProgressWindow::finish()
{
    // A second call does nothing, so the position is stored once, while the window is still shown.
    if (m_state == State::Ended)
        return;
    m_state = State::Ended;
    storePosition();
    hide();
}

void ProgressWindow::reject()
{
    // After a normal end, a late Esc or click sends no cancel request.
    if (m_state == State::Ended)
        return;
    // The window is ended before the signal goes out, so a receiver that calls finish() in answer
    // returns at once.
    finish();
    emit cancelRequested();
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    // The event is refused because reject() hides the window itself; the close box thus takes the
    // same path as "Prekini".
    event->ignore();
    reject();
}

} // namespace kalvion

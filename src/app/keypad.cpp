#include "keypad.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace kalvion::app {

namespace {

bool isKeypadDecimal(const QKeyEvent* key)
{
    if (!key->modifiers().testFlag(Qt::KeypadModifier))
        return false;
    // The keypad's decimal key arrives as a full stop or a comma, by layout.
    return key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma;
}

} // namespace

bool KeypadDecimalFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isKeypadDecimal(key) || (key->key() == Qt::Key_Period && key->text() == QLatin1String(".")))
        return false;
    // The same key as the main keyboard's full stop. The keypad flag stays, so that the
    // replacement passes this filter unchanged.
    QKeyEvent fullStop(type, Qt::Key_Period, key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), QStringLiteral("."), key->isAutoRepeat(), ushort(key->count()));
    QCoreApplication::sendEvent(watched, &fullStop);
    event->setAccepted(fullStop.isAccepted());
    return true;
}

void mapKeypadDecimalToFullStop()
{
    static QPointer<KeypadDecimalFilter> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (!filter)
        filter = new KeypadDecimalFilter(app);
    else
        app->removeEventFilter(filter);
    app->installEventFilter(filter);
}

} // namespace kalvion::app

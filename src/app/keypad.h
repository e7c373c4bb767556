// The numeric keypad's decimal key types a full stop in every window of the program, whatever
// the keyboard layout gives for it (a comma on Croatian layouts), so that dates and amounts can
// be typed on the keypad alone.
#pragma once

#include <QObject>

namespace kalvion::app {

class KeypadDecimalFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the filter on the application once; later calls only move it to the front of the
// application's filters.
void mapKeypadDecimalToFullStop();

} // namespace kalvion::app

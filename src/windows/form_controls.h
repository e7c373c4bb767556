// The controls of the update form and how each shows and takes over a field's value.
// Used by the update form (update_form*.cpp) only.
#pragma once

#include "declarations.h"

#include "data/picture.h"
#include "data/record.h"

#include <QString>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace kalvion {

struct FormControl
{
    FormItem decl;
    int field = -1;             // index in the form's table; -1 for items without a field
    QWidget* control = nullptr; // QLineEdit, QPlainTextEdit, QCheckBox, QGroupBox (radios), custom
    QButtonGroup* radios = nullptr;
    QLabel* prompt = nullptr;
    QLineEdit* name = nullptr;  // related name beside an entry, or the Display item itself
    QToolButton* lookupButton = nullptr;
    QWidget* helpButton = nullptr;
    Picture picture;
    bool edited = false;        // the user changed it since it was last shown
    QString atFocus;            // what it held when it got the focus

    bool holdsValue() const;    // bound to a field of the record
    bool isDateEntry() const { return decl.kind == FormItem::Kind::Entry && picture.kind == Picture::Kind::Date; }
    bool isNumberEntry() const;

    // The record's value into the control.
    void show(const Record& record);
    void showValue(const QVariant& value);
    // The control's value into the record; false when the text is not a valid value of its kind
    // (a date that does not parse); the record is then left as it was.
    bool takeOver(Record& record) const;
    // What the control holds, as text ("1"/"2" for check boxes, the code for radio groups).
    QString text() const;
    bool dateTextValid() const;
};

// Grey look of entries that Tab skips and of related names.
void makeGrey(QWidget* w);
// The prompt without "&", trailing colon and spaces: the accessible name.
QString accessibleFromPrompt(const QString& prompt);

} // namespace kalvion

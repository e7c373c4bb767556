// The controls of the update form and how each shows and takes over a field's value.
// Used by the update form (update_form*.cpp) only.
#pragma once

#include "declarations.h"

#include "data/records/record.h"
#include "data/values/picture.h"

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
    // What the control showed when it last agreed with the record (shown from it or taken over
    // into it). Showing something else, however it got there, is a change to take over.
    QString inStep;
    QString atFocus;            // what it held when it got the focus

    bool holdsValue() const;    // bound to a field of the record
    bool showsValue() const;    // an entry, text, check box or radio group, bound or not
    // Shows something other than what it last agreed on with the record.
    bool differs() const { return showsValue() && text() != inStep; }
    bool isDateEntry() const { return decl.kind == FormItem::Kind::Entry && picture.kind == Picture::Kind::Date; }
    bool isNumberEntry() const;

    // The record's value into the control, which then agrees with the record.
    void show(const Record& record);
    void showValue(const QVariant& value);
    // The control's value into the record; false when the text is not a valid value of its kind
    // (a date that does not parse); the record is then left as it was. On success the control
    // agrees with the record.
    bool takeOver(Record& record);
    // What the control holds, as text ("1"/"2" for check boxes, the code for radio groups).
    QString text() const;
    bool dateTextValid() const;

private:
    bool storeInto(Record& record) const;
};

// Grey look of entries that Tab skips and of related names.
void makeGrey(QWidget* w);
// Tab into a radio group lands on its checked button (the first enabled one while none is), as
// in any radio group, never on the first button: only that button takes Tab, and Space there
// changes nothing. The arrow keys and the mouse reach the others. Follows later checks and
// buttons enabled or disabled after the form is built.
void tabToCheckedButton(QButtonGroup* group);

// The prompt without "&", trailing colon and spaces: the accessible name.
QString accessibleFromPrompt(const QString& prompt);

} // namespace kalvion

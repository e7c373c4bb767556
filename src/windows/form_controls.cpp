/*
 * Moves values between the widgets of a form and a Record, choosing the conversion by the kind of
 * the item. show() fills the widget and notes the resulting text in inStep; takeOver() writes the
 * widget back and renews inStep once the value is stored. Both pass over controls for which
 * holdsValue() is false. The helpers at the end set the grey look, the Tab stop of radio groups
 * and accessible names.
 */
#include "form_controls.h"

#include "data/values/dates.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kalvion {

bool FormControl::holdsValue() const
{
    return field >= 0 && !decl.unbound && showsValue();
}

bool FormControl::showsValue() const
{
    switch (decl.kind) {
    case FormItem::Kind::Entry:
    case FormItem::Kind::Text:
    case FormItem::Kind::Password:
    case FormItem::Kind::Check:
    case FormItem::Kind::Radio:
        return control != nullptr;
    default:
        return false;
    }
}

bool FormControl::isNumberEntry() const
{
    return decl.kind == FormItem::Kind::Entry && picture.kind == Picture::Kind::Number;
}

void FormControl::show(const Record& record)
{
    if (!holdsValue())
        return;
    showValue(record.value(field));
    // Read back from the widget rather than taken from the record, so that it has the same
    // formatting as later results of text().
    inStep = text();
}

void FormControl::showValue(const QVariant& value)
{
    switch (decl.kind) {
    case FormItem::Kind::Entry: {
        auto* e = static_cast<QLineEdit*>(control);
        if (picture.kind == Picture::Kind::Date)
            e->setText(dates::formatDate(qint32(value.toLongLong())));
        else if (picture.kind == Picture::Kind::Number)
            e->setText(formatPicture(picture, value));
        else
            e->setText(value.toString());
        // setText() leaves the cursor at the end, which would scroll a long value to its tail.
        e->setCursorPosition(0);
        break;
    }
    case FormItem::Kind::Password:
        static_cast<QLineEdit*>(control)->setText(value.toString());
        break;
    case FormItem::Kind::Text:
        static_cast<QPlainTextEdit*>(control)->setPlainText(value.toString());
        break;
    case FormItem::Kind::Check:
        // Any value other than 1 shows as not ticked, so a stored 0 becomes 2 when the control is
        // next taken over.
        static_cast<QCheckBox*>(control)->setChecked(value.toLongLong() == 1);
        break;
    case FormItem::Kind::Radio: {
        QAbstractButton* b = radios->button(int(value.toLongLong()));
        if (b) {
            b->setChecked(true);
        } else {
            // An exclusive group does not let its checked button be unchecked. Without this
            // switch, a value that has no button would leave the previous choice showing.
            radios->setExclusive(false);
            for (QAbstractButton* r : radios->buttons())
                r->setChecked(false);
            radios->setExclusive(true);
        }
        break;
    }
    default:
        break;
    }
}

QString FormControl::text() const
{
    switch (decl.kind) {
    case FormItem::Kind::Entry:
    case FormItem::Kind::Password:
        return static_cast<QLineEdit*>(control)->text();
    case FormItem::Kind::Text:
        return static_cast<QPlainTextEdit*>(control)->toPlainText();
    case FormItem::Kind::Check:
        return static_cast<QCheckBox*>(control)->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    case FormItem::Kind::Radio:
        return radios->checkedId() == -1 ? QString() : QString::number(radios->checkedId());
    case FormItem::Kind::Display:
        return name ? name->text() : QString();
    default:
        return {};
    }
}

bool FormControl::dateTextValid() const
{
    if (!isDateEntry())
        return true;
    qint32 day = 0;
    return dates::parseDate(text().trimmed(), day);
}

bool FormControl::takeOver(Record& record)
{
    if (!holdsValue())
        return true;
    const QString shown = text();
    // A date that cannot be parsed leaves both the record and inStep as they were.
    if (!storeInto(record))
        return false;
    inStep = shown;
    return true;
}

bool FormControl::storeInto(Record& record) const
{
    switch (decl.kind) {
    case FormItem::Kind::Entry: {
        const QString t = text();
        if (picture.kind == Picture::Kind::Date) {
            qint32 day = 0;
            if (!dates::parseDate(t.trimmed(), day))
                return false;
            record.setNumber(field, day);
        } else if (picture.kind == Picture::Kind::Number) {
            QString digits = t;
            // Drops the separators of the picture, so "12.345" is stored as 12345. The second test
            // is needed because isDigit() also accepts digits of other scripts.
            digits.removeIf([](QChar c) { return !c.isDigit() || c.unicode() > 0x7f; });
            // More digits than a number can hold: kept as the largest value, which validation
            // refuses, never wrapped.
            bool ok = false;
            // An entry without digits stores 0. ok stays false in that case, which is why the
            // overflow test below checks for empty again.
            qint64 v = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
            if (!digits.isEmpty() && !ok)
                v = std::numeric_limits<qint64>::max();
            record.setNumber(field, v);
        } else {
            record.setText(field, t);
        }
        return true;
    }
    case FormItem::Kind::Password:
    case FormItem::Kind::Text:
        record.setText(field, text());
        return true;
    case FormItem::Kind::Check:
        record.setNumber(field, static_cast<QCheckBox*>(control)->isChecked() ? 1 : 2);
        return true;
    case FormItem::Kind::Radio:
        // With no button checked, the record keeps its value, so a code that has no button
        // survives a save.
        if (radios->checkedId() != -1)
            record.setNumber(field, radios->checkedId());
        return true;
    default:
        return true;
    }
}

void makeGrey(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QColor(0xE4, 0xE4, 0xE4));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

namespace {

// Keeps Tab on the group's checked button whenever a button is checked, enabled or disabled.
class RadioTabKeeper final : public QObject
{
public:
    // The group is the parent and deletes the keeper with itself. Only buttons already in the
    // group are watched for enabling, so add them all first.
    explicit RadioTabKeeper(QButtonGroup* group)
        : QObject(group)
        , m_group(group)
    {
        for (QAbstractButton* b : group->buttons())
            b->installEventFilter(this);
        connect(group, &QButtonGroup::buttonToggled, this, &RadioTabKeeper::update);
        update();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends this event after the state has changed, so update() already sees the new
        // isEnabled().
        if (event->type() == QEvent::EnabledChange)
            update();
        return QObject::eventFilter(watched, event);
    }

private:
    // Picks one Tab stop: the checked button if enabled, otherwise the first enabled one. With
    // buttons 1, 2, 3 where 2 is checked but disabled, Tab goes to 1. If none is enabled, none
    // gets the Tab stop.
    void update()
    {
        const QList<QAbstractButton*> buttons = m_group->buttons();
        QAbstractButton* target = nullptr;
        for (QAbstractButton* b : buttons) {
            if (b->isChecked() && b->isEnabled())
                target = b;
        }
        for (QAbstractButton* b : buttons) {
            if (!target && b->isEnabled())
                target = b;
        }
        // StrongFocus accepts Tab and click, ClickFocus the mouse alone, so the other buttons can
        // still be clicked.
        for (QAbstractButton* b : buttons)
            b->setFocusPolicy(b == target ? Qt::StrongFocus : Qt::ClickFocus);
    }

    QButtonGroup* m_group;
};

} // namespace

void tabToCheckedButton(QButtonGroup* group)
{
    new RadioTabKeeper(group);
}

QString accessibleFromPrompt(const QString& prompt)
{
    QString s = prompt;
    s.remove(QLatin1Char('&'));
    s = s.trimmed();
    // Trimming comes first so that a colon followed by spaces is found, and again afterwards for a
    // space before it: "&Traži : " becomes "Traži".
    while (s.endsWith(QLatin1Char(':')))
        s.chop(1);
    return s.trimmed();
}

} // namespace kalvion

/*
 * Builds the items that a form declaration lists. Each builder starts, directly or through
 * entry(), from item(), which sets the kind alone, and then fills in what that kind needs, so the
 * other members keep the defaults of the struct. The result is returned by value, ready for the
 * chained setters; no widget or record is touched here.
 */
#include "declarations.h"

#include "data/dictionary/dictionary.h"

namespace kalvion {

namespace {
FormItem item(FormItem::Kind kind)
{
    FormItem i;
    i.kind = kind;
    return i;
}
} // namespace

FormItem entry(const QString& field, const QString& picture)
{
    FormItem i = item(FormItem::Kind::Entry);
    i.field = field;
    i.picture = picture;
    return i;
}

FormItem textBox(const QString& field)
{
    FormItem i = item(FormItem::Kind::Text);
    i.field = field;
    return i;
}

FormItem passwordEntry(const QString& field)
{
    FormItem i = item(FormItem::Kind::Password);
    i.field = field;
    return i;
}

FormItem checkBox(const QString& field, const QString& prompt)
{
    FormItem i = item(FormItem::Kind::Check);
    i.field = field;
    i.prompt = prompt;
    return i;
}

FormItem radioGroup(const QString& field, const QString& title, QList<QPair<int, QString>> choices)
{
    FormItem i = item(FormItem::Kind::Radio);
    i.field = field;
    i.prompt = title;
    // The list was taken by value, so moving it here spares a second copy.
    i.choices = std::move(choices);
    return i;
}

FormItem group(const QString& title)
{
    FormItem i = item(FormItem::Kind::Group);
    i.text = title;
    return i;
}

FormItem endGroup()
{
    return item(FormItem::Kind::EndGroup);
}

FormItem heading(const QString& text)
{
    FormItem i = item(FormItem::Kind::Heading);
    i.text = text;
    return i;
}

FormItem hintLine(const QString& text)
{
    FormItem i = item(FormItem::Kind::Hint);
    i.text = text;
    return i;
}

FormItem line()
{
    return item(FormItem::Kind::Line);
}

FormItem authorEntry(const QString& field)
{
    // shows() and viewReadOnly() return a reference to the temporary made by entry(). Returning by
    // value copies the item before that temporary is destroyed, so the reference does not escape.
    return entry(field, QStringLiteral("n13")).shows(GGRAD::KSRADNIK, GGRAD::PREZIMEIME.index).viewReadOnly();
}

FormItem display(const QString& field, KeyRef key, int nameField)
{
    FormItem i = item(FormItem::Kind::Display);
    i.field = field;
    i.displayKey = key;
    i.displayField = nameField;
    return i;
}

FormItem customItem(std::function<QWidget*(UpdateForm&)> make, const QString& prompt)
{
    FormItem i = item(FormItem::Kind::Custom);
    i.custom = std::move(make);
    i.prompt = prompt;
    return i;
}

} // namespace kalvion

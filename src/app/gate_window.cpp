#include "gate_window.h"

#include "windows/dialog_units.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <algorithm>

namespace kalvion::app::gate {

QLabel* logo(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("logo"));
    label->setPixmap(QPixmap(LogoPicture));
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(QStringLiteral("Kalvion"));
    return label;
}

QLineEdit* addEntry(QFormLayout* form, const QString& prompt, const QString& objectName, int width, bool masked,
                    int shownChars)
{
    QWidget* parent = form->parentWidget();
    auto* entry = new QLineEdit(parent);
    entry->setObjectName(objectName);
    entry->setMaxLength(width);
    if (masked) {
        entry->setEchoMode(QLineEdit::Password);
        entry->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    }
    const DialogUnits units = DialogUnits::of(entry);
    entry->setMinimumWidth(units.chars(std::min(width, shownChars)) + 12);
    auto* label = new QLabel(prompt, parent);
    label->setBuddy(entry);
    entry->setAccessibleName(prompt.trimmed().remove(QLatin1Char(':')).trimmed());
    form->addRow(label, entry);
    return entry;
}

} // namespace kalvion::app::gate

// What the login and the first-run windows share: the logo above the entries, entries sized to
// their width in characters with their prompt as buddy, and the button row.
#pragma once

#include <QString>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kalvion::app::gate {

inline const QString LogoPicture = QStringLiteral(":/Kalvion-program-400px.jpg");

// The logo picture, at its own size.
QLabel* logo(QWidget* parent);
// An entry for `width` characters, shown at most `shownChars` characters wide, added with its
// prompt as the next row of `grid` (prompts in column 0, entries in column 1).
QLineEdit* addEntry(QGridLayout* grid, const QString& prompt, const QString& objectName, int width,
                    bool masked = false, int shownChars = 30);
// The button row under the entries: `accept` (the default button) and "&Prekini" (tip
// "Cancel Operation"), on the right. Returns the cancel button.
QPushButton* addButtonRow(QBoxLayout* layout, QPushButton* accept);

} // namespace kalvion::app::gate

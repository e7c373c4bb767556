// "O programu": what a support request needs — the program's version and build, the store in
// use, the data folder, the log file, the versions of Qt and of the store, and the licences of
// what the program is built from — with a button that copies all of it as text.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace kalvion {
class DataContext;
}

namespace kalvion::help {

// The facts as plain text, one "name: value" a line, then the licences.
QString aboutText(DataContext& context);

class AboutWindow final : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("O programu");

    AboutWindow(DataContext& context, QWidget* parent = nullptr);

    QString text() const;
    // Puts the text on the clipboard.
    void copy() const;

private:
    QPlainTextEdit* m_text = nullptr;
};

} // namespace kalvion::help

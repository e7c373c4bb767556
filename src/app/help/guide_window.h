// "Upute": the user guide in a window of its own, with its sections as a contents list and a
// search field. One window serves the whole program; F1 brings it to the front at the section of
// the register the user is working in.
#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QLabel;

namespace kalvion::help {

class GuideWindow final : public QWidget
{
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("Upute");

    explicit GuideWindow(QWidget* parent = nullptr);

    // Scrolls to the section headed `heading` ("Privole"); false when the guide has none.
    bool showSection(const QString& heading);
    // The heading of the section shown at the top of the view.
    QString currentSection() const;
    // Finds the next place that holds `text`, from the cursor on and round again from the top;
    // false when the guide holds it nowhere.
    bool find(const QString& text);

    QTextBrowser* browser() const { return m_browser; }
    QListWidget* contents() const { return m_contents; }

private:
    void fillContents();

    QLineEdit* m_search = nullptr;
    QLabel* m_searchStatus = nullptr;
    QListWidget* m_contents = nullptr;
    QTextBrowser* m_browser = nullptr;
};

} // namespace kalvion::help

// The small windows of the print preview: "Idi na stranu" (page jump), "Promijeni pogled"
// (zoom and the pages shown across and down) and "Strane za ispis" (which pages print).
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace kalvion {

class MessageService;

// A page range as typed in "Strane za ispis": items separated by commas (or semicolons), each a
// page "3", a span "2-4", "5-" (to the end) or "-2" (from the first). "1-" is every page. The
// pages in the order given, each once; nullopt when the text is not a range or names no page of
// 1..pageCount.
std::optional<QList<int>> parsePageRange(const QString& text, int pageCount);

class GoToPageDialog : public QDialog
{
    Q_OBJECT
public:
    GoToPageDialog(int current, int pageCount, QWidget* parent = nullptr);
    int page() const;

private:
    QSpinBox* m_page = nullptr;
};

class ViewDialog : public QDialog
{
    Q_OBJECT
public:
    // `zoomChoices`: the zoom texts of the "Pogled" menu; `zoom` the current one (or a typed
    // value such as "150% uvećanje").
    ViewDialog(const QStringList& zoomChoices, const QString& zoom, int across, int down, QWidget* parent = nullptr);
    QString zoom() const;
    int across() const;
    int down() const;

private:
    QComboBox* m_zoom = nullptr;
    QSpinBox* m_across = nullptr;
    QSpinBox* m_down = nullptr;
};

class PageRangeDialog : public QDialog
{
    Q_OBJECT
public:
    static inline const QString AllPages = QStringLiteral("1-");

    PageRangeDialog(const QString& range, int pageCount, MessageService& service, QWidget* parent = nullptr);
    QString range() const;
    QList<int> pages() const { return m_pages; }

    void accept() override; // refuses a text that is not a range of this document

private:
    QLineEdit* m_range = nullptr;
    int m_pageCount = 0;
    MessageService& m_service;
    QList<int> m_pages;
};

} // namespace kalvion

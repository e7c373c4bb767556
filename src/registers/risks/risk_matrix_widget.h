// The risk form's matrix: the coloured cells, their labels and the marker of the risk's two
// ratings, painted in the form's dialog units at whatever size the screen gives them. Where the
// marker goes is decided by data/rules/risk_matrix.h; this widget only draws it.
#pragma once

#include <QPoint>
#include <QRectF>
#include <QWidget>
#include <optional>

namespace kalvion::risks {

class RiskMatrixWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RiskMatrixWidget(QWidget* parent = nullptr);

    // Places the marker for these ratings; hidden while either is 0 or out of its range.
    void setRatings(int danger, int probability);

    bool markerVisible() const { return m_marker.has_value(); }
    // The marker's top-left corner in the form's dialog units (nullopt while hidden).
    std::optional<QPoint> marker() const { return m_marker; }
    // Where the marker is drawn, in the widget's pixels (empty while hidden).
    QRectF markerRect() const;
    // A cell of the grid in the widget's pixels; row 0 is the top, column 0 the lowest probability.
    QRectF cellRect(int row, int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPointF toPixels(QPointF dialogUnits) const;
    QRectF toPixels(const QRectF& dialogUnits) const;
    void describe();

    int m_danger = 0;
    int m_probability = 0;
    std::optional<QPoint> m_marker;
};

} // namespace kalvion::risks

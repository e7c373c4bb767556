/*
 * Paints the risk matrix: a coloured grid with labelled axes and a round marker for one pair of
 * ratings. Positions are kept in dialog units and converted by toPixels() at the moment of use, so
 * the picture follows the widget's font. setRatings() stores the ratings, takes the marker's
 * corner from the riskmatrix rules, renews the description and asks for a repaint; paintEvent()
 * then draws from that stored state. Cell classes, colours and grid borders come from the same
 * rules.
 */
#include "risk_matrix_widget.h"

#include "data/rules/risk_matrix.h"
#include "windows/dialog_units.h"

#include <QEvent>
#include <QPainter>

namespace kalvion::risks {

namespace {

namespace rm = riskmatrix;

// The part of the form the matrix covers, in dialog units: from the vertical axis title at the
// left to the grid's right edge, from the axis title above the columns to the grid's bottom.
constexpr qreal Left = 302;
constexpr qreal Top = 80;
constexpr qreal Right = 563;
constexpr qreal Bottom = 211;

// paintEvent() indexes these texts by column and the row texts by row, so the lists need at least
// rm::Columns and rm::Rows entries.
const QStringList ColumnLabels{QStringLiteral("1% - 20%"), QStringLiteral("21% - 40%"),
                               QStringLiteral("41% - 60%"), QStringLiteral("61% - 80%"),
                               QStringLiteral("81% - 100%")};
// Highest danger first, because row 0 is the top of the grid.
const QStringList RowLabels{QStringLiteral("9 - 10"), QStringLiteral("7 - 8"), QStringLiteral("5 - 6"),
                            QStringLiteral("3 - 4"), QStringLiteral("1 - 2")};
const QString ProbabilityTitle = QStringLiteral(" Vjerojatnost");
const QString DangerTitle = QStringLiteral("Opasnost (posljedica) ");

QColor colourOf(rm::Rgb c)
{
    return QColor(c.red, c.green, c.blue);
}

// Purple leaves the switch and gets the final return, so every path yields a text. Without a
// default branch, compilers can warn when a new class is not handled here.
QString className(rm::CellClass c)
{
    switch (c) {
    case rm::CellClass::Green:
        return QStringLiteral("zeleno polje");
    case rm::CellClass::Yellow:
        return QStringLiteral("žuto polje");
    case rm::CellClass::Red:
        return QStringLiteral("crveno polje");
    case rm::CellClass::Purple:
        break;
    }
    return QStringLiteral("ljubičasto polje");
}

} // namespace

// The fixed policy makes layouts keep the widget at sizeHint(). describe() runs here so that a
// description exists before the first setRatings().
RiskMatrixWidget::RiskMatrixWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("riskMatrix"));
    setAccessibleName(QStringLiteral("Matrica rizika"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    describe();
}

// Marker and description both derive from the two ratings and must be renewed with them.
// describe() reads the members, so it comes after the assignments.
void RiskMatrixWidget::setRatings(int danger, int probability)
{
    m_danger = danger;
    m_probability = probability;
    m_marker = rm::form::marker(danger, probability);
    describe();
    update();
}

// Converts the far corner rather than a width, since toPixels() already subtracts Left and Top.
// With an average character width of 6 pixels, (563 - 302) * 6 / 4 = 391.5, rounded up to 392,
// plus 1 gives 393. The extra pixel leaves room for the line on the grid's outer edge.
QSize RiskMatrixWidget::sizeHint() const
{
    const QPointF size = toPixels(QPointF(Right, Bottom));
    return QSize(qCeil(size.x()) + 1, qCeil(size.y()) + 1);
}

// Four horizontal units make one average character width and eight vertical units one character
// height, counted from the matrix's own corner. With a font of 6 x 16 pixels, (342, 96) becomes
// (40 * 6 / 4, 16 * 16 / 8) = (60, 32).
QPointF RiskMatrixWidget::toPixels(QPointF du) const
{
    const DialogUnits units(font());
    return QPointF((du.x() - Left) * units.averageCharWidth() / 4.0,
                   (du.y() - Top) * units.charHeight() / 8.0);
}

QRectF RiskMatrixWidget::toPixels(const QRectF& du) const
{
    return QRectF(toPixels(du.topLeft()), toPixels(du.bottomRight()));
}

// Uses width() and height() because QRect's right() and bottom() lie one unit short of the true
// edge, which would leave gaps between cells.
QRectF RiskMatrixWidget::cellRect(int row, int column) const
{
    const QRect c = rm::form::cell(row, column);
    return toPixels(QRectF(c.x(), c.y(), c.width(), c.height()));
}

QRectF RiskMatrixWidget::markerRect() const
{
    if (!m_marker)
        return {};
    // A circle as high as 14 dialog units, centred where the 14 x 14 units put it.
    const QRectF box =
        toPixels(QRectF(m_marker->x(), m_marker->y(), rm::form::MarkerSize, rm::form::MarkerSize));
    // The smaller side becomes the diameter, so the marker stays round when the units are not
    // square: a box of 21 x 28 pixels gives a circle of 21, set 3.5 pixels in from top and bottom.
    const qreal d = qMin(box.width(), box.height());
    return QRectF(box.center().x() - d / 2, box.center().y() - d / 2, d, d);
}

// Draws from back to front: cell colours, grid lines, texts, then the marker. Filling the cells
// later would cover the lines.
void RiskMatrixWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    for (int row = 0; row < rm::Rows; ++row)
        for (int column = 0; column < rm::Columns; ++column)
            p.fillRect(cellRect(row, column), colourOf(rm::formColour(rm::cellClass(row, column))));

    // Thin lines between the rows and the columns, and round the grid.
    QPen thin(palette().color(QPalette::WindowText));
    thin.setWidthF(1.0);
    thin.setCosmetic(true);
    p.setPen(thin);
    const qreal gridLeft = rm::form::ColumnX.front();
    const qreal gridRight = rm::form::ColumnX.back();
    const qreal gridTop = rm::form::RowY.front();
    const qreal gridBottom = rm::form::RowY.back();
    for (int x : rm::form::ColumnX)
        p.drawLine(toPixels(QPointF(x, gridTop)), toPixels(QPointF(x, gridBottom)));
    for (int y : rm::form::RowY)
        p.drawLine(toPixels(QPointF(gridLeft, y)), toPixels(QPointF(gridRight, y)));

    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    p.setFont(small);
    // Reads one border beyond the column, so ColumnX needs rm::Columns + 1 entries; the rows below
    // need the same of RowY.
    for (int column = 0; column < rm::Columns; ++column) {
        const qreal x = rm::form::ColumnX.at(size_t(column));
        const qreal next = rm::form::ColumnX.at(size_t(column) + 1);
        p.drawText(toPixels(QRectF(x, gridTop - 11, next - x, 10)), Qt::AlignCenter, ColumnLabels.at(column));
    }
    for (int row = 0; row < rm::Rows; ++row) {
        const qreal y = rm::form::RowY.at(size_t(row));
        const qreal next = rm::form::RowY.at(size_t(row) + 1);
        p.drawText(toPixels(QRectF(gridLeft - 24, y, 22, next - y)), Qt::AlignRight | Qt::AlignVCenter,
                   RowLabels.at(row));
    }
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(toPixels(QRectF(gridLeft, Top, gridRight - gridLeft, 11)), Qt::AlignCenter, ProbabilityTitle);
    // The danger axis reads from the bottom up, left of the row labels.
    const QRectF axis = toPixels(QRectF(Left, gridTop, 24, gridBottom - gridTop));
    // Moves the origin to the middle of the axis strip and turns it, so the text rectangle is
    // centred on (0, 0) with width and height swapped: a strip of 36 x 200 pixels gives a
    // rectangle of 200 x 36. Without the restore the marker would be drawn in the turned
    // coordinates.
    p.save();
    p.translate(axis.center());
    p.rotate(-90);
    p.drawText(QRectF(-axis.height() / 2, -axis.width() / 2, axis.height(), axis.width()), Qt::AlignCenter,
               DangerTitle);
    p.restore();

    if (m_marker) {
        QPen outline(Qt::black);
        // The outline grows with the marker but never gets thinner than one pixel: a 28-pixel
        // marker has a 2-pixel outline.
        outline.setWidthF(qMax(1.0, markerRect().width() / 14.0));
        p.setPen(outline);
        p.setBrush(QColor(0, 0, 255));
        p.drawEllipse(markerRect());
    }
}

// sizeHint() depends on the font, so the layout must be told to ask for it again; a repaint alone
// would keep the old size.
void RiskMatrixWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

void RiskMatrixWidget::describe()
{
    const std::optional<rm::CellClass> c = rm::classOf(m_danger, m_probability);
    // Ratings without a class get a fixed description, and the tooltip is cleared so that the text
    // of earlier ratings does not linger.
    if (!c) {
        setAccessibleDescription(QStringLiteral("Rizik nije procijenjen: oznaka se ne prikazuje."));
        setToolTip(QString());
        return;
    }
    const QString text = QStringLiteral("Opasnost %1, vjerojatnost %2 %: %3")
                             .arg(m_danger)
                             .arg(m_probability)
                             .arg(className(*c));
    setAccessibleDescription(text);
    setToolTip(text);
}

} // namespace kalvion::risks

#include "fonts.h"

#include <QImage>
#include <QPaintDevice>

namespace kalvion {

namespace {

const QString PrintFamily = QStringLiteral("Liberation Sans");

bool isArialLike(const QString& family)
{
    return family.compare(QLatin1String("Arial CE"), Qt::CaseInsensitive) == 0
        || family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0
        || family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0;
}

} // namespace

void installFontSubstitutions()
{
    for (const char* family : {"Arial CE", "Arial", "MS Sans Serif"}) {
        const QString name = QString::fromLatin1(family);
        if (!QFont::substitutes(name).contains(PrintFamily))
            QFont::insertSubstitution(name, PrintFamily);
    }
}

QString mappedFamily(const QString& family)
{
    return isArialLike(family) ? PrintFamily : family;
}

const QPaintDevice* milDevice()
{
    // 1000 dots per inch: QImage reports qRound(dotsPerMeter * 0.0254) as its logical DPI.
    thread_local const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(39370);
        image.setDotsPerMeterY(39370);
        return image;
    }();
    return &device;
}

QFont printFont(const FontSpec& spec, const QPaintDevice* device)
{
    if (!device)
        device = milDevice();
    QFont font(mappedFamily(spec.family));
    // The painter's units are mils, so the point size is scaled from the device's resolution to
    // 1000 dots per inch.
    const int dpi = device->logicalDpiY() > 0 ? device->logicalDpiY() : MilsPerInch;
    font.setPointSizeF(spec.pointSize * MilsPerInch / dpi);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // Unhinted outlines scale linearly, so text measured in mils fits the same on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace kalvion

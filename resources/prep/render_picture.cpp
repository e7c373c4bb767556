// Renders one of our SVG drawings into a raster picture (JPEG for the logo and the backgrounds).
// Not part of the program: resources/prep/make-pictures.sh runs it when a drawing changes, and
// the resulting pictures are committed.
//   render_picture <drawing.svg> <picture.jpg> <width> <height> [quality]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: render_picture drawing.svg picture.jpg width height [quality]\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const int width = QString::fromLatin1(argv[3]).toInt();
    const int height = QString::fromLatin1(argv[4]).toInt();
    const int quality = argc > 5 ? QString::fromLatin1(argv[5]).toInt() : 92;
    // Drawn four times larger and scaled down, for smooth edges and small text.
    QImage big(width * 4, height * 4, QImage::Format_RGB32);
    big.fill(Qt::white);
    {
        QPainter painter(&big);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        renderer.render(&painter, QRectF(0, 0, big.width(), big.height()));
    }
    const QImage picture = big.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!picture.save(QString::fromLocal8Bit(argv[2]), nullptr, quality)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

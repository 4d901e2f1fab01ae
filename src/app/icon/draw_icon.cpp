// Draws the application icon: the character 账 in white on a blue rounded
// square above a red bar, on a 64-unit grid. Writes the scalable SVG (the
// character as an outline, so no font is needed to show it) and a PNG for
// each hicolor size from 32 up, all from the same shapes. The menu and title
// bar sizes (16, 22, 24) are drawn on their own pixel grid instead: a scaled
// outline blurs there, so the character is the font's hand-made bitmap of
// that size and the square and bar fall on whole pixels. Run by draw-icon.
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>

namespace {

const QColor kBlue(0, 96, 192);
const QColor kRed(255, 0, 0);

QPainterPath square() {
    QPainterPath path;
    path.addRoundedRect(QRectF(2, 2, 59, 59), 12, 12);
    return path;
}

QRectF bar() {
    return {14, 53, 35, 3};
}

// The character, centred across the square and set a little above its middle
// so that the bar shows beneath it.
QPainterPath character(const QString& family) {
    QFont font(family);
    font.setPixelSize(40);
    QPainterPath path;
    path.addText(0, 0, font, u"账"_qs);
    const QRectF ink = path.boundingRect();
    return path.translated(32 - ink.center().x(), 29 - ink.center().y());
}

QString number(qreal value) {
    return QString::number(value, 'f', 2).remove(QRegularExpression(u"\\.?0+$"_qs));
}

// SVG path data from a Qt path: moves, lines and cubic curves.
QString pathData(const QPainterPath& path) {
    QString data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const auto point = [](const QPainterPath::Element& p) {
            return number(p.x) + u","_qs + number(p.y);
        };
        if (e.isMoveTo()) {
            data += u"M"_qs + point(e);
        } else if (e.isLineTo()) {
            data += u"L"_qs + point(e);
        } else if (e.isCurveTo()) {
            data += u"C"_qs + point(e) + u" "_qs + point(path.elementAt(i + 1)) + u" "_qs +
                    point(path.elementAt(i + 2));
            i += 2;
        }
    }
    return data + u"Z"_qs;
}

void writeSvg(const QString& fileName, const QPainterPath& glyph) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::exit(1);
    QTextStream out(&file);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
           "viewBox=\"0 0 64 64\">\n"
        << "  <rect x=\"2\" y=\"2\" width=\"59\" height=\"59\" rx=\"12\" fill=\"#0060c0\"/>\n"
        << "  <rect x=\"14\" y=\"53\" width=\"35\" height=\"3\" fill=\"#ff0000\"/>\n"
        << "  <path fill=\"#ffffff\" d=\"" << pathData(glyph) << "\"/>\n"
        << "</svg>\n";
}

// A small size's layout, in its own pixels: the square (inset by margin,
// corners of radius), the bitmap glyph's pixel size and the row its ink
// starts at, and the bar's top row, height and side margin.
struct PixelLayout {
    int size;
    int margin;
    int radius;
    int glyphPixels;
    int glyphTop;
    int barTop;
    int barHeight;
    int barInset;
};

constexpr PixelLayout kPixelLayouts[] = {
    {16, 0, 3, 12, 2, 14, 1, 3},
    {22, 1, 4, 15, 3, 19, 1, 4},
    {24, 1, 4, 16, 3, 20, 2, 5},
};

// The character as the bitmap face draws it at pixelSize, white on
// transparent, cut to its ink.
QImage bitmapGlyph(const QString& family, int pixelSize) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    QImage canvas(pixelSize * 2, pixelSize * 2, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(canvas.rect(), Qt::AlignCenter, u"账"_qs);
    painter.end();
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(canvas.pixel(x, y)) != 0) ink |= QRect(x, y, 1, 1);
    return canvas.copy(ink);
}

void writePixelPng(const QString& fileName, const PixelLayout& layout, const QString& family) {
    const int size = layout.size;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = size - 2 * layout.margin;
    QPainterPath square;
    square.addRoundedRect(QRectF(layout.margin, layout.margin, side, side), layout.radius,
                          layout.radius);
    painter.fillPath(square, kBlue);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(layout.margin + layout.barInset, layout.barTop, side - 2 * layout.barInset,
                     layout.barHeight, kRed);
    const QImage glyph = bitmapGlyph(family, layout.glyphPixels);
    if (layout.glyphTop + glyph.height() > layout.barTop) std::exit(1);
    painter.drawImage((size - glyph.width()) / 2, layout.glyphTop, glyph);
    painter.end();
    if (!image.save(fileName)) std::exit(1);
}

void writePng(const QString& fileName, int size, const QPainterPath& glyph) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);
    painter.fillPath(square(), kBlue);
    painter.fillRect(bar(), kRed);
    painter.fillPath(glyph, Qt::white);
    painter.end();
    if (!image.save(fileName)) std::exit(1);
}

}  // namespace

//   draw_icon OUTLINE_FAMILY BITMAP_FAMILY OUTPUT_DIRECTORY
int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: draw_icon OUTLINE_FAMILY BITMAP_FAMILY OUTPUT_DIRECTORY\n");
        return 2;
    }
    const QString family = QString::fromLocal8Bit(argv[1]);
    const QString bitmapFamily = QString::fromLocal8Bit(argv[2]);
    const QString directory = QString::fromLocal8Bit(argv[3]);
    const QPainterPath glyph = character(family);
    const auto pngName = [&](int size) { return directory + u"/lanhe-ledger-%1.png"_qs.arg(size); };
    writeSvg(directory + u"/lanhe-ledger.svg"_qs, glyph);
    for (const PixelLayout& layout : kPixelLayouts)
        writePixelPng(pngName(layout.size), layout, bitmapFamily);
    for (int size : {32, 48, 64, 128, 256}) writePng(pngName(size), size, glyph);
    return 0;
}

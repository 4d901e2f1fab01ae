// A build-time tool: turns the icon's PNGs into a C++ header of ARGB32
// pixel arrays, so that the program builds its icon without decoding a PNG.
// The pixels are the ones Qt's X11 plugin sends as the window's _NET_WM_ICON
// for the same PNG (drawn as a premultiplied pixmap, then read back as
// ARGB32), so the window's icon property stays byte for byte what it was.
//
//   icon_pixels <output header> <png>...
//   -> exit 0 with the header written; 1 when a PNG cannot be read or is
//      not square, or the header cannot be written.
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_pixels <output header> <png>...\n");
        return 1;
    }
    QByteArray text =
        "// Generated at build time by icon_pixels from the icon's PNGs; do not edit.\n"
        "#pragma once\n#include <cstdint>\n\nstruct IconPixels {\n"
        "    int size;\n    const std::uint32_t* argb;\n};\n\n";
    QByteArray table = "inline constexpr IconPixels kIconPixels[] = {\n";
    for (int i = 2; i < argc; ++i) {
        const QImage png(QString::fromLocal8Bit(argv[i]));
        if (png.isNull() || png.width() != png.height()) {
            std::fprintf(stderr, "icon_pixels: %s is no square image\n", argv[i]);
            return 1;
        }
        // A pixmap with an alpha channel is premultiplied on an X screen of
        // depth 24; the plugin converts it back to ARGB32 for the property.
        const QImage pixels = png.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                  .convertToFormat(QImage::Format_ARGB32);
        const QByteArray name = "kIcon" + QByteArray::number(pixels.width());
        text += "alignas(16) inline constexpr std::uint32_t " + name + "[] = {";
        for (int y = 0; y < pixels.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(pixels.constScanLine(y));
            text += '\n';
            for (int x = 0; x < pixels.width(); ++x)
                text += "0x" + QByteArray::number(line[x], 16) + ',';
        }
        text += "};\n";
        table += "    {" + QByteArray::number(pixels.width()) + ", " + name + "},\n";
    }
    text += '\n' + table + "};\n";
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.flush()) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

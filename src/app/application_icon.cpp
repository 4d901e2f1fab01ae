#include "application_icon.h"

#include <QImage>
#include <QPixmap>

#include "application_icon_pixels.h"

QIcon applicationIcon() {
    QIcon icon;
    for (const IconPixels& size : kIconPixels) {
        // Read-only data: Qt copies it only where something would write to it.
        const QImage image(reinterpret_cast<const uchar*>(size.argb), size.size, size.size,
                           size.size * 4, QImage::Format_ARGB32);
        // Without the conversion to the screen's premultiplied format, the
        // pixmap keeps sharing the pixels and the plugin's conversion back
        // to ARGB32 has nothing to do.
        icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    }
    return icon;
}

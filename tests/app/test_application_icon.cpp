// The window's icon as a real X server holds it (_NET_WM_ICON, which title
// bars, taskbars and window switchers read): the compiled-in pixels must give
// the very bytes that decoding the icon's PNGs gave, size for size.
#include <xcb/xcb.h>

#include <QtTest>
#include <cstdlib>
#include <memory>

#include "application.h"
#include "application_icon.h"
#include "window_fixture.h"

namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

// The property as the X server holds it; empty when the window has none.
QByteArray iconProperty(const QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return {};
    xcb_connection_t* connection = x11->connection();
    const char name[] = "_NET_WM_ICON";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name),
                              nullptr),
        &std::free);
    if (!atom) return {};
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, xcb_window_t(window.winId()),
                                                atom->atom, XCB_ATOM_CARDINAL, 0, 1 << 24),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32) return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// The icon as the program built it before its pixels were compiled in: each
// PNG decoded as it is added.
QIcon iconFromPngs() {
    QIcon icon;
    for (int size : kSizes)
        icon.addFile(QStringLiteral(LANHE_ICON_DIR "/lanhe-ledger-%1.png").arg(size),
                     QSize(size, size));
    return icon;
}

}  // namespace

class TestApplicationIcon : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server (the test runs under Xvfb)");
    }

    // The main window shows the application's icon, as the program starts
    // it: the icon is given to the window once it exists.
    void windowIconIsTheDecodedPngs() {
        setUpApplication();
        WindowFixture fixture;
        QVERIFY(fixture.start());
        const QByteArray shown = iconProperty(fixture.window());
        QWidget reference;
        reference.setWindowIcon(iconFromPngs());
        const QByteArray decoded = iconProperty(reference);
        QVERIFY(!decoded.isEmpty());
        QCOMPARE(shown.size(), decoded.size());
        QVERIFY(shown == decoded);
    }

    // Every size in order, each as width, height and its ARGB32 pixels, of
    // which the opaque ones are the PNG's own.
    void propertyHoldsEverySize() {
        QWidget window;
        window.setWindowIcon(applicationIcon());
        const QByteArray property = iconProperty(window);
        const auto* cardinals = reinterpret_cast<const quint32*>(property.constData());
        const qsizetype count = property.size() / 4;
        qsizetype at = 0;
        for (int size : kSizes) {
            QVERIFY2(at + 2 + qsizetype(size) * size <= count, "the property ends early");
            QCOMPARE(cardinals[at], quint32(size));
            QCOMPARE(cardinals[at + 1], quint32(size));
            const QImage png =
                QImage(QStringLiteral(LANHE_ICON_DIR "/lanhe-ledger-%1.png").arg(size))
                    .convertToFormat(QImage::Format_ARGB32);
            const quint32* pixels = cardinals + at + 2;
            int opaque = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (qAlpha(png.pixel(x, y)) == 255) {
                        ++opaque;
                        QCOMPARE(pixels[y * size + x], png.pixel(x, y));
                    }
            QVERIFY(opaque > 0);
            at += 2 + qsizetype(size) * size;
        }
        QCOMPARE(at, count);
    }
};

QTEST_MAIN(TestApplicationIcon)
#include "test_application_icon.moc"

// Which platform the program asks Qt for in each kind of session, and that
// the person's own QT_QPA_PLATFORM always wins.
#include <QtTest>

#include "platform_choice.h"
#include "row_name.h"

// Each row feeds platformFor four environment values and names the platform it should request; the
// program runs no window, only this decision.
class TestPlatformChoice : public QObject {
    Q_OBJECT
private slots:
    void choice_data() {
        QTest::addColumn<QString>("qtQpaPlatform");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("sessionType");
        // An empty optional and an empty string both read back as "" at the comparison below, so
        // these rows accept either.
        QTest::addColumn<QString>("chosen");  // empty: Qt's own choice
        // With XWayland present (DISPLAY set), xcb is asked for first and wayland is kept as the
        // fallback in Qt's semicolon list.
        newRow("GNOME on Wayland, XWayland") << ""
                                             << "wayland-0"
                                             << ":0"
                                             << "wayland"
                                             << "xcb;wayland";
        newRow("Wayland without XWayland") << ""
                                           << "wayland-0"
                                           << ""
                                           << "wayland"
                                           << "wayland";
        // Either WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland alone marks a Wayland session, as
        // this row and the next show.
        newRow("WAYLAND_DISPLAY alone") << ""
                                        << "wl-test"
                                        << ""
                                        << ""
                                        << "wayland";
        newRow("session type alone, XWayland") << ""
                                               << ""
                                               << ":1"
                                               << "wayland"
                                               << "xcb;wayland";
        // An X11 session gets no request, so Qt's default stands.
        newRow("X11 session") << ""
                              << ""
                              << ":0"
                              << "x11"
                              << "";
        newRow("nothing at all") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "";
        // Once QT_QPA_PLATFORM holds anything, nothing is requested, whatever the other three
        // values say.
        newRow("the person's wayland wins") << "wayland"
                                            << "wayland-0"
                                            << ":0"
                                            << "wayland"
                                            << "";
        newRow("the person's xcb wins") << "xcb"
                                        << "wayland-0"
                                        << ""
                                        << "wayland"
                                        << "";
        newRow("offscreen wins") << "offscreen"
                                 << "wayland-0"
                                 << ":0"
                                 << ""
                                 << "";
    }
    void choice() {
        QFETCH(QString, qtQpaPlatform);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, display);
        QFETCH(QString, sessionType);
        QFETCH(QString, chosen);
        // The braced list follows the column order: QT_QPA_PLATFORM, WAYLAND_DISPLAY, DISPLAY,
        // XDG_SESSION_TYPE.
        const std::optional<std::string> platform =
            platformFor({qtQpaPlatform.toStdString(), waylandDisplay.toStdString(),
                         display.toStdString(), sessionType.toStdString()});
        QCOMPARE(QString::fromStdString(platform.value_or("")), chosen);
    }
};

// No QApplication is created, because platformFor needs only the four strings and the platform
// must be chosen before any application exists.
QTEST_APPLESS_MAIN(TestPlatformChoice)
#include "test_platform_choice.moc"

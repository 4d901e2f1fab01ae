// Which platform the program asks Qt for in each kind of session, and that
// the person's own QT_QPA_PLATFORM always wins.
#include <QtTest>

#include "platform_choice.h"

class TestPlatformChoice : public QObject {
    Q_OBJECT
private slots:
    void choice_data() {
        QTest::addColumn<QString>("qtQpaPlatform");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<QString>("chosen");  // empty: Qt's own choice
        QTest::newRow("GNOME on Wayland, XWayland") << ""
                                                    << "wayland-0"
                                                    << ":0"
                                                    << "wayland"
                                                    << "xcb;wayland";
        QTest::newRow("Wayland without XWayland") << ""
                                                  << "wayland-0"
                                                  << ""
                                                  << "wayland"
                                                  << "wayland";
        QTest::newRow("WAYLAND_DISPLAY alone") << ""
                                               << "wl-test"
                                               << ""
                                               << ""
                                               << "wayland";
        QTest::newRow("session type alone, XWayland") << ""
                                                      << ""
                                                      << ":1"
                                                      << "wayland"
                                                      << "xcb;wayland";
        QTest::newRow("X11 session") << ""
                                     << ""
                                     << ":0"
                                     << "x11"
                                     << "";
        QTest::newRow("nothing at all") << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("the person's wayland wins") << "wayland"
                                                   << "wayland-0"
                                                   << ":0"
                                                   << "wayland"
                                                   << "";
        QTest::newRow("the person's xcb wins") << "xcb"
                                               << "wayland-0"
                                               << ""
                                               << "wayland"
                                               << "";
        QTest::newRow("offscreen wins") << "offscreen"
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
        const std::optional<std::string> platform =
            platformFor({qtQpaPlatform.toStdString(), waylandDisplay.toStdString(),
                         display.toStdString(), sessionType.toStdString()});
        QCOMPARE(QString::fromStdString(platform.value_or("")), chosen);
    }
};

QTEST_APPLESS_MAIN(TestPlatformChoice)
#include "test_platform_choice.moc"

// The window's client area around frames of every thickness: the controls
// always fit, the window grows only where the frame leaves them too little.
#include <QtTest>

#include "row_name.h"
#include "window_definition.h"
#include "window_frame.h"

class TestWindowFrame : public QObject {
    Q_OBJECT
private slots:
    void minimumHoldsEveryControl() {
        QCOMPARE(minimumClientSize(windowDefinition()), QSize(609, 449));
        // A control moved farther out moves the minimum with it; a child is
        // clipped to its container and does not.
        std::vector<ControlDefinition> rows(windowDefinition().begin(), windowDefinition().end());
        for (ControlDefinition& row : rows) {
            if (row.name == Control::按钮4) row.place.y = 430;
            if (row.name == Control::编辑框1) row.place.x = 900;
        }
        QCOMPARE(minimumClientSize(rows), QSize(609, 463));
    }

    void clientArea_data() {
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("client");
        newRow("no frame") << QMargins() << QSize(634, 484);
        newRow("the frame drawn for") << QMargins(3, 22, 3, 3) << QSize(628, 459);
        newRow("GNOME's title bar") << QMargins(0, 37, 0, 0) << QSize(634, 449);
        newRow("leaves just enough") << QMargins(0, 35, 0, 0) << QSize(634, 449);
        newRow("thick on every side") << QMargins(20, 40, 20, 10) << QSize(609, 449);
        newRow("only sideways") << QMargins(15, 0, 15, 0) << QSize(609, 484);
        newRow("negative counts as none") << QMargins(-5, -5, 0, 0) << QSize(634, 484);
    }
    void clientArea() {
        QFETCH(QMargins, frame);
        QFETCH(QSize, client);
        QCOMPARE(clientSizeWithin({634, 484}, frame, {609, 449}), client);
    }
};

QTEST_APPLESS_MAIN(TestWindowFrame)
#include "test_window_frame.moc"

// The caret's blink in a real, focused edit box on the offscreen platform: it
// blinks as the desktop says, stops after the idle time without keys or
// clicks, and blinks again at the next key or click. Paints of the box tell
// whether it blinks.
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QtTest>

#include "caret_blink.h"

namespace {

class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Paints of the box over a while in which nothing else changes it.
int paintsOver(QWidget* box, int ms) {
    PaintCount paints(box);
    QTest::qWait(ms);
    return paints.count;
}

}  // namespace

class TestCaretBlink : public QObject {
    Q_OBJECT
private slots:
    void stopsWhenIdleAndBlinksAgainOnInput() {
        const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
        QVERIFY(flashTime > 0);
        QWidget window;
        auto* box = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(box);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());

        auto* limit = new CaretBlinkLimit(&window, std::chrono::milliseconds(300));
        QVERIFY(limit->blinking());
        QVERIFY(paintsOver(box, 1500) >= 1);

        QTRY_VERIFY_WITH_TIMEOUT(!limit->blinking(), 3000);
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
        // The repaint that shows the steady caret, with room for a slow machine.
        QTest::qWait(500);
        QCOMPARE(paintsOver(box, 1500), 0);

        // A key brings the blink back at once; idle again, it stops again.
        QTest::keyClick(box, Qt::Key_A);
        QVERIFY(limit->blinking());
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), flashTime);
        QTRY_VERIFY_WITH_TIMEOUT(!limit->blinking(), 3000);
        // So does a click.
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(limit->blinking());
        QTRY_VERIFY_WITH_TIMEOUT(!limit->blinking(), 3000);

        // Going away, it leaves the desktop's setting as it found it.
        delete limit;
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), flashTime);
        QCOMPARE(box->text(), u"a"_qs);
    }
};

QTEST_MAIN(TestCaretBlink)
#include "test_caret_blink.moc"

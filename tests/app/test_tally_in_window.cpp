// The tally on the real window: "统计" after typed amounts gives the sixteen
// lines, and its notice is a real modal box that holds everything back until
// the person closes it. The rule, row by row: tests/ledger/test_tally.cpp.
#include <QAbstractButton>
#include <QtTest>
#include <clocale>

#include "window_fixture.h"

class TestTallyInWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { std::setlocale(LC_ALL, "C"); }

    // The person's way through: amount, "确定", five amounts, "统计".
    void typedTallyGivesTheSixteenLines() {
        WindowFixture fixture;
        QVERIFY(fixture.start());
        QTest::keyClicks(fixture.control(u"编辑框1"_qs), u"3000"_qs);
        QTest::mouseClick(fixture.control(u"按钮6"_qs), Qt::LeftButton);
        const char16_t* boxes[] = {u"编辑框4", u"编辑框5", u"编辑框6", u"编辑框7", u"编辑框8"};
        const char16_t* amounts[] = {u"120", u"80", u"50", u"40", u"300"};
        for (int i = 0; i < 5; ++i)
            QTest::keyClicks(fixture.control(QString::fromUtf16(boxes[i])),
                             QString::fromUtf16(amounts[i]));
        auto notice = answerNextModalBox();
        QTest::mouseClick(fixture.control(u"按钮2"_qs), Qt::LeftButton);
        QVERIFY(notice->answered);

        const QByteArray clock = fixture.text(Control::标签12);
        QVERIFY(clock.startsWith("当前北京时间为："));
        const QList<QByteArray> lines = fixture.text(Control::编辑框2).split('\n');
        const QList<QByteArray> expected = {
            "吃饭：120\r",  "\r",     "逛街：80\r",  "\r",  "请客：50\r",  "\r",
            "看电影：40\r", "\r",     "服装：300\r", "\r",  "消费：590\r", "\r",
            "↓当前余额↓\r", "2410\r", "\r",          clock,
        };
        QCOMPARE(lines, expected);
        QCOMPARE(fixture.text(Control::编辑框9), QByteArray("590"));
        QCOMPARE(fixture.text(Control::编辑框10), QByteArray("2410"));
    }

    // Nothing changes until the notice is closed, on every press.
    void noticeComesFirst() {
        WindowFixture fixture;
        QVERIFY(fixture.start());
        主窗口& window = fixture.window();
        window.WriteControlText(Control::编辑框4, "120");
        window.WriteControlText(Control::编辑框9, "999");
        window.WriteControlText(Control::编辑框10, "1");
        window.WriteControlText(Control::编辑框2, "我的笔记");
        const auto snapshot = [&] {
            return fixture.text(Control::编辑框9) + "|" + fixture.text(Control::编辑框10) + "|" +
                   fixture.text(Control::编辑框2);
        };
        for (int press = 0; press < 2; ++press) {
            const QByteArray before = snapshot();
            QByteArray whileOpen;
            // Looks once the notice is up, however long the machine takes to
            // show it.
            QTimer peek;
            connect(&peek, &QTimer::timeout, [&] {
                if (!QApplication::activeModalWidget()) return;
                peek.stop();
                whileOpen = snapshot();
            });
            peek.start(10);
            auto notice = answerNextModalBox(300);
            QTest::mouseClick(fixture.control(u"按钮2"_qs), Qt::LeftButton);
            QVERIFY(notice->answered);
            QCOMPARE(notice->caption, u"温馨提示"_qs);
            QCOMPARE(notice->text, u"只有统计完的数据方能保存"_qs);
            QCOMPARE(notice->icon, QMessageBox::NoIcon);
            QCOMPARE(whileOpen, before);
            QCOMPARE(fixture.text(Control::编辑框9), QByteArray("120"));
        }
    }
};

QTEST_MAIN(TestTallyInWindow)
#include "test_tally_in_window.moc"

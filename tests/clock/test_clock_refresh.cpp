// The clock refresh on a fetch the test answers itself, in UTC+8: the caption
// for each kind of page, the machine's local time whenever the page gives no
// valid date-time, and the queue: at most one fetch running with at most one
// refresh waiting, whether the fetch answers at once, late, twice or never.
// The real HTTP client under the real window is tested in the *_in_window,
// hostile page and network fault tests.
#include <QtTest>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock_refresh.h"
#include "local_time_caption.h"
#include "row_name.h"

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPeriod = 1000ms;
const std::string kHost = "time.page.test:8080";
const QByteArray kLocalTime("(local time)");

std::string timePage(const char* timestamp) {
    return std::string("<script>window.baidu_time(") + timestamp + ");</script>";
}
// 6 April 2015, 14:24:59 and two seconds later, in UTC+8.
const std::string kApril6 = timePage("1428301499000");
const std::string kTwoSecondsLater = timePage("1428301501000");
const QByteArray kApril6Caption = kCaptionPrefix + "2015年4月6日14时24分59秒";
const QByteArray kTwoSecondsLaterCaption = kCaptionPrefix + "2015年4月6日14时25分1秒";

// A fetch that keeps every call with its completion until the test answers
// it, or answers inside the call with answerAtOnce when that is set.
struct Fetch {
    struct Call {
        std::string url;
        std::chrono::milliseconds timeLimit;
        std::function<void(std::string)> done;
    };
    std::vector<Call> calls;
    std::optional<std::string> answerAtOnce;

    FetchBytes function() {
        return [this](std::string_view url, std::function<void(std::string)> done,
                      std::chrono::milliseconds timeLimit) {
            calls.push_back({std::string(url), timeLimit, done});
            if (answerAtOnce) done(*answerAtOnce);
        };
    }
    // A copy, since the answer may start the next fetch and grow calls.
    void answer(std::size_t call, const std::string& body) {
        const std::function<void(std::string)> done = calls.at(call).done;
        done(body);
    }
};

struct Captions {
    QByteArrayList shown;
    // Runs after each caption is taken, as the window's handlers might.
    std::function<void()> onCaption;
    ClockRefresh::ShowCaption sink() {
        return [this](const std::string& caption) {
            shown.push_back(QByteArray::fromStdString(caption));
            if (onCaption) onCaption();
        };
    }
};

// A refresh with its fetch and its captions.
struct Clock {
    Fetch fetch;
    Captions captions;
    std::unique_ptr<ClockRefresh> refresh =
        std::make_unique<ClockRefresh>(kHost, kPeriod, fetch.function(), captions.sink());
};

}  // namespace

class TestClockRefresh : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    // Each page answered late and answered at once gives one caption, the
    // same both ways, and asks the time page's address with the time limit.
    void caption_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("caption");
        newRow("page") << QByteArray::fromStdString(kApril6) << kApril6Caption;
        newRow("capitals") << QByteArray("WINDOW.BAIDU_TIME(1428301499000)") << kApril6Caption;
        newRow("page says 0") << QByteArray("window.baidu_time(0)")
                              << kCaptionPrefix + "1970年1月1日8时";
        newRow("nothing arrived") << QByteArray() << kLocalTime;
        newRow("no marker") << QByteArray("<html></html>") << kLocalTime;
        newRow("empty timestamp") << QByteArray("window.baidu_time()") << kLocalTime;
        newRow("blank timestamp") << QByteArray("window.baidu_time( )") << kLocalTime;
        newRow("ideographic space") << QByteArray("window.baidu_time(\xA1\xA1)") << kLocalTime;
        newRow("not a number") << QByteArray("window.baidu_time(abc)") << kLocalTime;
        newRow("script in it") << QByteArray("window.baidu_time(0'+'1)") << kLocalTime;
        newRow("beyond time values") << QByteArray("window.baidu_time(1e16)") << kLocalTime;
        newRow("year below 100") << QByteArray("window.baidu_time(-6e13)") << kLocalTime;
        newRow("year above 9999") << QByteArray("window.baidu_time(2.6e14)") << kLocalTime;
        newRow("zero byte before the marker")
            << QByteArray("\0window.baidu_time(1428301499000)", 33) << kLocalTime;
        newRow("bytes 0x80 to 0xFF only")
            << QByteArray(4096, '\xFF').append("\x80\x81\xFE") << kLocalTime;
        newRow("a megabyte of digits")
            << "window.baidu_time(" + QByteArray(1 << 20, '7') + ")" << kLocalTime;
    }
    void caption() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, caption);
        for (const bool atOnce : {false, true}) {
            Clock clock;
            if (atOnce) clock.fetch.answerAtOnce = body.toStdString();
            const std::time_t before = std::time(nullptr);
            clock.refresh->RefreshClock();
            QCOMPARE(clock.refresh->busy(), !atOnce);
            if (!atOnce) {
                QVERIFY(clock.captions.shown.empty());  // nothing before the fetch ends
                clock.fetch.answer(0, body.toStdString());
            }
            const std::time_t after = std::time(nullptr);

            QVERIFY(!clock.refresh->busy());
            QCOMPARE(clock.fetch.calls.size(), 1u);
            QCOMPARE(clock.fetch.calls[0].url, "http://" + kHost + "/special/time/");
            QCOMPARE(clock.fetch.calls[0].timeLimit, 900ms);
            QCOMPARE(clock.captions.shown.size(), 1);
            const QByteArray& shown = clock.captions.shown[0];
            if (caption == kLocalTime)
                QVERIFY2(showsLocalTime(shown, before, after), shown);
            else
                QCOMPARE(shown, caption);
        }
    }

    void showLocalTimeShowsTheMachinesTimeAtOnce() {
        Clock clock;
        const std::time_t before = std::time(nullptr);
        clock.refresh->showLocalTime();
        QCOMPARE(clock.captions.shown.size(), 1);
        QVERIFY2(showsLocalTime(clock.captions.shown[0], before, std::time(nullptr)),
                 clock.captions.shown[0]);
        QVERIFY(clock.fetch.calls.empty());
        QVERIFY(!clock.refresh->busy());
    }

    // Ticks that come while a fetch runs late wait as one refresh, which
    // starts when the fetch ends; no backlog forms however many came.
    void atMostOneRefreshWaits() {
        Clock clock;
        for (int tick = 0; tick < 10; ++tick) clock.refresh->RefreshClock();
        QCOMPARE(clock.fetch.calls.size(), 1u);
        QVERIFY(clock.captions.shown.empty());

        clock.fetch.answer(0, kApril6);
        QCOMPARE(clock.captions.shown, QByteArrayList{kApril6Caption});
        QCOMPARE(clock.fetch.calls.size(), 2u);
        QVERIFY(clock.refresh->busy());

        clock.fetch.answer(1, kTwoSecondsLater);
        QCOMPARE(clock.captions.shown.size(), 2);
        QCOMPARE(clock.captions.shown[1], kTwoSecondsLaterCaption);
        QCOMPARE(clock.fetch.calls.size(), 2u);
        QVERIFY(!clock.refresh->busy());

        // Once idle, each call is a refresh of its own.
        for (std::size_t call = 2; call < 4; ++call) {
            clock.refresh->RefreshClock();
            QCOMPARE(clock.fetch.calls.size(), call + 1);
            clock.fetch.answer(call, kApril6);
            QVERIFY(!clock.refresh->busy());
        }
        QCOMPARE(clock.captions.shown.size(), 4);
    }

    // A refresh started from the caption's receiver (a click handled while
    // the label is written) runs, and the waiting one waits behind it.
    void refreshFromTheCaptionKeepsTheQueue() {
        Clock clock;
        clock.captions.onCaption = [&] {
            if (clock.captions.shown.size() == 1) clock.refresh->RefreshClock();
        };
        clock.refresh->RefreshClock();
        clock.refresh->RefreshClock();  // waits
        clock.fetch.answer(0, kApril6);
        QCOMPARE(clock.fetch.calls.size(), 2u);
        QVERIFY(clock.refresh->busy());
        clock.fetch.answer(1, kApril6);
        QCOMPARE(clock.fetch.calls.size(), 3u);
        clock.fetch.answer(2, kTwoSecondsLater);
        QCOMPARE(clock.fetch.calls.size(), 3u);
        QVERIFY(!clock.refresh->busy());
        QCOMPARE(clock.captions.shown.size(), 3);
    }

    // The waiting refresh's fetch answers inside the call: its caption comes
    // after the late one's, so the label ends on the newest time.
    void captionsInOrderWhenTheWaitingFetchAnswersAtOnce() {
        Clock clock;
        clock.refresh->RefreshClock();
        clock.refresh->RefreshClock();
        clock.fetch.answerAtOnce = kTwoSecondsLater;
        clock.fetch.answer(0, kApril6);
        QCOMPARE(clock.fetch.calls.size(), 2u);
        QCOMPARE(clock.captions.shown, (QByteArrayList{kApril6Caption, kTwoSecondsLaterCaption}));
        QVERIFY(!clock.refresh->busy());
    }

    // Only a fetch's first answer counts: a second one, inside the call or
    // after the next fetch has started, neither shows a caption nor ends the
    // running fetch, so no two fetches ever run together.
    void aSecondAnswerIsIgnored() {
        Clock clock;
        clock.refresh->RefreshClock();
        clock.refresh->RefreshClock();
        clock.fetch.answer(0, kApril6);
        QCOMPARE(clock.fetch.calls.size(), 2u);
        clock.fetch.answer(0, kTwoSecondsLater);
        QCOMPARE(clock.captions.shown, QByteArrayList{kApril6Caption});
        QVERIFY(clock.refresh->busy());
        clock.refresh->RefreshClock();  // waits behind the running fetch
        QCOMPARE(clock.fetch.calls.size(), 2u);
        clock.fetch.answer(1, kTwoSecondsLater);
        clock.fetch.answer(1, kApril6);
        QCOMPARE(clock.fetch.calls.size(), 3u);
        QCOMPARE(clock.captions.shown.size(), 2);
        QCOMPARE(clock.captions.shown[1], kTwoSecondsLaterCaption);

        Clock twiceAtOnce;
        twiceAtOnce.fetch.answerAtOnce = kApril6;
        twiceAtOnce.refresh->RefreshClock();
        twiceAtOnce.fetch.answer(0, kTwoSecondsLater);
        QCOMPARE(twiceAtOnce.captions.shown, QByteArrayList{kApril6Caption});
        QVERIFY(!twiceAtOnce.refresh->busy());
    }

    // A fetch that never answers keeps the refresh busy: ticks wait as one
    // refresh and start no second fetch, and nothing is shown.
    void aFetchThatNeverAnswers() {
        Clock clock;
        for (int tick = 0; tick < 100; ++tick) clock.refresh->RefreshClock();
        QCOMPARE(clock.fetch.calls.size(), 1u);
        QVERIFY(clock.refresh->busy());
        QVERIFY(clock.captions.shown.empty());
    }

    // An answer that comes after the refresh is gone (the window closed
    // during a fetch) shows nothing and touches nothing.
    void endsQuietlyWhenDestroyedDuringAFetch() {
        Clock clock;
        clock.refresh->RefreshClock();
        clock.refresh->RefreshClock();
        clock.refresh.reset();
        clock.fetch.answer(0, kApril6);
        QCOMPARE(clock.fetch.calls.size(), 1u);
        QVERIFY(clock.captions.shown.empty());
    }
};

QTEST_APPLESS_MAIN(TestClockRefresh)
#include "test_clock_refresh.moc"

// The real window, in UTC+8 on the offscreen platform, while its time page
// misbehaves: silent, slow, endless, cut, looping, off to another scheme,
// missing, empty, full of high bytes, or arriving in pieces. For each page
// the event loop never stalls, keys and clicks are handled at once, memory
// stays put and 标签12 shows either the page's time or the machine's own.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

#include <time.h>
#include <ctime>
#include <deque>
#include <fstream>
#include <string>

#include "http_client.h"
#include "local_time_caption.h"
#include "process_usage.h"
#include "row_name.h"
#include "window_fixture.h"

using Response = LocalHttpServer::Response;
Q_DECLARE_METATYPE(Response)

namespace {

// A row whose page gives no valid time: the caption is the machine's clock.
const QByteArray kLocalTime;
const std::string kMarkedPage = kFixtureTimePage;
// Room for the marker and a little more inside the client's body cap.
constexpr std::size_t kNearlyTheCap = kHttpBodyCap - 64;

// A window that waited on the network would be away for a whole fetch: its
// time limit is 100 ms short of the clock's period, and a page that never
// ends or answers a byte a second runs into it. A machine that is merely slow or loaded keeps the
// loop away for tens of milliseconds, on these virtual machines sometimes near 100. The limit sits
// between the two, so only a real wait breaks it; the exact gaps are measured by `make bench`.
// Unoptimised and sanitised builds do the window's own work (a megabyte of digits) many times
// slower.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr double kLongestStallMs = 300;
#else
constexpr double kLongestStallMs = 600;
#endif
// What the process may gain while one page is refreshed for a few seconds,
// after the window and the first fetch have settled.
constexpr long kMemoryGrowthKiB = 4 * 1024;

std::string withZero(std::string_view before, std::string_view after) {
    return std::string(before) + '\0' + std::string(after);
}

// Every byte from 0x80 to 0xFF, over and over.
std::string highBytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>(0x80 + i % 0x80);
    return bytes;
}

// Watches the event loop while the window runs: the longest gap between ticks
// of a 5 ms timer, how long a posted keystroke waits for its box, and every
// caption 标签12 shows at each tick, checked by `captionOk`. Gaps and waits
// are measured on OwnTime; the longest gap by the wall clock is kept too.
class LoopWatch : public QObject {
public:
    LoopWatch(QWidget* keyTarget, std::function<bool(const QByteArray&)> captionOk,
              std::function<QByteArray()> caption)
        : m_keyTarget(keyTarget), m_captionOk(std::move(captionOk)), m_caption(std::move(caption)) {
        m_keyTarget->installEventFilter(this);
        m_ticker.setTimerType(Qt::PreciseTimer);
        connect(&m_ticker, &QTimer::timeout, this, [this] { tick(); });
    }

    // Runs the event loop for runMs, typing the digits of `keys` at even
    // intervals into the key target.
    void run(int runMs, const QString& keys) {
        m_lastTickOwn = m_time.ownMs();
        m_lastTickWall = m_time.wallMs();
        m_ticker.start(5);
        for (qsizetype i = 0; i < keys.size(); ++i)
            QTimer::singleShot(runMs * (i + 1) / (keys.size() + 1), this,
                               [this, key = keys.at(i)] { postKey(key); });
        runEventLoop(runMs);
        m_ticker.stop();
    }

    const OwnTime& time() const { return m_time; }
    double longestGapMs() const { return m_longestGapMs; }
    double longestWallGapMs() const { return m_longestWallGapMs; }
    double longestKeyWaitMs() const { return m_longestKeyWaitMs; }
    int keysArrived() const { return m_keysArrived; }
    int captionsSeen() const { return m_captionsSeen; }
    // The first caption that failed the check, or empty.
    const QByteArray& wrongCaption() const { return m_wrongCaption; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // After a stall two keys may wait at once; each is counted.
        if (watched == m_keyTarget && event->type() == QEvent::KeyPress && !m_keysPosted.empty()) {
            m_longestKeyWaitMs =
                std::max(m_longestKeyWaitMs, m_time.ownMs() - m_keysPosted.front());
            m_keysPosted.pop_front();
            ++m_keysArrived;
        }
        return false;
    }

private:
    void tick() {
        const double own = m_time.ownMs(), wall = m_time.wallMs();
        m_longestGapMs = std::max(m_longestGapMs, own - std::exchange(m_lastTickOwn, own));
        m_longestWallGapMs =
            std::max(m_longestWallGapMs, wall - std::exchange(m_lastTickWall, wall));
        const QByteArray caption = m_caption();
        ++m_captionsSeen;
        if (m_wrongCaption.isEmpty() && !m_captionOk(caption)) m_wrongCaption = caption;
    }

    void postKey(QChar digit) {
        m_keysPosted.push_back(m_time.ownMs());
        QCoreApplication::postEvent(m_keyTarget,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(),
                                                  Qt::NoModifier, QString(digit)));
    }

    QWidget* m_keyTarget;
    std::function<bool(const QByteArray&)> m_captionOk;
    std::function<QByteArray()> m_caption;
    OwnTime m_time;
    QTimer m_ticker;
    double m_lastTickOwn = 0;
    double m_lastTickWall = 0;
    std::deque<double> m_keysPosted;  // when each key not yet arrived was posted
    double m_longestGapMs = 0;
    double m_longestWallGapMs = 0;
    double m_longestKeyWaitMs = 0;
    int m_keysArrived = 0;
    int m_captionsSeen = 0;
    QByteArray m_wrongCaption;
};

}  // namespace

class TestHostileTimePage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        QVERIFY(m_files.isValid());
    }

    void cleanup() {
        // A fetch of the last page may still be in flight; it must not run
        // into the next page's measurements.
        QVERIFY(QTest::qWaitFor(httpClientIdle, 5000));
    }

    void windowStaysLive_data() {
        QTest::addColumn<Response>("response");
        // The page's caption, or kLocalTime.
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<int>("runMs");
        QTest::addColumn<int>("requestsPerRefresh");

        const int period = int(clockPeriod().count());
        // Outlasts three refreshes: more than one fetch reaches its time-out,
        // and a megabyte body taken again and again would show in memory.
        const int kLong = 3 * period;
        // Outlasts the refresh at the next tick.
        const int kShort = period + 300;
        const std::string ok = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n";

        newRow("silent") << Response::silent() << kLocalTime << kLong << 1;
        newRow("one byte a second") << Response::slow(Response::page(kMarkedPage).bytes, 1, 1000)
                                    << kLocalTime << kLong << 1;
        // The body is cut at the client's cap; what came before counts.
        newRow("endless body behind the marker")
            << Response::endless(ok + "\r\n" + kMarkedPage) << kFixtureCaption << kLong << 1;
        newRow("endless body without marker")
            << Response::endless(ok + "\r\n<html>") << kLocalTime << kLong << 1;
        // What arrived before the reset is the page.
        newRow("reset behind the marker")
            << Response::resetAfter(ok + "Content-Length: 4096\r\n\r\n" + kMarkedPage + "<scr")
            << kFixtureCaption << kShort << 1;
        newRow("reset inside the marker")
            << Response::resetAfter(ok + "Content-Length: 4096\r\n\r\nwindow.baidu_time(14283")
            << kLocalTime << kShort << 1;
        // The client gives up after five redirections.
        newRow("redirect loop") << Response::redirect("/special/time/") << kLocalTime << kShort
                                << 6;
        // The file holds a readable page of its own (1 January 1970) that must
        // never be read.
        newRow("redirect to a file")
            << Response::redirect("file://" + filePage("window.baidu_time(0)")) << kLocalTime
            << kShort << 1;
        newRow("404 with the marker")
            << Response::page(kMarkedPage, 404) << kFixtureCaption << kShort << 1;
        newRow("404 without marker")
            << Response::page("<html>Not Found</html>", 404) << kLocalTime << kShort << 1;
        newRow("no bytes at all") << Response{""} << kLocalTime << kShort << 1;
        newRow("empty body") << Response::page("") << kLocalTime << kShort << 1;
        newRow("zero byte before the marker")
            << Response::page(withZero("<p>", kMarkedPage)) << kLocalTime << kShort << 1;
        newRow("zero byte behind the marker")
            << Response::page(withZero(kMarkedPage, "<p>")) << kFixtureCaption << kShort << 1;
        newRow("bytes 0x80 to 0xFF only")
            << Response::page(highBytes(4096)) << kLocalTime << kShort << 1;
        // A lead byte takes the marker's "w" as its second byte.
        newRow("lead byte before the marker")
            << Response::page("\xB0" + kMarkedPage) << kLocalTime << kShort << 1;
        newRow("UTF-8 character before the marker")
            << Response::page("\xE6\x97\xB6" + kMarkedPage) << kLocalTime << kShort << 1;
        newRow("two-byte character before the marker")
            << Response::page("\xCA\xB1" + kMarkedPage) << kFixtureCaption << kShort << 1;
        newRow("lead byte hides the closing parenthesis")
            << Response::page("window.baidu_time(1428301499000\xB0)") << kLocalTime << kShort << 1;
        // The longest timestamps the cap lets through, read on the window's
        // thread: a number too large for a time, and one that reads as 0.
        newRow("a megabyte of digits")
            << Response::page("window.baidu_time(" + std::string(kNearlyTheCap, '7') + ")")
            << kLocalTime << kShort << 1;
        newRow("a megabyte of zeros after the point")
            << Response::page("window.baidu_time(0." + std::string(kNearlyTheCap, '0') + "1)")
            << kCaptionPrefix + "1970年1月1日8时" << kShort << 1;
        // Ten-byte pieces 20 ms apart: the marker and the digits come in four
        // reads, all of them within a quarter of one fetch's time limit.
        newRow("marker split across reads")
            << Response::slow(Response::page(kMarkedPage).bytes, 10, 20) << kFixtureCaption
            << kShort << 1;
    }

    void windowStaysLive() {
        QFETCH(Response, response);
        QFETCH(QByteArray, caption);
        QFETCH(int, runMs);
        QFETCH(int, requestsPerRefresh);

        WindowFixture fixture;
        fixture.timePage().setResponse("/special/time/", response);
        QSignalSpy ticks(fixture.control<QTimer>(u"时钟1"_qs), &QTimer::timeout);
        QVERIFY(fixture.start());
        // Start-up shows the machine's time at once; on a loaded machine the
        // page's caption may come a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(caption.isEmpty()
                                     ? fixture.text(Control::标签12).startsWith(kCaptionPrefix)
                                     : fixture.text(Control::标签12) == caption,
                                 3000);
        // Memory is measured once the first fetch, which start-up does not
        // wait for, has ended: a megabyte page's buffers come with it.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.timePage().requestCount() >= 1 && httpClientIdle(), 3000);

        auto captionOk = [&](const QByteArray& shown) {
            if (!caption.isEmpty()) return shown == caption;
            const std::time_t now = std::time(nullptr);
            return showsLocalTime(shown, now - 1, now);
        };
        auto* amount = fixture.control<QWidget>(u"编辑框1"_qs);
        LoopWatch watch(amount, captionOk, [&] { return fixture.text(Control::标签12); });
        const long residentBefore = residentKiB();
        watch.run(runMs, u"3000"_qs);
        const long grownKiB = residentKiB() - residentBefore;

        // A click posted now is handled at once too.
        auto* confirm = fixture.control<QAbstractButton>(u"按钮6"_qs);
        const double clickPosted = watch.time().ownMs();
        double clickWaitMs = -1;
        connect(confirm, &QAbstractButton::clicked, this,
                [&] { clickWaitMs = watch.time().ownMs() - clickPosted; });
        QMetaObject::invokeMethod(confirm, "click", Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(clickWaitMs >= 0, 1000);

        qInfo(
            "longest gap %.0f ms (%.0f ms by the wall clock), key wait %.0f ms, click wait "
            "%.0f ms, %+ld KiB, %d ticks, %zu requests",
            watch.longestGapMs(), watch.longestWallGapMs(), watch.longestKeyWaitMs(), clickWaitMs,
            grownKiB, int(ticks.count()), fixture.timePage().requestCount());
        QVERIFY2(watch.longestGapMs() < kLongestStallMs,
                 QByteArray::number(watch.longestGapMs(), 'f', 1));
        QCOMPARE(watch.keysArrived(), 4);
        QVERIFY2(watch.longestKeyWaitMs() < kLongestStallMs,
                 QByteArray::number(watch.longestKeyWaitMs(), 'f', 1));
        QVERIFY2(clickWaitMs < kLongestStallMs, QByteArray::number(clickWaitMs, 'f', 1));
        QCOMPARE(fixture.text(Control::透明标签1), QByteArray("3000"));
        if (kResidentMemoryShowsLeaks)
            QVERIFY2(grownKiB < kMemoryGrowthKiB, QByteArray::number(qlonglong(grownKiB)));

        QVERIFY(watch.captionsSeen() >= 10);
        QVERIFY2(watch.wrongCaption().isEmpty(), watch.wrongCaption());
        // One fetch per refresh (start-up's, then one per tick at most), each
        // bounded in its requests.
        const std::size_t requests = fixture.timePage().requestCount();
        QVERIFY(requests >= 2);
        QVERIFY2(requests <= std::size_t(requestsPerRefresh) * (ticks.count() + 1),
                 QByteArray::number(qulonglong(requests)));
    }

    // A page that sends a head of 63 KiB and then its body a byte at a time,
    // each byte a segment of its own, as fast as the test's server can,
    // through every fetch. The window's thread reads such a page a few
    // dozen times a second and frames only what is new: about 1 % of a core
    // here, against 12 to 15 % for a client that wakes for every few bytes
    // (framing everything again or not). The bound sits between the two.
    void tricklingPageCostsLittle() {
        // Many short header lines, as framing them again costs most.
        std::string head = "HTTP/1.0 200 OK\r\n";
        while (head.size() < 63 * 1024) head += "X:y\r\n";
        head += "\r\n";
        WindowFixture fixture;
        fixture.timePage().setResponse(
            "/special/time/", Response::trickle(head, kMarkedPage + std::string(100000, ' '), 0));
        QVERIFY(fixture.start());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.timePage().requestCount() >= 1, 3000);

        const auto threadCpuMs = [] {
            timespec t{};
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
        };
        const double cpuBefore = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        runEventLoop(5000);
        const double cpuMs = threadCpuMs() - cpuBefore;
        const double share = cpuMs / double(wall.elapsed());
        qInfo("window thread: %.0f ms of CPU in %lld ms (%.1f %% of a core), %zu requests", cpuMs,
              wall.elapsed(), share * 100, fixture.timePage().requestCount());
        QVERIFY(fixture.timePage().requestCount() >= 3);
        QVERIFY2(share < 0.06, QByteArray::number(share * 100, 'f', 1));
    }

private:
    // A file holding `content`, as an absolute path.
    std::string filePage(const std::string& content) {
        const std::string path = m_files.filePath(u"page.html"_qs).toStdString();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    QTemporaryDir m_files;
};

QTEST_MAIN(TestHostileTimePage)
#include "test_hostile_time_page.moc"

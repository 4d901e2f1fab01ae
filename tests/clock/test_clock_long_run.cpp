// The real window with 时钟1 ticking every millisecond against a local time
// page: ten thousand refreshes, after which the process holds no more memory
// than after the first thousand and exactly the file descriptors it had then.
// The page and the caption stay the same throughout; what could pile up is
// in the fetches.
#include <QElapsedTimer>
#include <QtTest>

#include <vector>

#include "http_client.h"
#include "local_time_caption.h"
#include "process_usage.h"
#include "window_fixture.h"

namespace {

constexpr std::size_t kWarmUpRefreshes = 1000;
constexpr std::size_t kRefreshes = 10000;
constexpr long kMemoryGrowthKiB = 1024;
// The run takes about 11 s on an idle two-core machine, three or four times
// that beside other builds or under the sanitizers; the limit only catches a
// clock that stopped refreshing. CTest's timeout (TIMEOUT in CMakeLists.txt,
// 180 s) leaves a minute beyond it for the window to start and close.
constexpr qint64 kRunLimitMs = 120000;

}  // namespace

class TestClockLongRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    void tenThousandRefreshesKeepMemoryAndDescriptors() {
        const std::vector<ControlDefinition> definition = withClockPeriod(1);
        WindowFixture fixture(definition);
        QElapsedTimer running;
        running.start();
        QVERIFY(fixture.start());
        auto* clock = fixture.control<QTimer>(u"时钟1"_qs);

        QVERIFY(refreshUntil(fixture, kWarmUpRefreshes, running));
        clock->stop();
        QVERIFY(settle(fixture));
        const int descriptorsBefore = openFdCount();
        const long residentBefore = residentKiB();
        const qint64 warmUpMs = running.elapsed();

        clock->start();
        QVERIFY(refreshUntil(fixture, kRefreshes, running));
        clock->stop();
        QVERIFY(settle(fixture));
        const long grownKiB = residentKiB() - residentBefore;

        qInfo("%zu refreshes in %lld ms (warm-up %lld ms); %+ld KiB, %d -> %d descriptors",
              m_refreshes, running.elapsed(), warmUpMs, grownKiB, descriptorsBefore, openFdCount());
        if (kResidentMemoryShowsLeaks)
            QVERIFY2(grownKiB < kMemoryGrowthKiB, QByteArray::number(qlonglong(grownKiB)));
        QCOMPARE(openFdCount(), descriptorsBefore);
        QCOMPARE(fixture.text(Control::标签12), kFixtureCaption);
    }

private:
    // Lets the clock run until the page has been asked for `count` times in
    // all, counting the requests in batches so none are kept.
    bool refreshUntil(WindowFixture& fixture, std::size_t count, const QElapsedTimer& running) {
        while (m_refreshes < count) {
            if (running.elapsed() > kRunLimitMs) {
                qWarning("only %zu refreshes after %lld ms", m_refreshes, running.elapsed());
                return false;
            }
            runEventLoop(20);
            m_refreshes += fixture.timePage().takeRequests().size();
        }
        return true;
    }

    // Waits for the last fetch to end and for the server to have closed its
    // side; true once the descriptors have stayed the same for 100 ms.
    bool settle(WindowFixture& fixture) {
        if (!QTest::qWaitFor(httpClientIdle, 5000)) return false;
        m_refreshes += fixture.timePage().takeRequests().size();
        for (int count = openFdCount(), tries = 0; tries < 50; ++tries) {
            runEventLoop(100);
            if (std::exchange(count, openFdCount()) == count) return true;
        }
        return false;
    }

    std::size_t m_refreshes = 0;
};

QTEST_MAIN(TestClockLongRun)
#include "test_clock_long_run.moc"

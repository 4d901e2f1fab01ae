#include "clock_refresh.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <utility>

#include "time_page.h"
#include "timestamp_conversion.h"

namespace {

constexpr char kCaptionPrefix[] =
    "\xB5\xB1\xC7\xB0\xB1\xB1\xBE\xA9\xCA\xB1\xBC\xE4\xCE\xAA\xA3\xBA";  // 当前北京时间为：

DateTime localTimeNow() {
    return localDateTime(std::time(nullptr));
}

}  // namespace

void FetchTimestampText(const FetchBytes& fetch, std::string_view host,
                        std::chrono::milliseconds timeLimit,
                        std::function<void(std::string)> done) {
    fetch(
        timePageUrl(host),
        [done = std::move(done)](std::string body) { done(timestampTextFromPage(body)); },
        timeLimit);
}

void FetchNetworkTime(const FetchBytes& fetch, std::string_view host,
                      std::chrono::milliseconds timeLimit,
                      std::function<void(std::optional<DateTime>)> done) {
    FetchTimestampText(fetch, host, timeLimit, [done = std::move(done)](std::string timestamp) {
        // An empty timestamp means the page said nothing; only a real 0 is 1970.
        if (isBlankTimestamp(timestamp)) return done(std::nullopt);
        const std::optional<std::string> dateText = TimestampToDateText(timestamp);
        if (!dateText) return done(std::nullopt);
        const DateTime networkTime = TextToDateTime(*dateText);
        if (networkTime == DateTime{}) return done(std::nullopt);
        done(networkTime);
    });
}

ClockRefresh::ClockRefresh(std::chrono::milliseconds period, FetchBytes fetch,
                           ShowCaption showCaption)
    : ClockRefresh(TIME_PAGE_HOST, period, std::move(fetch), std::move(showCaption)) {}

ClockRefresh::ClockRefresh(std::string host, std::chrono::milliseconds period, FetchBytes fetch,
                           ShowCaption showCaption)
    : m_host(std::move(host)),
      m_fetchTimeLimit(fetchTimeLimit(period)),
      m_fetch(std::move(fetch)),
      m_showCaption(std::move(showCaption)) {}

ClockRefresh::~ClockRefresh() {
    *m_self = nullptr;
}

void ClockRefresh::RefreshClock() {
    if (m_fetching)
        m_waiting = true;
    else
        start();
}

void ClockRefresh::showLocalTime() {
    if (m_showCaption) m_showCaption(kCaptionPrefix + DateTimeToText(localTimeNow()));
}

void ClockRefresh::start() {
    m_fetching = true;
    const std::uint64_t fetchNumber = ++m_fetchNumber;
    FetchNetworkTime(m_fetch, m_host, m_fetchTimeLimit,
                     [self = m_self, fetchNumber](std::optional<DateTime> networkTime) {
                         if (ClockRefresh* refresh = *self)
                             refresh->finish(fetchNumber, networkTime);
                     });
}

void ClockRefresh::finish(std::uint64_t fetchNumber, std::optional<DateTime> networkTime) {
    // A second answer of a fetch, or one of a fetch that has already ended.
    if (!m_fetching || fetchNumber != m_fetchNumber) return;
    m_fetching = false;
    // The caption goes before the waiting refresh starts, so that a fetch
    // that answers at once shows its captions in order. Its receiver may
    // start a refresh itself, which the waiting one then waits behind, or
    // destroy this object.
    const std::shared_ptr<ClockRefresh*> self = m_self;
    if (m_showCaption)
        m_showCaption(kCaptionPrefix + DateTimeToText(networkTime.value_or(localTimeNow())));
    if (*self && std::exchange(m_waiting, false)) RefreshClock();
}

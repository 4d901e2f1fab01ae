#pragma once
// The network clock: fetches the time page, reads its timestamp as a local
// date-time, and hands the clock caption ("当前北京时间为：" and the date-time)
// to the window. It knows nothing of widgets or sockets: the fetch is a
// function it is given (the program gives the HTTP client's HttpReadBytes),
// and the window's timer decides when to refresh.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "datetime_text.h"

// How long a fetch may take when the clock is refreshed every period: a time
// that arrives after the next tick is of no use, and a fetch that outlived
// the period would keep the caption from changing at every tick, so the
// fetch gives up 100 ms before it. 1000 ms -> 900 ms; the period must be
// longer than 100 ms.
constexpr std::chrono::milliseconds fetchTimeLimit(std::chrono::milliseconds period) {
    return period - std::chrono::milliseconds{100};
}

// One GET of url, handing the body to done (what arrived; "" for nothing)
// once, within timeLimit. It may answer inside the call or later; an answer
// that never comes keeps the refresh busy, and a second one is ignored.
using FetchBytes = std::function<void(std::string_view url, std::function<void(std::string)> done,
                                      std::chrono::milliseconds timeLimit)>;

// Fetches the time page of host ("host" or "host:port") with fetch, giving
// up after timeLimit, and hands its timestamp text to done; "" when there is
// no page, no marker or nothing between the markers.
void FetchTimestampText(const FetchBytes& fetch, std::string_view host,
                        std::chrono::milliseconds timeLimit, std::function<void(std::string)> done);

// Fetches, converts and reads the network time and hands it to done; no value
// when the timestamp text is empty or blank, gives no date text, or reads as
// the failure date-time. A page that says 0 gives 1970-01-01 in local time.
void FetchNetworkTime(const FetchBytes& fetch, std::string_view host,
                      std::chrono::milliseconds timeLimit,
                      std::function<void(std::optional<DateTime>)> done);

class ClockRefresh {
public:
    using ShowCaption = std::function<void(const std::string& caption)>;

    // period: how often the program refreshes the clock (时钟1's period);
    // each fetch gives up after fetchTimeLimit(period). Without a host, the
    // time page host fixed at build time.
    ClockRefresh(std::chrono::milliseconds period, FetchBytes fetch, ShowCaption showCaption);
    ClockRefresh(std::string host, std::chrono::milliseconds period, FetchBytes fetch,
                 ShowCaption showCaption);
    ~ClockRefresh();
    ClockRefresh(const ClockRefresh&) = delete;
    ClockRefresh& operator=(const ClockRefresh&) = delete;

    // Starts a refresh; while one runs, one more waits (never more than one)
    // and starts when the running one ends. The caption is shown when a
    // refresh ends: the network time, or the machine's local time when the
    // network gave no valid date-time.
    void RefreshClock();
    // Shows the machine's local time at once, as a refresh shows it when the
    // network gives no time.
    void showLocalTime();
    // True while a refresh runs or waits.
    bool busy() const { return m_fetching || m_waiting; }

private:
    void start();
    void finish(std::uint64_t fetchNumber, std::optional<DateTime> networkTime);

    std::string m_host;
    std::chrono::milliseconds m_fetchTimeLimit{};
    FetchBytes m_fetch;
    ShowCaption m_showCaption;
    bool m_fetching = false;
    bool m_waiting = false;
    // Numbers the fetches, so that only the running one's first answer ends it.
    std::uint64_t m_fetchNumber = 0;
    // Lets a fetch that ends after this object is gone find that out.
    std::shared_ptr<ClockRefresh*> m_self = std::make_shared<ClockRefresh*>(this);
};

#include "network_route.h"

#include <netdb.h>

#include <QTimer>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "system_proxy.h"

namespace {

constexpr std::chrono::seconds kKeepRoute{60};
// A lookup that found no way is asked again this much later: offline, each
// tick would otherwise start a thread, a proxy question and a resolver.
constexpr std::chrono::seconds kKeepNoWay{10};
// Routes of this many hosts are kept; a redirection chain names a few.
constexpr std::size_t kKeptRoutes = 8;

// The addresses of a name or of an address literal, in the order the system
// prefers them, each once.
std::vector<NetworkAddress> addressesOf(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Not AI_ADDRCONFIG: it counts no loopback address, so on a machine
    // with only lo up every name would fail without a question being asked.
    addrinfo* found = nullptr;
    std::vector<NetworkAddress> addresses;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return addresses;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) ||
            a->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        NetworkAddress address;
        std::memcpy(&address.address, a->ai_addr, a->ai_addrlen);
        address.length = a->ai_addrlen;
        const bool seen = std::any_of(addresses.begin(), addresses.end(), [&](const auto& kept) {
            return kept.length == address.length &&
                   std::memcmp(&kept.address, &address.address, address.length) == 0;
        });
        if (!seen) addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    return addresses;
}

// Runs on the lookup thread, which may block here for good; it touches no
// object of the finder's.
NetworkRoute routeFor(const std::string& url, const std::string& host, std::uint16_t port) {
    const ProxyAddress proxy = systemProxyFor(url, host, port);
    NetworkRoute route;
    switch (proxy.kind) {
        case ProxyKind::Unusable:
            // Named but not spoken here: no way, rather than going round it.
            return route;
        case ProxyKind::Direct:
            route.addresses = addressesOf(host);
            route.port = port;
            return route;
        case ProxyKind::Http:
            route.kind = RouteKind::HttpProxy;
            break;
        case ProxyKind::Socks5:
            route.kind = RouteKind::Socks5;
            route.targetAddresses = addressesOf(host);
            if (route.targetAddresses.empty()) return {};
            break;
        case ProxyKind::Socks5Hostname:
            route.kind = RouteKind::Socks5Hostname;
            break;
    }
    route.addresses = addressesOf(proxy.host);
    route.port = proxy.port;
    return route;
}

}  // namespace

// The finder, while it lives. A lookup thread holds the lock only to post its
// answer, never while it asks for the proxy or a name, so the finder's end
// never waits for either: it marks the mailbox empty, and an answer that
// comes later finds nobody to post to.
struct RouteFinder::Mailbox {
    std::mutex mutex;
    RouteFinder* finder = nullptr;
};

RouteFinder::RouteFinder() : m_mailbox(std::make_shared<Mailbox>()) {
    m_mailbox->finder = this;
}

RouteFinder::~RouteFinder() {
    std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->finder = nullptr;
}

void RouteFinder::answer(QObject* context, std::function<void(NetworkRoute)> done,
                         NetworkRoute route) {
    QTimer::singleShot(0, context,
                       [done = std::move(done), route = std::move(route)] { done(route); });
}

void RouteFinder::find(const QUrl& url, QObject* context, std::function<void(NetworkRoute)> done) {
    const QString key = url.host() + u':' + QString::number(url.port(80));
    const auto kept = m_kept.find(key);
    if (kept != m_kept.end()) {
        if (std::chrono::steady_clock::now() < kept->second.until)
            return answer(context, std::move(done), kept->second.route);
        m_kept.erase(kept);
    }
    if (const auto running = m_waiters.find(key); running != m_waiters.end()) {
        // Fetches that gave up meanwhile wait no longer.
        std::erase_if(running->second, [](const Waiter& w) { return !w.context; });
        running->second.push_back({context, std::move(done)});
        return;
    }
    // Each lookup that never ends holds a thread until the resolver gives up.
    if (m_waiters.size() >= kLookups) return answer(context, std::move(done), {});

    m_waiters[key].push_back({context, std::move(done)});
    // Nobody joins this thread: a name server that never answers keeps it
    // until the system's resolver gives up, and the program may end first.
    try {
        startLookup(url, key);
    } catch (const std::exception&) {
        // No thread to be had (memory or the thread limit ran out): the
        // lookup ends like one that found nothing.
        QMetaObject::invokeMethod(
            this, [this, key] { found(key, {}); }, Qt::QueuedConnection);
    }
}

void RouteFinder::startLookup(const QUrl& url, const QString& key) {
    // The thread gets plain copies: nothing of Qt's crosses over to it.
    const std::string text =
        url.toString(QUrl::RemoveUserInfo | QUrl::RemoveFragment).toStdString();
    const std::string host = url.host().toStdString();
    const auto port = std::uint16_t(url.port(80));
    std::thread([mailbox = m_mailbox, text, host, port, key = key.toStdString()] {
        NetworkRoute route = routeFor(text, host, port);
        std::lock_guard lock(mailbox->mutex);
        if (RouteFinder* finder = mailbox->finder)
            QMetaObject::invokeMethod(
                finder,
                [finder, key, route = std::move(route)] {
                    finder->found(QString::fromStdString(key), route);
                },
                Qt::QueuedConnection);
    }).detach();
}

void RouteFinder::found(const QString& key, NetworkRoute route) {
    const auto running = m_waiters.find(key);
    if (running == m_waiters.end()) return;
    const std::vector<Waiter> waiters = std::move(running->second);
    m_waiters.erase(running);
    if (m_kept.size() >= kKeptRoutes) m_kept.clear();
    const auto keep = route.addresses.empty() ? kKeepNoWay : kKeepRoute;
    m_kept[key] = {route, std::chrono::steady_clock::now() + keep};
    for (const Waiter& waiter : waiters)
        if (waiter.context) waiter.done(route);
}

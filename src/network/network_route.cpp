#include "network_route.h"

#include <netdb.h>
#include <sys/socket.h>

#include <QNetworkProxyFactory>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr std::chrono::seconds kKeepRoute{60};
// Routes of this many hosts are kept; a redirection chain names a few.
constexpr std::size_t kKeptRoutes = 8;

// The addresses of a name or of an address literal, in the order the system
// prefers them, each once.
std::vector<NetworkAddress> addressesOf(const QString& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Not AI_ADDRCONFIG: it counts no loopback address, so on a machine
    // with only lo up every name would fail without a question being asked.
    addrinfo* found = nullptr;
    std::vector<NetworkAddress> addresses;
    if (::getaddrinfo(name.toUtf8().constData(), nullptr, &hints, &found) != 0) return addresses;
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

// Runs on the lookup thread: the proxy the system names first that can carry
// plain HTTP, or none; name becomes the host the connection goes to.
NetworkRoute proxyRoute(const QUrl& url, QString& name) {
    NetworkRoute route;
    name = url.host();
    route.port = std::uint16_t(url.port(80));
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy& proxy : proxies) {
        if (proxy.type() == QNetworkProxy::NoProxy || proxy.type() == QNetworkProxy::DefaultProxy)
            break;
        if (proxy.type() == QNetworkProxy::HttpProxy && !proxy.hostName().isEmpty()) {
            route.kind = RouteKind::HttpProxy;
            name = proxy.hostName();
            route.port = proxy.port() > 0 ? proxy.port() : 8080;
            break;
        }
    }
    return route;
}

}  // namespace

// What the window's thread and a lookup thread share: the finder, until it
// goes, and the lock under which a lookup hands its answer to the event loop.
struct RouteFinder::Shared {
    std::mutex mutex;
    RouteFinder* finder = nullptr;
};

RouteFinder::RouteFinder() : m_shared(std::make_shared<Shared>()) {
    m_shared->finder = this;
}

RouteFinder::~RouteFinder() {
    // A lookup still running finds the finder gone and drops its answer; one
    // asking for the proxy right now is waited for (the system's answer comes
    // from its settings at once, unless it has to fetch a configuration).
    std::lock_guard lock(m_shared->mutex);
    m_shared->finder = nullptr;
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
        // lookup ends like one that found nothing, and a later fetch tries
        // again.
        QMetaObject::invokeMethod(
            this, [this, key] { found(key, {}); }, Qt::QueuedConnection);
    }
}

void RouteFinder::startLookup(const QUrl& url, const QString& key) {
    std::thread([shared = m_shared, url, key] {
        NetworkRoute route;
        QString name;
        {
            // The proxy query uses the application's Qt objects, which go
            // when the finder goes; the finder's end waits for the query.
            std::lock_guard lock(shared->mutex);
            if (!shared->finder) return;
            route = proxyRoute(url, name);
        }
        route.addresses = addressesOf(name);
        std::lock_guard lock(shared->mutex);
        if (RouteFinder* finder = shared->finder)
            QMetaObject::invokeMethod(
                finder, [finder, key, route = std::move(route)] { finder->found(key, route); },
                Qt::QueuedConnection);
    }).detach();
}

void RouteFinder::found(const QString& key, NetworkRoute route) {
    const auto running = m_waiters.find(key);
    if (running == m_waiters.end()) return;
    const std::vector<Waiter> waiters = std::move(running->second);
    m_waiters.erase(running);
    if (!route.addresses.empty()) {
        if (m_kept.size() >= kKeptRoutes) m_kept.clear();
        m_kept[key] = {route, std::chrono::steady_clock::now() + kKeepRoute};
    }
    for (const Waiter& waiter : waiters)
        if (waiter.context) waiter.done(route);
}

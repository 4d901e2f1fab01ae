#pragma once
// Where a request for an http URL goes: straight to the URL's host, or to the
// HTTP proxy that the system configures for it (QNetworkProxyFactory's system
// configuration: http_proxy, no_proxy, the desktop's settings), and that
// host's addresses. Both questions can block for seconds (a name server that
// never answers, a proxy configuration script), so they are asked on a thread
// of ours; nothing ever waits for its name lookup, not even the program's
// end, and the answer comes back through the event loop. Connecting is left
// to the HTTP client.

#include <sys/socket.h>

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct NetworkAddress {  // one address as getaddrinfo gives it
    sockaddr_storage address{};
    socklen_t length = 0;
};
enum class RouteKind { Direct, HttpProxy, Socks5, Socks5Hostname };
struct NetworkRoute {
    RouteKind kind = RouteKind::Direct;
    std::vector<NetworkAddress> addresses;  // the page's host's, or the proxy's; empty: no way
    std::uint16_t port = 0;                 // the port to connect to (the page's or the proxy's)
    std::vector<NetworkAddress> targetAddresses;  // Socks5 only: the page's host's, resolved here
};

class RouteFinder : public QObject {
public:
    RouteFinder();
    ~RouteFinder() override;

    // Finds the route for url and calls done from the event loop, never
    // inside the call, unless context has gone by then. One lookup runs per
    // host and port, and kLookups at most: a request for a host being looked
    // up waits for that lookup; one past the bound gets no route. Routes
    // found are kept for a minute.
    void find(const QUrl& url, QObject* context, std::function<void(NetworkRoute)> done);
    // True while a lookup runs (it may go on after every fetch has ended).
    bool looking() const { return !m_waiters.empty(); }

    static constexpr std::size_t kLookups = 4;

private:
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(NetworkRoute)> done;
    };
    struct Kept {
        NetworkRoute route;
        std::chrono::steady_clock::time_point until;
    };
    struct Shared;

    void answer(QObject* context, std::function<void(NetworkRoute)> done, NetworkRoute route);
    void found(const QString& key, NetworkRoute route);
    // Runs the proxy question and the name lookup on a thread of their own;
    // throws when no thread can be started.
    void startLookup(const QUrl& url, const QString& key);

    std::shared_ptr<Shared> m_shared;
    // Who waits for each running lookup, by "host:port".
    std::map<QString, std::vector<Waiter>> m_waiters;
    std::map<QString, Kept> m_kept;
};

#include "http_client.h"

// Each fetch is an HTTP/1.0 exchange on a socket of its own: the route (direct,
// through an HTTP proxy or a SOCKS5 tunnel, and the addresses) from
// RouteFinder, the connection from ConnectionRace, then the SOCKS5 handshake
// where there is one, the request, and the answer taken by HttpAnswerReader
// as it arrives. One timer bounds the whole fetch. Everything runs on the
// thread of the application object; the socket never blocks it.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <memory>
#include <utility>

#include "connection_race.h"
#include "cookie_jar.h"
#include "network_route.h"
#include "socks5_message.h"

namespace {

constexpr int kMaxRedirects = 5;
// What one read takes from the socket; the answer is taken a piece at a time.
constexpr std::size_t kReadBytes = 64 * 1024;
// After a read this small that leaves the answer incomplete, the socket is
// left alone for kReadPause: a page that sends a byte per segment would
// otherwise wake the thread for every byte. A whole answer, or a full
// buffer, is read at once.
constexpr ssize_t kSmallRead = 4096;
constexpr std::chrono::milliseconds kReadPause{20};

// Completions not yet delivered, counted for httpClientIdle.
int g_pendingDeliveries = 0;

void deliverLater(QObject* context, HttpDone done, std::string body) {
    ++g_pendingDeliveries;
    QTimer::singleShot(0, context, [done = std::move(done), body = std::move(body)]() mutable {
        --g_pendingDeliveries;
        if (done) done(std::move(body));
    });
}

// An http URL with a host, without its fragment; an empty QUrl otherwise.
QUrl httpUrl(const QUrl& url) {
    if (!url.isValid() || url.scheme() != u"http" || url.host().isEmpty()) return {};
    return url.adjusted(QUrl::RemoveFragment);
}

// The CONNECT request for url through a SOCKS5 route: by name for socks5h,
// by the first of the host's addresses for socks5; "" when there is none.
std::string socks5Connect(const NetworkRoute& route, const QUrl& url) {
    const auto port = std::uint16_t(url.port(80));
    if (route.kind == RouteKind::Socks5Hostname)
        return socks5ConnectByName(url.host(QUrl::FullyEncoded).toStdString(), port);
    if (route.targetAddresses.empty()) return {};
    const sockaddr_storage& address = route.targetAddresses.front().address;
    if (address.ss_family == AF_INET) {
        const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address).sin_addr;
        return socks5ConnectByAddress({reinterpret_cast<const char*>(&ipv4), 4}, port);
    }
    const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
    return socks5ConnectByAddress({reinterpret_cast<const char*>(&ipv6), 16}, port);
}

class HttpClient;

class Fetch : public QObject {
public:
    Fetch(HttpClient& client, QUrl url, HttpDone done, std::chrono::milliseconds timeLimit);
    ~Fetch() override { dropConnection(); }

private:
    // What the connection carries: the proxy's answer to the SOCKS5
    // greeting, then to CONNECT, then the HTTP answer.
    enum class Phase { Socks5Choice, Socks5Reply, Http };

    void route();
    void onConnected(int socket);
    void sendRequest();
    void send(std::string_view bytes);
    void onWritable();
    void onReadable();
    // The exchange on the connection ended: closed by the server, broken, or
    // out of time.
    void endHop();
    void finish(std::string body);
    void dropConnection();

    HttpClient& m_client;
    QUrl m_url;
    HttpDone m_done;
    QTimer m_limit;
    QTimer m_readPause;
    NetworkRoute m_route;
    ConnectionRace* m_race = nullptr;
    int m_socket = -1;
    QSocketNotifier* m_readable = nullptr;
    QSocketNotifier* m_writable = nullptr;
    std::string m_unsent;
    Phase m_phase = Phase::Http;
    std::string m_handshake;  // the proxy's bytes, until the tunnel is up
    HttpAnswerReader m_answer;
    int m_redirects = 0;
    bool m_finished = false;
};

class HttpClient {
public:
    void start(QUrl url, HttpDone done, std::chrono::milliseconds timeLimit) {
        ++m_fetches;
        new Fetch(*this, std::move(url), std::move(done), timeLimit);
    }
    void ended() { --m_fetches; }
    bool idle() const { return m_fetches == 0; }

    QObject* context() { return &m_context; }
    RouteFinder& routes() { return m_routes; }
    BoundedCookieJar& cookies() { return m_cookies; }

private:
    int m_fetches = 0;
    // Parent of the fetches: those still running when the client closes
    // go with it, without a completion.
    QObject m_context;
    RouteFinder m_routes;
    BoundedCookieJar m_cookies;
};

Fetch::Fetch(HttpClient& client, QUrl url, HttpDone done, std::chrono::milliseconds timeLimit)
    : QObject(client.context()), m_client(client), m_url(std::move(url)), m_done(std::move(done)) {
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] { endHop(); });
    m_limit.start(timeLimit);
    m_readPause.setSingleShot(true);
    connect(&m_readPause, &QTimer::timeout, this, [this] {
        if (m_readable) m_readable->setEnabled(true);
    });
    route();
}

void Fetch::route() {
    m_client.routes().find(m_url, this, [this](NetworkRoute found) {
        if (m_finished) return;
        m_route = std::move(found);
        m_race = new ConnectionRace(
            m_route.addresses, m_route.port, [this](int socket) { onConnected(socket); }, this);
    });
}

void Fetch::dropConnection() {
    // A race still running is not inside its callback (onConnected takes it
    // out first), so it can go at once, with its attempts.
    delete std::exchange(m_race, nullptr);
    for (QSocketNotifier* notifier : {m_readable, m_writable}) {
        if (!notifier) continue;
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    m_readable = m_writable = nullptr;
    m_readPause.stop();
    if (m_socket >= 0) ::close(m_socket);
    m_socket = -1;
    m_unsent.clear();
    m_handshake.clear();
}

void Fetch::onConnected(int socket) {
    // The race is calling back: it goes once its callback has returned.
    std::exchange(m_race, nullptr)->deleteLater();
    if (socket < 0) return finish({});
    m_socket = socket;
    m_readable = new QSocketNotifier(qintptr(socket), QSocketNotifier::Read, this);
    connect(m_readable, &QSocketNotifier::activated, this, [this] { onReadable(); });
    m_writable = new QSocketNotifier(qintptr(socket), QSocketNotifier::Write, this);
    m_writable->setEnabled(false);
    connect(m_writable, &QSocketNotifier::activated, this, [this] { onWritable(); });
    if (m_route.kind == RouteKind::Socks5 || m_route.kind == RouteKind::Socks5Hostname) {
        m_phase = Phase::Socks5Choice;
        send(socks5Greeting());
    } else {
        sendRequest();
    }
}

void Fetch::sendRequest() {
    m_phase = Phase::Http;
    const QUrl authority = m_url.adjusted(QUrl::RemoveUserInfo);
    const QByteArray host = authority.authority(QUrl::FullyEncoded).toLatin1();
    QByteArray target;
    if (m_route.kind == RouteKind::HttpProxy) {
        target = authority.toEncoded();
    } else {
        target = m_url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        if (target.isEmpty()) target = "/";
    }
    const std::string cookies = m_client.cookies().cookieHeaderFor(
        m_url.host(QUrl::FullyEncoded).toStdString(), m_url.path(QUrl::FullyEncoded).toStdString());
    send(httpRequestBytes(target.toStdString(), host.toStdString(), cookies));
}

void Fetch::send(std::string_view bytes) {
    m_unsent.append(bytes);
    onWritable();
}

void Fetch::onWritable() {
    while (!m_unsent.empty()) {
        const ssize_t sent = ::send(m_socket, m_unsent.data(), m_unsent.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (sent < 0) return endHop();
        m_unsent.erase(0, std::size_t(sent));
    }
    m_writable->setEnabled(!m_unsent.empty());
}

void Fetch::onReadable() {
    char buffer[kReadBytes];
    const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (got <= 0) return endHop();  // closed, or broken
    const std::string_view bytes(buffer, std::size_t(got));
    if (m_phase == Phase::Http) {
        m_answer.take(bytes);
        if (m_answer.complete()) return endHop();
        if (got < kSmallRead) {
            m_readable->setEnabled(false);
            m_readPause.start(kReadPause);
        }
        return;
    }
    m_handshake.append(bytes);
    const Socks5Answer answer = m_phase == Phase::Socks5Choice ? readSocks5Choice(m_handshake)
                                                               : readSocks5Reply(m_handshake);
    if (answer.state == Socks5Answer::State::Incomplete) return;
    if (answer.state == Socks5Answer::State::Refused) return finish({});
    const std::string rest = m_handshake.substr(answer.length);
    m_handshake.clear();
    if (m_phase == Phase::Socks5Choice) {
        const std::string request = socks5Connect(m_route, m_url);
        if (request.empty()) return finish({});
        m_phase = Phase::Socks5Reply;
        m_handshake = rest;
        return send(request);
    }
    sendRequest();
    // Whatever came behind the reply is the server's.
    if (!rest.empty()) m_answer.take(rest);
}

void Fetch::endHop() {
    if (m_finished) return;
    const bool outOfTime = !m_limit.isActive();
    const HttpAnswer answer = m_answer.answer(true);
    if (answer.status != 0) {
        std::vector<std::string_view> setCookies;
        for (const HttpHeader& header : answer.headers)
            if (header.name.size() == 10 &&
                QByteArray::fromRawData(header.name.data(), 10)
                        .compare("Set-Cookie", Qt::CaseInsensitive) == 0)
                setCookies.push_back(header.value);
        m_client.cookies().keepFrom(m_url.host(QUrl::FullyEncoded).toStdString(),
                                    m_url.path(QUrl::FullyEncoded).toStdString(), setCookies);
    }
    if (answer.location.empty()) return finish(std::string(answer.body));

    const QUrl next = httpUrl(m_url.resolved(
        QUrl(QString::fromLatin1(answer.location.data(), qsizetype(answer.location.size())))));
    if (outOfTime || next.isEmpty() || m_redirects >= kMaxRedirects) return finish({});
    ++m_redirects;
    m_url = next;
    m_answer.clear();
    dropConnection();
    route();
}

void Fetch::finish(std::string body) {
    if (m_finished) return;
    m_finished = true;
    m_limit.stop();
    dropConnection();
    m_client.ended();
    deleteLater();
    HttpDone done = std::move(m_done);
    if (done) done(std::move(body));
}

HttpClient* g_client = nullptr;

void closeClient() {
    delete g_client;
    g_client = nullptr;
}

HttpClient& client() {
    if (!g_client) {
        g_client = new HttpClient;
        qAddPostRoutine(closeClient);
    }
    return *g_client;
}

}  // namespace

void HttpReadBytes(std::string_view url, HttpDone done, std::chrono::milliseconds timeLimit) {
    const QUrl parsed =
        httpUrl(QUrl(QString::fromUtf8(url.data(), qsizetype(url.size())), QUrl::StrictMode));
    if (parsed.isEmpty()) return deliverLater(QCoreApplication::instance(), std::move(done), {});
    client().start(parsed, std::move(done), timeLimit);
}

bool httpClientIdle() {
    return g_pendingDeliveries == 0 && (!g_client || g_client->idle());
}

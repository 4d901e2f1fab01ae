#include "http_client.h"

// Each fetch is an HTTP/1.0 exchange on a QTcpSocket of its own: the route
// (direct or through the proxy, and the addresses) from RouteFinder, then the
// request, then the answer framed by frameHttpAnswer as it arrives. One timer
// bounds the whole fetch. Everything runs on the thread of the application
// object; sockets never block it.

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <utility>

#include "cookie_jar.h"
#include "network_route.h"

namespace {

constexpr int kMaxRedirects = 5;
// Enough for the longest head and body the framing takes.
constexpr std::size_t kMaxReceived = kHttpHeadCap + kHttpBodyCap;
// What a socket holds between two reads.
constexpr qint64 kSocketBufferBytes = 64 * 1024;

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

class HttpClient;

class Fetch : public QObject {
public:
    Fetch(HttpClient& client, QUrl url, HttpDone done, std::chrono::milliseconds timeLimit);

private:
    void route();
    void connectNext();
    void onConnected();
    void onReadyRead();
    // The connection ended: closed by the server, broken, or out of time.
    void endHop();
    void finish(std::string body);
    void take();
    void dropSocket();

    HttpClient& m_client;
    QUrl m_url;
    HttpDone m_done;
    QTimer m_limit;
    NetworkRoute m_route;
    std::size_t m_nextAddress = 0;
    QTcpSocket* m_socket = nullptr;
    std::string m_received;
    int m_redirects = 0;
    bool m_sent = false;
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
    route();
}

void Fetch::route() {
    m_client.routes().find(m_url, this, [this](NetworkRoute found) {
        if (m_finished) return;
        m_route = std::move(found);
        m_nextAddress = 0;
        connectNext();
    });
}

void Fetch::dropSocket() {
    if (!m_socket) return;
    // It may be the socket whose signal is being handled.
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

void Fetch::connectNext() {
    dropSocket();
    if (m_nextAddress >= m_route.addresses.size()) return finish({});
    m_socket = new QTcpSocket(this);
    // The route already says whether a proxy is in the way.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    // Qt reads whatever the system has for the socket unless told otherwise,
    // so a page that sends without end would grow the buffer by megabytes
    // between two reads; the answer is taken a buffer at a time instead.
    m_socket->setReadBufferSize(kSocketBufferBytes);
    connect(m_socket, &QTcpSocket::connected, this, [this] { onConnected(); });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
    // An address that cannot be reached leaves the next one to try; once
    // the request has gone out, an error ends the exchange with what came.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_sent)
            endHop();
        else
            connectNext();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { endHop(); });
    m_sent = false;
    const NetworkAddress& address = m_route.addresses[m_nextAddress++];
    m_socket->connectToHost(QHostAddress(reinterpret_cast<const sockaddr*>(&address.address)),
                            m_route.port);
}

void Fetch::onConnected() {
    const QUrl authority = m_url.adjusted(QUrl::RemoveUserInfo);
    const QByteArray host = authority.authority(QUrl::FullyEncoded).toLatin1();
    QByteArray target;
    if (m_route.kind == RouteKind::HttpProxy) {
        target = m_url.adjusted(QUrl::RemoveUserInfo).toEncoded();
    } else {
        target = m_url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        if (target.isEmpty()) target = "/";
    }
    const std::string request = httpRequestBytes(target.toStdString(), host.toStdString(),
                                                 m_client.cookies().cookieHeaderFor(m_url));
    m_sent = true;
    m_socket->write(request.data(), qint64(request.size()));
}

void Fetch::take() {
    const qint64 room = qint64(kMaxReceived - m_received.size());
    if (room <= 0 || !m_socket) return;
    const QByteArray chunk = m_socket->read(room);
    m_received.append(chunk.constData(), std::size_t(chunk.size()));
}

void Fetch::onReadyRead() {
    take();
    if (frameHttpAnswer(m_received, false).complete) endHop();
}

void Fetch::endHop() {
    if (m_finished) return;
    take();
    const bool outOfTime = !m_limit.isActive();
    const HttpAnswer answer = frameHttpAnswer(m_received, true);
    if (answer.status != 0) {
        QList<QByteArray> setCookies;
        for (const HttpHeader& header : answer.headers)
            if (QByteArray::fromRawData(header.name.data(), qsizetype(header.name.size()))
                    .compare("Set-Cookie", Qt::CaseInsensitive) == 0)
                setCookies.append(QByteArray(header.value.data(), qsizetype(header.value.size())));
        m_client.cookies().keepFrom(m_url, setCookies);
    }
    if (answer.location.empty()) return finish(std::string(answer.body));

    const QUrl next = httpUrl(m_url.resolved(
        QUrl(QString::fromLatin1(answer.location.data(), qsizetype(answer.location.size())))));
    if (outOfTime || next.isEmpty() || m_redirects >= kMaxRedirects) return finish({});
    ++m_redirects;
    m_url = next;
    m_received.clear();
    dropSocket();
    route();
}

void Fetch::finish(std::string body) {
    if (m_finished) return;
    m_finished = true;
    m_limit.stop();
    dropSocket();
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

// Where requests go under the proxy settings people write, in a network and
// mount namespace of the test's own (root only) with a DNS server on
// 127.0.0.1:53 there: the route each setting gives, fetches from a page and a
// proxy that serve different times, how long a lookup that found no way is
// kept, and that the finder's end never waits for a proxy question that never
// returns (a PAC file that never arrives, fetched by the real libproxy).
#include <QElapsedTimer>
#include <QtTest>

#include <dlfcn.h>
#include <netdb.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "http_client.h"
#include "local_dns_server.h"
#include "local_http_server.h"
#include "local_socks_server.h"
#include "network_namespace.h"
#include "network_route.h"
#include "row_name.h"

using Response = LocalHttpServer::Response;
using Socks = LocalSocksServer::Connect;
using Environment = std::map<QByteArray, QByteArray>;
Q_DECLARE_METATYPE(Environment)
Q_DECLARE_METATYPE(RouteKind)

namespace {

// Why the namespace could not be made; empty when the test runs inside it.
std::string g_noNamespace;

constexpr const char* kPageTime = "window.baidu_time(1428301499000)";
constexpr const char* kProxyTime = "window.baidu_time(1700000000000)";
constexpr const char* kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "all_proxy",
                                           "ALL_PROXY",  "no_proxy",   "NO_PROXY"};

// Sets the variables for one case and clears them again.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const Environment& environment) {
        for (const char* name : kProxyVariables) qunsetenv(name);
        for (const auto& [name, value] : environment) qputenv(name.constData(), value);
    }
    ~ScopedEnvironment() {
        for (const char* name : kProxyVariables) qunsetenv(name);
    }
};

QByteArrayList numeric(const std::vector<NetworkAddress>& addresses) {
    QByteArrayList texts;
    for (const NetworkAddress& address : addresses) {
        char host[NI_MAXHOST] = {};
        ::getnameinfo(reinterpret_cast<const sockaddr*>(&address.address), address.length, host,
                      sizeof host, nullptr, 0, NI_NUMERICHOST);
        texts.append(host);
    }
    return texts;
}

// The route the finder gives for url; nullopt when none came in time.
std::optional<NetworkRoute> findRoute(RouteFinder& finder, const QUrl& url) {
    QObject context;
    std::optional<NetworkRoute> found;
    finder.find(url, &context, [&](NetworkRoute route) { found = std::move(route); });
    if (!QTest::qWaitFor([&] { return found.has_value(); }, 8000)) return std::nullopt;
    return found;
}

std::optional<std::string> fetchBody(const std::string& url) {
    auto body = std::make_shared<std::optional<std::string>>();
    HttpReadBytes(url, [body](std::string got) { *body = std::move(got); });
    if (!QTest::qWaitFor([&] { return body->has_value(); }, 8000)) return std::nullopt;
    return *body;
}

qsizetype timesAsked(const LocalDnsServer& dns, const std::string& name) {
    const auto names = dns.namesAsked();
    return std::count(names.begin(), names.end(), name);
}

}  // namespace

class TestNetworkRoute : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        for (const char* name : kProxyVariables) qunsetenv(name);
        if (!g_noNamespace.empty()) return;
        m_dns = std::make_unique<LocalDnsServer>(53);
        m_dns->set("timepage.lan", {LocalDnsServer::Kind::Address, "127.0.0.1", 0});
        m_dns->set("proxy.lan", {LocalDnsServer::Kind::Address, "127.0.0.1", 0});
    }

    void route_data() {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<RouteKind>("kind");
        QTest::addColumn<int>("port");
        QTest::addColumn<QByteArray>("addresses");  // the first, numeric; empty: no way
        QTest::addColumn<QByteArray>("targets");    // the page's, for Socks5
        const QByteArray local = "127.0.0.1";
        auto row = [&](const char* name, Environment environment, RouteKind kind, int port,
                       QByteArray addresses, QByteArray targets = {}) {
            newRow(name) << environment << kind << port << addresses << targets;
        };
        row("nothing set: direct", {}, RouteKind::Direct, 8000, local);
        row("proxy address without scheme", {{"http_proxy", "127.0.0.1:3128"}},
            RouteKind::HttpProxy, 3128, local);
        row("proxy name without scheme", {{"http_proxy", "proxy.lan:3128"}}, RouteKind::HttpProxy,
            3128, local);
        row("all_proxy", {{"all_proxy", "http://proxy.lan:3128"}}, RouteKind::HttpProxy, 3128,
            local);
        // curl reads http_proxy only; libproxy, asked when the environment
        // names no proxy by curl's rules, reads HTTP_PROXY as well.
        row("HTTP_PROXY, through libproxy", {{"HTTP_PROXY", "proxy.lan:3128"}},
            RouteKind::HttpProxy, 3128, local);
        for (const char* noProxy : {"*", "lan", " timepage.lan ", "TIMEPAGE.LAN"})
            row(qPrintable(u"no_proxy=\"%1\""_qs.arg(QLatin1StringView(noProxy))),
                {{"http_proxy", "proxy.lan:3128"}, {"no_proxy", noProxy}}, RouteKind::Direct, 8000,
                local);
        row("socks5: the page's host resolved here", {{"http_proxy", "socks5://proxy.lan:1080"}},
            RouteKind::Socks5, 1080, local, local);
        row("socks5h: the page's host left to the proxy",
            {{"all_proxy", "socks5h://proxy.lan:1080"}}, RouteKind::Socks5Hostname, 1080, local);
        row("proxy name that does not resolve", {{"http_proxy", "nowhere.lan:3128"}},
            RouteKind::HttpProxy, 3128, {});
        row("proxy not spoken: no way round it", {{"http_proxy", "https://proxy.lan:3128"}},
            RouteKind::Direct, 0, {});
    }
    void route() {
        if (!m_dns) QSKIP(("no network namespace: " + g_noNamespace).c_str());
        QFETCH(Environment, environment);
        QFETCH(RouteKind, kind);
        QFETCH(int, port);
        QFETCH(QByteArray, addresses);
        QFETCH(QByteArray, targets);
        const ScopedEnvironment scoped(environment);
        const qsizetype pageAsked = timesAsked(*m_dns, "timepage.lan");

        RouteFinder finder;
        const auto route = findRoute(finder, QUrl(u"http://timepage.lan:8000/special/time/"_qs));
        QVERIFY(route);
        QCOMPARE(numeric(route->addresses).value(0), addresses);
        if (addresses.isEmpty()) return;
        QCOMPARE(route->kind, kind);
        QCOMPARE(int(route->port), port);
        QCOMPARE(numeric(route->targetAddresses).value(0), targets);
        // A socks5h proxy resolves the page's name; nobody here asks for it.
        if (kind == RouteKind::Socks5Hostname)
            QCOMPARE(timesAsked(*m_dns, "timepage.lan"), pageAsked);
    }

    void fetchGoesWhereTheSettingsSay_data() {
        QTest::addColumn<QByteArray>("httpProxy");  // "%" stands for the proxy's port
        QTest::addColumn<QByteArray>("noProxy");
        QTest::addColumn<bool>("throughProxy");
        newRow("http_proxy=127.0.0.1:PORT") << QByteArray("127.0.0.1:%") << QByteArray() << true;
        newRow("http_proxy=proxy.lan:PORT") << QByteArray("proxy.lan:%") << QByteArray() << true;
        newRow("no_proxy=*") << QByteArray("127.0.0.1:%") << QByteArray("*") << false;
        newRow("no_proxy=lan") << QByteArray("127.0.0.1:%") << QByteArray("lan") << false;
        newRow("no_proxy=\" timepage.lan \"")
            << QByteArray("127.0.0.1:%") << QByteArray(" timepage.lan ") << false;
        newRow("no_proxy=TIMEPAGE.LAN")
            << QByteArray("127.0.0.1:%") << QByteArray("TIMEPAGE.LAN") << false;
    }
    void fetchGoesWhereTheSettingsSay() {
        if (!m_dns) QSKIP(("no network namespace: " + g_noNamespace).c_str());
        QFETCH(QByteArray, httpProxy);
        QFETCH(QByteArray, noProxy);
        QFETCH(bool, throughProxy);
        // Servers of the case's own: the routes are kept by host and port.
        LocalHttpServer page, proxy;
        page.setDefault(Response::page(kPageTime));
        proxy.setDefault(Response::page(kProxyTime));
        Environment environment{
            {"http_proxy", httpProxy.replace('%', QByteArray::number(proxy.port()))}};
        if (!noProxy.isEmpty()) environment["no_proxy"] = noProxy;
        const ScopedEnvironment scoped(environment);

        const std::string url =
            "http://timepage.lan:" + std::to_string(page.port()) + "/special/time/";
        QCOMPARE(fetchBody(url), std::optional<std::string>(throughProxy ? kProxyTime : kPageTime));
        LocalHttpServer& used = throughProxy ? proxy : page;
        QCOMPARE((throughProxy ? page : proxy).requestCount(), 0u);
        QCOMPARE(used.requestCount(), 1u);
        QCOMPARE(used.requests()[0].line,
                 "GET " + (throughProxy ? url : std::string("/special/time/")) + " HTTP/1.0");
    }

    void fetchThroughSocks5_data() {
        QTest::addColumn<QByteArray>("scheme");
        QTest::addColumn<int>("type");  // how CONNECT names the page
        QTest::addColumn<QByteArray>("target");
        newRow("socks5: the address")
            << QByteArray("socks5") << int(Socks::Type::IPv4) << QByteArray("127.0.0.1");
        newRow("socks5h: the name")
            << QByteArray("socks5h") << int(Socks::Type::Name) << QByteArray("timepage.lan");
    }
    void fetchThroughSocks5() {
        if (!m_dns) QSKIP(("no network namespace: " + g_noNamespace).c_str());
        QFETCH(QByteArray, scheme);
        QFETCH(int, type);
        QFETCH(QByteArray, target);
        LocalHttpServer page;
        page.setDefault(Response::page(kPageTime));
        LocalSocksServer socks;
        const ScopedEnvironment scoped(
            {{"http_proxy", scheme + "://127.0.0.1:" + QByteArray::number(socks.port())}});

        const std::string url =
            "http://timepage.lan:" + std::to_string(page.port()) + "/special/time/";
        QCOMPARE(fetchBody(url), std::optional<std::string>(kPageTime));
        const auto connects = socks.connects();
        QCOMPARE(connects.size(), 1u);
        QCOMPARE(int(connects[0].type), type);
        QCOMPARE(QByteArray::fromStdString(connects[0].host), target);
        QCOMPARE(connects[0].port, page.port());
        QCOMPARE(page.requests().at(0).line, std::string("GET /special/time/ HTTP/1.0"));
    }

    void noWayIsKeptForTenSeconds() {
        if (!m_dns) QSKIP(("no network namespace: " + g_noNamespace).c_str());
        const QUrl url(u"http://offline.lan/special/time/"_qs);  // NXDOMAIN
        RouteFinder finder;
        QVERIFY(findRoute(finder, url));
        // The answer came after the finder kept it.
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        const qsizetype asked = timesAsked(*m_dns, "offline.lan");
        QVERIFY(asked > 0);
        // Three more ticks of the clock within the ten seconds: no lookup.
        for (int tick = 0; tick < 3; ++tick) {
            QTest::qWait(1000);
            const auto route = findRoute(finder, url);
            QVERIFY(route && route->addresses.empty());
            QVERIFY(!finder.looking());
        }
        QCOMPARE(timesAsked(*m_dns, "offline.lan"), asked);
        // Past them, the name is asked for again: a network that came back
        // is found.
        QTest::qWait(int(std::max<qint64>(0, 10100 - sinceFirst.elapsed())));
        QVERIFY(findRoute(finder, url));
        QVERIFY(timesAsked(*m_dns, "offline.lan") > asked);
    }

    // Last: the question it leaves blocked holds libproxy until the test ends.
    void finderEndsWhileTheProxyQuestionBlocks() {
        if (!::dlopen("libproxy.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD) &&
            !::dlopen("libproxy.so.1", RTLD_NOW | RTLD_LOCAL))
            QSKIP("libproxy.so.1 is not installed");
        // libproxy reads a PAC location from http_proxy in its own form; the
        // server takes the request and never answers.
        LocalHttpServer pac;
        pac.setDefault(Response::silent());
        const ScopedEnvironment scoped(
            {{"http_proxy", QByteArray::fromStdString(pac.url("/proxy.pac")).prepend("pac+")}});

        auto finder = std::make_unique<RouteFinder>();
        QObject context;
        bool answered = false;
        finder->find(QUrl(u"http://127.0.0.1:9/special/time/"_qs), &context,
                     [&](NetworkRoute) { answered = true; });
        QTRY_COMPARE_WITH_TIMEOUT(pac.requestCount(), 1u, 8000);
        QCOMPARE(pac.requests()[0].path(), std::string("/proxy.pac"));

        // Waiting for the question would take as long as the server holds
        // the connection, which is until this test ends.
        QElapsedTimer ending;
        ending.start();
        finder.reset();
        QVERIFY2(ending.elapsed() < 1000, QByteArray::number(ending.elapsed()));
        QTest::qWait(100);
        QVERIFY(!answered);
    }

private:
    std::unique_ptr<LocalDnsServer> m_dns;
};

int main(int argc, char** argv) {
    // Before any thread starts, so that every thread lives in the namespace.
    g_noNamespace = EnterNetworkNamespace();
    QCoreApplication application(argc, argv);
    TestNetworkRoute test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_network_route.moc"

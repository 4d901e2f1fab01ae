// The HTTP client against a real server on 127.0.0.1: what it sends, which
// bodies it hands back (cut, capped, error pages, redirects), and that the
// event loop keeps running while a fetch waits on a server that never answers.
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "http_client.h"
#include "local_http_server.h"
#include "row_name.h"

using Response = LocalHttpServer::Response;
// Lets Response serve as a column type in bodies_data.
Q_DECLARE_METATYPE(Response)
Q_DECLARE_METATYPE(std::string)

namespace {

// Shared between a fetch's callback and the test; done turns true only when the callback has run.
struct Fetch {
    bool done = false;
    std::string body;
};

std::shared_ptr<Fetch> startFetch(const std::string& url) {
    // Shared ownership keeps the Fetch alive for the callback even after the test stops waiting,
    // as after a timeout in fetchBody.
    auto fetch = std::make_shared<Fetch>();
    HttpReadBytes(url, [fetch](std::string body) {
        fetch->body = std::move(body);
        fetch->done = true;
    });
    return fetch;
}

// Fetches and waits; an empty optional when no completion came in time.
std::optional<std::string> fetchBody(const std::string& url, int timeoutMs = 8000) {
    auto fetch = startFetch(url);
    // qWaitFor runs the event loop while it polls, which is how the completion gets delivered.
    if (!QTest::qWaitFor([&] { return fetch->done; }, timeoutMs)) return std::nullopt;
    return fetch->body;
}

}  // namespace

class TestHttpClient : public QObject {
    Q_OBJECT
private slots:
    // A proxy named in the environment would take these requests instead of the local server, so
    // the variables are cleared for every test.
    void initTestCase() {
        // Requests to 127.0.0.1 must not go through a proxy of the machine.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
    }

    void requestLineAndHeaders() {
        LocalHttpServer server;
        server.setDefault(Response::page("x"));
        // The "#top" fragment must not reach the server; the request line checked below ends at
        // the path.
        QVERIFY(fetchBody(server.url("/special/time/#top")));

        const auto requests = server.requests();
        QCOMPARE(requests.size(), 1u);
        const auto& request = requests[0];
        QCOMPARE(request.line, std::string("GET /special/time/ HTTP/1.0"));
        QCOMPARE(request.header("User-Agent"),
                 std::string("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"));
        QCOMPARE(request.header("Accept"), std::string("*/*"));
        // The Host header must be the host and port the server listens on.
        QCOMPARE(request.header("Host"), server.host());
        QCOMPARE(request.header("Cache-Control"), std::string("no-cache"));
        QCOMPARE(request.header("Pragma"), std::string("no-cache"));
    }

    void bodies_data() {
        QTest::addColumn<Response>("response");
        QTest::addColumn<std::string>("body");
        const std::string page = "<script>window.baidu_time(1428301499000);</script>";
        newRow("with Content-Length") << Response::page(page) << page;
        // Without Content-Length the body runs until the server closes the connection.
        newRow("without Content-Length") << Response::page(page, 200, false) << page;
        // An error status still hands back the page body rather than an empty string.
        newRow("404 keeps its body") << Response::page(page, 404) << page;
        newRow("500 without length") << Response::page("oops", 500, false) << std::string("oops");
        // A zero byte in the middle must not cut the body short; the length of 3 keeps it in the
        // string.
        newRow("zero bytes kept") << Response::page(std::string("a\0b", 3))
                                  << std::string("a\0b", 3);
        newRow("empty body") << Response::page("") << std::string();
        // When the header never ends there is no body at all.
        newRow("no header end") << Response{"HTTP/1.0 200 OK\r\n"} << std::string();
        newRow("slow pieces") << Response::slow(Response::page("abcdef").bytes, 8, 30)
                              << std::string("abcdef");
        // A connection reset before the promised 100 bytes arrive still yields the 7 bytes
        // received.
        newRow("reset midway") << Response::resetAfter(
                                      "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\npartial")
                               << std::string("partial");
    }
    void bodies() {
        QFETCH(Response, response);
        QFETCH(std::string, body);
        LocalHttpServer server;
        server.setDefault(response);
        const auto got = fetchBody(server.url("/special/time/"));
        QVERIFY(got);
        QCOMPARE(*got, body);
    }

    void redirects_data() {
        QTest::addColumn<std::string>("location");  // "%" stands for the server's host:port
        QTest::addColumn<std::string>("body");
        QTest::addColumn<int>("requests");
        newRow("followed") << std::string("http://%/next") << std::string("arrived") << 2;
        newRow("relative") << std::string("/next") << std::string("arrived") << 2;
        // A redirect back to itself stops after the first request and five redirects, 6 requests
        // in all.
        newRow("loop stops") << std::string("http://%/special/time/") << std::string() << 6;
        // Only http redirects are followed; ftp and https stop after the first request.
        newRow("not to ftp") << std::string("ftp://127.0.0.1/next") << std::string() << 1;
        newRow("not to https") << std::string("https://%/next") << std::string() << 1;
    }
    void redirects() {
        QFETCH(std::string, location);
        QFETCH(std::string, body);
        QFETCH(int, requests);
        LocalHttpServer server;
        // Replaces every '%' with the server's host:port, because the port is known only once the
        // server exists.
        for (std::size_t at; (at = location.find('%')) != std::string::npos;)
            location.replace(at, 1, server.host());
        server.setResponse("/special/time/", Response::redirect(location));
        server.setResponse("/next", Response::page("arrived"));

        const auto got = fetchBody(server.url("/special/time/"));
        QVERIFY(got);
        // An empty expected body is not compared, so the loop, ftp and https rows check only the
        // number of requests.
        if (!body.empty()) QCOMPARE(*got, body);
        QCOMPARE(server.requestCount(), std::size_t(requests));
    }

    void failuresGiveEmptyBodyLater_data() {
        QTest::addColumn<bool>("refusing");
        QTest::addColumn<std::string>("url");
        newRow("empty url") << false << std::string();
        newRow("not a url") << false << std::string("http://");
        newRow("other scheme") << false << std::string("file:///etc/hostname");
        newRow("refused") << true << std::string();
    }
    void failuresGiveEmptyBodyLater() {
        QFETCH(bool, refusing);
        QFETCH(std::string, url);
        if (refusing) {
            // The server lives only inside this block, so its port is closed by the time of the
            // fetch and the connection is refused.
            LocalHttpServer closed;
            url = closed.url("/special/time/");
        }  // the port is closed again here
        auto fetch = startFetch(url);
        // Even an immediate failure must be reported later, from the event loop.
        QVERIFY(!fetch->done);  // never called back inside the call
        QVERIFY(QTest::qWaitFor([&] { return fetch->done; }, 5000));
        QCOMPARE(fetch->body, std::string());
        // After the callback no request may still be pending.
        QVERIFY(httpClientIdle());
    }

    void everyFetchGoesToTheServerWithItsCookies() {
        LocalHttpServer server;
        // Only the first answer carries Set-Cookie; every later answer is "two".
        server.enqueue(Response::page("one", 200, true, "Set-Cookie: seen=1; Path=/\r\n"));
        server.setDefault(Response::page("two"));

        auto first = startFetch(server.url("/special/time/"));
        // The client counts as busy while a request is in flight.
        QVERIFY(!httpClientIdle());
        QVERIFY(QTest::qWaitFor([&] { return first->done; }, 5000));
        QVERIFY(httpClientIdle());
        QCOMPARE(first->body, std::string("one"));
        QCOMPARE(fetchBody(server.url("/special/time/")), std::optional<std::string>("two"));

        const auto requests = server.requests();
        QCOMPARE(requests.size(), 2u);
        QVERIFY(!requests[0].hasHeader("Cookie"));
        // The first answer's cookie returns on the second request and was absent from the first.
        QCOMPARE(requests[1].header("Cookie"), std::string("seen=1"));
    }

    void throughTheSystemsProxy() {
        // The proxy the system names takes the absolute address; the page's
        // own name is never looked up, so it need not exist.
        LocalHttpServer proxy;
        proxy.setDefault(Response::page("via proxy"));
        // The proxy is named by its http URL, taken from the local server.
        qputenv("http_proxy", QByteArray::fromStdString(proxy.url("/")));
        const auto got = fetchBody("http://time.proxied.invalid:8081/special/time/#top");
        // Cleared before any check, so a failing check cannot leave the proxy set for later tests.
        qunsetenv("http_proxy");
        QCOMPARE(got, std::optional<std::string>("via proxy"));
        const auto requests = proxy.requests();
        QCOMPARE(requests.size(), 1u);
        // Through a proxy the request line carries the absolute URL, still without the fragment.
        QCOMPARE(requests[0].line,
                 std::string("GET http://time.proxied.invalid:8081/special/time/ HTTP/1.0"));
        QCOMPARE(requests[0].header("Host"), std::string("time.proxied.invalid:8081"));
        QCOMPARE(requests[0].header("User-Agent"),
                 std::string("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"));
    }

    void silentServerEndsByTimeOutWhileTheLoopRuns() {
        LocalHttpServer server;
        server.setDefault(Response::silent());
        int ticks = 0;
        // Counts event loop turns: a loop blocked inside the fetch would stop the ticks.
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(5);

        QElapsedTimer clock;
        clock.start();
        auto fetch = startFetch(server.url("/special/time/"));
        QVERIFY(QTest::qWaitFor([&] { return fetch->done; }, 10000));
        const qint64 elapsed = clock.elapsed();

        QCOMPARE(fetch->body, std::string());
        QCOMPARE(server.requestCount(), 1u);
        // The silent server must end the fetch by a time-out somewhere between 1.5 s and 8 s.
        QVERIFY2(elapsed >= 1500 && elapsed < 8000, QByteArray::number(elapsed));
        // Hundreds of 5 ms ticks fit into the wait, fewer on a loaded machine;
        // a loop blocked in the fetch gets one or two.
        QVERIFY2(ticks > 20, QByteArray::number(ticks));
    }

    void endlessBodyStopsAtTheCap() {
        LocalHttpServer server;
        // The server keeps sending after this text, so only the cap can end the body.
        server.setDefault(Response::endless("HTTP/1.0 200 OK\r\n\r\nwindow.baidu_time(1)"));
        const auto got = fetchBody(server.url("/special/time/"));
        QVERIFY(got);
        // The body is cut at exactly kHttpBodyCap bytes, neither short of it nor beyond.
        QCOMPARE(got->size(), kHttpBodyCap);
        // The cut keeps the start of the body, which follows the blank line after the header.
        QCOMPARE(got->substr(0, 20), std::string("window.baidu_time(1)"));
    }
};

// Runs every slot with a Qt core application, which gives the event loop the fetches need without
// a GUI.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"

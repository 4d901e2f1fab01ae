// The proxy rules as tables: proxies as people write them and as libproxy
// answers, no_proxy as curl reads it, and which variable of the environment
// wins.
#include <QtTest>

#include <map>
#include <string>
#include <vector>

#include "proxy_rules.h"
#include "row_name.h"

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(ProxyAddress)
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

using Environment = std::map<std::string, std::string>;

const ProxyAddress kDirect{};
const ProxyAddress kUnusable{ProxyKind::Unusable, {}, 0};

ProxyAddress http(std::string host, std::uint16_t port) {
    return {ProxyKind::Http, std::move(host), port};
}

QByteArray describe(const ProxyAddress& proxy) {
    static const char* const kinds[] = {"Direct", "Http", "Socks5", "Socks5Hostname", "Unusable"};
    return QByteArray(kinds[int(proxy.kind)]) + " " + QByteArray::fromStdString(proxy.host) + ":" +
           QByteArray::number(proxy.port);
}

}  // namespace

Q_DECLARE_METATYPE(Environment)

class TestProxyRules : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<ProxyAddress>("proxy");
        auto row = [](const char* text, ProxyAddress proxy) {
            newRow(text) << std::string(text) << proxy;
        };
        row("127.0.0.1:3128", http("127.0.0.1", 3128));
        row("proxy.lan:3128", http("proxy.lan", 3128));
        row("  proxy.lan:3128\n", http("proxy.lan", 3128));
        row("proxy.lan", http("proxy.lan", kDefaultProxyPort));
        row("proxy.lan:", http("proxy.lan", kDefaultProxyPort));
        row("http://proxy.lan:8080/", http("proxy.lan", 8080));
        row("HTTP://Proxy.lan:8080", http("Proxy.lan", 8080));
        row("http://user:pass@proxy.lan:8080", http("proxy.lan", 8080));
        row("http://us@r:p@ss@proxy.lan:8080", http("proxy.lan", 8080));
        row("http://[::1]:8080", http("::1", 8080));
        row("[::1]", http("::1", kDefaultProxyPort));
        row("socks5://127.0.0.1:1080", {ProxyKind::Socks5, "127.0.0.1", 1080});
        row("socks5h://proxy.lan", {ProxyKind::Socks5Hostname, "proxy.lan", kDefaultProxyPort});
        row("SOCKS5H://proxy.lan:9050", {ProxyKind::Socks5Hostname, "proxy.lan", 9050});
        row("direct://", kDirect);
        row("", kUnusable);
        row("   ", kUnusable);
        row("https://proxy.lan:443", kUnusable);
        row("socks4://proxy.lan:1080", kUnusable);
        row("socks://proxy.lan:1080", kUnusable);
        row("pac+http://wpad/wpad.dat", kUnusable);
        row("http://:3128", kUnusable);
        row("http://", kUnusable);
        row("proxy.lan:0", kUnusable);
        row("proxy.lan:65536", kUnusable);
        row("proxy.lan:99999", kUnusable);
        row("proxy.lan:31x", kUnusable);
        row("proxy.lan:-1", kUnusable);
        row("[::1:8080", kUnusable);
        row("[::1]x", kUnusable);
    }
    void parse() {
        QFETCH(std::string, text);
        QFETCH(ProxyAddress, proxy);
        const ProxyAddress parsed = parseProxy(text);
        QVERIFY2(parsed == proxy, describe(parsed));
    }

    void noProxy_data() {
        QTest::addColumn<std::string>("noProxy");
        QTest::addColumn<std::string>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("matches");
        auto row = [](const char* name, const char* noProxy, const char* host, int port,
                      bool matches) {
            newRow(name) << std::string(noProxy) << std::string(host) << port << matches;
        };
        row("star", "*", "timepage.lan", 80, true);
        row("star among others", "a.test, *", "timepage.lan", 80, true);
        row("star with spaces", " * ", "timepage.lan", 80, true);
        row("the name", "timepage.lan", "timepage.lan", 80, true);
        row("suffix without dot", "lan", "timepage.lan", 80, true);
        row("suffix with dot", ".lan", "timepage.lan", 80, true);
        row("suffix with dot, the name itself", ".lan", "lan", 80, true);
        row("deeper name", "lan", "a.b.timepage.lan", 80, true);
        row("not a part of a label", "page.lan", "timepage.lan", 80, false);
        row("not a prefix", "timepage", "timepage.lan", 80, false);
        row("longer entry", "www.timepage.lan", "timepage.lan", 80, false);
        row("spaces trimmed", " timepage.lan ", "timepage.lan", 80, true);
        row("case", "TIMEPAGE.LAN", "timepage.lan", 80, true);
        row("case of the host", "timepage.lan", "TimePage.Lan", 80, true);
        row("trailing dots", "timepage.lan.", "timepage.lan.", 80, true);
        row("list with blanks and commas", "a.test,, b.test\tlan", "timepage.lan", 80, true);
        row("none in the list", "a.test,b.test", "timepage.lan", 80, false);
        row("port given, same", "timepage.lan:8080", "timepage.lan", 8080, true);
        row("port given, other", "timepage.lan:8080", "timepage.lan", 80, false);
        row("port given, bad", "timepage.lan:x", "timepage.lan", 80, false);
        row("IPv4", "127.0.0.1", "127.0.0.1", 80, true);
        row("IPv4, other", "127.0.0.2", "127.0.0.1", 80, false);
        row("IPv4 with port", "127.0.0.1:8080", "127.0.0.1", 8080, true);
        row("IPv4 with other port", "127.0.0.1:8080", "127.0.0.1", 80, false);
        row("IPv4 network", "10.0.0.0/8", "10.20.30.40", 80, true);
        row("IPv4 network, outside", "10.0.0.0/8", "11.0.0.1", 80, false);
        row("IPv4 network, odd bits", "192.168.0.0/23", "192.168.1.9", 80, true);
        row("IPv4 network, odd bits outside", "192.168.0.0/23", "192.168.2.9", 80, false);
        row("IPv4 network, too many bits", "10.0.0.0/33", "10.0.0.0", 80, false);
        row("IPv6", "::1", "[::1]", 80, true);
        row("IPv6 bracketed with port", "[::1]:8080", "::1", 8080, true);
        row("IPv6 network", "fd00::/8", "[fd12::1]", 80, true);
        row("IPv6 network, outside", "fd00::/8", "[fe80::1]", 80, false);
        row("name entry, address host", "localhost", "127.0.0.1", 80, false);
        row("address entry, name host", "127.0.0.1", "localhost", 80, false);
        row("suffix of an address is no name", "0.1", "127.0.0.1", 80, false);
        row("empty list", "", "timepage.lan", 80, false);
        row("only separators", " , ,", "timepage.lan", 80, false);
        row("empty host", "*", "", 80, false);
        row("lone dot", ".", "timepage.lan", 80, false);
    }
    void noProxy() {
        QFETCH(std::string, noProxy);
        QFETCH(std::string, host);
        QFETCH(int, port);
        QFETCH(bool, matches);
        QCOMPARE(noProxyMatches(noProxy, host, std::uint16_t(port)), matches);
    }

    void environment_data() {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<std::string>("host");
        QTest::addColumn<bool>("named");  // false: the environment leaves it to libproxy
        QTest::addColumn<ProxyAddress>("proxy");
        const std::string page = "timepage.lan";
        auto row = [&](const char* name, Environment environment, bool named, ProxyAddress proxy,
                       const std::string& host) {
            newRow(name) << environment << host << named << proxy;
        };
        const ProxyAddress proxy = http("proxy.lan", 3128);
        row("nothing", {}, false, kDirect, page);
        row("http_proxy", {{"http_proxy", "proxy.lan:3128"}}, true, proxy, page);
        row("HTTP_PROXY is not read", {{"HTTP_PROXY", "proxy.lan:3128"}}, false, kDirect, page);
        row("empty http_proxy passed over", {{"http_proxy", ""}, {"all_proxy", "socks5://s:1"}},
            true, {ProxyKind::Socks5, "s", 1}, page);
        row("http_proxy before all_proxy",
            {{"http_proxy", "proxy.lan:3128"}, {"all_proxy", "socks5://s:1"}}, true, proxy, page);
        row("all_proxy before ALL_PROXY", {{"all_proxy", "socks5h://s:1"}, {"ALL_PROXY", "o:2"}},
            true, {ProxyKind::Socks5Hostname, "s", 1}, page);
        row("ALL_PROXY", {{"ALL_PROXY", "o:2"}}, true, http("o", 2), page);
        row("no_proxy=*", {{"http_proxy", "proxy.lan:3128"}, {"no_proxy", "*"}}, true, kDirect,
            page);
        row("no_proxy suffix", {{"http_proxy", "proxy.lan:3128"}, {"no_proxy", "lan"}}, true,
            kDirect, page);
        row("NO_PROXY", {{"http_proxy", "proxy.lan:3128"}, {"NO_PROXY", ".lan"}}, true, kDirect,
            page);
        row("no_proxy before NO_PROXY",
            {{"http_proxy", "proxy.lan:3128"}, {"no_proxy", "other.test"}, {"NO_PROXY", "*"}}, true,
            proxy, page);
        row("no_proxy for another host",
            {{"http_proxy", "proxy.lan:3128"}, {"no_proxy", "other.test"}}, true, proxy, page);
        row("no_proxy without a proxy", {{"no_proxy", "*"}}, true, kDirect, page);
        row("a scheme not spoken", {{"http_proxy", "https://proxy.lan"}}, true, kUnusable, page);
        row("PAC for libproxy", {{"http_proxy", "pac+http://wpad.lan/wpad.dat"}}, false, kDirect,
            page);
        row("WPAD for libproxy", {{"http_proxy", "WPAD://"}}, false, kDirect, page);
        row("no_proxy before a PAC",
            {{"http_proxy", "pac+http://wpad.lan/wpad.dat"}, {"no_proxy", "*"}}, true, kDirect,
            page);
    }
    void environment() {
        QFETCH(Environment, environment);
        QFETCH(std::string, host);
        QFETCH(bool, named);
        QFETCH(ProxyAddress, proxy);
        const auto variable = [&](const char* name) -> const char* {
            const auto it = environment.find(name);
            return it == environment.end() ? nullptr : it->second.c_str();
        };
        const auto chosen = proxyFromEnvironment(variable, host, 80);
        QCOMPARE(chosen.has_value(), named);
        if (chosen) QVERIFY2(*chosen == proxy, describe(*chosen));
    }

    void libproxyAnswers_data() {
        QTest::addColumn<std::vector<std::string>>("answers");
        QTest::addColumn<ProxyAddress>("proxy");
        auto row = [](const char* name, std::vector<std::string> answers, ProxyAddress proxy) {
            newRow(name) << answers << proxy;
        };
        row("direct", {"direct://"}, kDirect);
        row("http", {"http://proxy.lan:3128", "direct://"}, http("proxy.lan", 3128));
        row("handed back without a scheme", {"proxy.lan:3128"}, http("proxy.lan", 3128));
        row("socks5", {"socks5://s:1080"}, {ProxyKind::Socks5, "s", 1080});
        row("first usable", {"socks4://a:1", "https://b:2", "http://c:3", "direct://"},
            http("c", 3));
        row("none usable", {"socks4://a:1", "ftp://b:2"}, kUnusable);
        row("no answer", {}, kDirect);
    }
    void libproxyAnswers() {
        QFETCH(std::vector<std::string>, answers);
        QFETCH(ProxyAddress, proxy);
        const ProxyAddress chosen = firstUsableProxy(answers);
        QVERIFY2(chosen == proxy, describe(chosen));
    }
};

QTEST_APPLESS_MAIN(TestProxyRules)
#include "test_proxy_rules.moc"

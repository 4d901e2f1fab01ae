// The real window on a network that a person meets: a name server that never
// answers or answers late, SERVFAIL, NXDOMAIN, a proxy whose name never
// resolves, a silent proxy, a proxy configuration file that never arrives, a
// redirection to a name that never resolves, a page that floods the client
// with cookies or sets long ones through six host names, and names (of the
// page or of its proxy) whose IPv6 address drops every packet, beside a
// working IPv4 address or a silent one. The test makes a network and
// mount namespace of its own (root only), with only lo up, its own
// resolv.conf naming the DNS server it runs on 127.0.0.1:53, and runs the
// window in a child process there, as the program runs it (the namespace is
// made with system calls, so no unshare or ip command is needed). For each case the
// window shows at once, keys and clicks are handled at once, the label shows
// the machine's time as it changes, memory stays flat, and Esc ends the
// process with exit code 0 at once.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <netdb.h>
#include <sys/socket.h>

#include <clocale>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "application.h"
#include "cookie_jar.h"
#include "local_dns_server.h"
#include "local_http_server.h"
#include "local_time_caption.h"
#include "main_window.h"
#include "network_namespace.h"
#include "process_usage.h"
#include "row_name.h"
#include "window_fixture.h"

using Response = LocalHttpServer::Response;
using Dns = LocalDnsServer;

namespace {

// A wait on the network is the fetch's limit (100 ms short of the clock's
// period) or the resolver's seconds; a loaded machine is slow by tens of
// milliseconds, sometimes more.
constexpr double kLongestWaitMs = 500;
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr qint64 kShownWithinMs = 3000;
constexpr qint64 kEndedWithinMs = 3000;
#else
constexpr qint64 kShownWithinMs = 6000;
constexpr qint64 kEndedWithinMs = 6000;
#endif
constexpr long kMemoryGrowthKiB = 4 * 1024;
constexpr long kChainGrowthKiB = 2 * 1024;

// Why the namespace could not be made; empty when the test runs inside it.
std::string g_noNamespace;

// The child's side: watches the window the program runs, then presses Esc.
// It writes "shown <ms>" when the event loop first runs, one "report ..."
// line after runMs, and "esc" just before the key goes in.
class WindowProbe : public QObject {
public:
    WindowProbe(int runMs, bool pageMayAnswer) : m_runMs(runMs), m_pageMayAnswer(pageMayAnswer) {
        QTimer::singleShot(0, this, [this] { begin(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_amount && event->type() == QEvent::KeyPress && m_keyPosted >= 0) {
            m_longestKeyWaitMs = std::max(m_longestKeyWaitMs, m_time.ownMs() - m_keyPosted);
            m_keyPosted = -1;
            ++m_keysArrived;
        }
        return false;
    }

private:
    void say(const QByteArray& line) {
        std::fputs(line.constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    void begin() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (dynamic_cast<主窗口*>(top)) m_window = static_cast<主窗口*>(top);
        say("shown " + QByteArray::number(m_window && m_window->isVisible()));
        if (!m_window) return QApplication::exit(3);
        m_amount = m_window->findChild<QWidget*>(u"编辑框1"_qs);
        m_amount->installEventFilter(this);

        m_last = m_time.ownMs();
        connect(&m_ticker, &QTimer::timeout, this, [this] { tick(); });
        m_ticker.start(50);
        for (int i = 1; i <= 4; ++i)
            QTimer::singleShot(m_runMs * i / 6, this, [this] { postKey(); });
        QTimer::singleShot(m_runMs / 3, this, [this] { m_residentEarly = residentKiB(); });
        QTimer::singleShot(m_runMs, this, [this] { click(); });
    }

    void tick() {
        const double now = m_time.ownMs();
        m_longestGapMs = std::max(m_longestGapMs, now - std::exchange(m_last, now));
        const QByteArray caption =
            QByteArray::fromStdString(m_window->ReadControlText(Control::标签12));
        const std::time_t t = std::time(nullptr);
        const bool local = showsLocalTime(caption, t - 1, t);
        if (local && caption != m_lastLocal) {
            ++m_localCaptions;
            m_lastLocal = caption;
        }
        if (!local && !(m_pageMayAnswer && caption == kFixtureCaption) && m_wrong.isEmpty())
            m_wrong = caption;
        m_caption = caption;
    }

    void postKey() {
        m_keyPosted = m_time.ownMs();
        QCoreApplication::postEvent(
            m_amount, new QKeyEvent(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, u"3"_qs));
    }

    void click() {
        auto* confirm = m_window->findChild<QAbstractButton*>(u"按钮6"_qs);
        const double posted = m_time.ownMs();
        connect(confirm, &QAbstractButton::clicked, this, [this, posted] {
            m_clickWaitMs = m_time.ownMs() - posted;
            QTimer::singleShot(0, this, [this] { report(); });
        });
        QMetaObject::invokeMethod(confirm, "click", Qt::QueuedConnection);
    }

    void report() {
        m_ticker.stop();
        const long grown = residentKiB() - m_residentEarly;
        say(QByteArray("report") + " gap=" + QByteArray::number(m_longestGapMs, 'f', 0) +
            " key=" + QByteArray::number(m_longestKeyWaitMs, 'f', 0) +
            " click=" + QByteArray::number(m_clickWaitMs, 'f', 0) + " keys=" +
            QByteArray::number(m_keysArrived) + " local=" + QByteArray::number(m_localCaptions) +
            " grown=" + QByteArray::number(qlonglong(grown)) +
            " total=" + QByteArray::fromStdString(m_window->ReadControlText(Control::透明标签1)) +
            " page=" + QByteArray::number(m_caption == kFixtureCaption) +
            " wrong=" + (m_wrong.isEmpty() ? QByteArray("-") : m_wrong.toPercentEncoding()));
        say("esc");
        QTest::keyClick(m_window, Qt::Key_Escape);
    }

    int m_runMs;
    bool m_pageMayAnswer;
    主窗口* m_window = nullptr;
    QWidget* m_amount = nullptr;
    OwnTime m_time;
    QTimer m_ticker;
    double m_last = 0, m_longestGapMs = 0, m_keyPosted = -1, m_longestKeyWaitMs = 0;
    double m_clickWaitMs = -1;
    int m_keysArrived = 0, m_localCaptions = 0;
    long m_residentEarly = 0;
    QByteArray m_lastLocal, m_caption, m_wrong;
};

// The child: the program's own start (main.cpp's setUpApplication,
// runMainWindow) with a probe beside it. Arguments: directory host periodMs
// runMs pageMayAnswer.
int runWindowChild(int argc, char** argv) {
    QApplication application(argc, argv);
    setUpApplication();
    const std::vector<ControlDefinition> definition = withClockPeriod(std::atoi(argv[4]));
    WindowProbe probe(std::atoi(argv[5]), std::atoi(argv[6]) != 0);
    return runMainWindow(argv[2], std::string(argv[3]), definition);
}

// "key=value ..." -> value of key, or "".
QByteArray field(const QByteArray& line, const QByteArray& key) {
    for (const QByteArray& part : line.split(' '))
        if (part.startsWith(key + '=')) return part.mid(key.size() + 1);
    return {};
}

// Addresses that take packets and never answer, not even with a refusal: a
// veth pair whose far end has no address, with the near end's neighbours
// given a link address nobody has. Documentation prefixes, inside the
// namespace only.
constexpr const char* kSilentIPv6 = "2001:db8::2";
constexpr const char* kSilentIPv4 = "192.0.2.2";

// The reason the silent addresses could not be made, or "".
QString makeSilentAddresses() {
    const QStringList commands = {
        u"link add lanhe0 type veth peer name lanhe1"_qs,
        u"link set lanhe1 up"_qs,
        u"link set lanhe0 up"_qs,
        u"-6 addr add 2001:db8::1/64 dev lanhe0 nodad"_qs,
        u"addr add 192.0.2.1/24 dev lanhe0"_qs,
        u"-6 neigh replace %1 lladdr 02:00:00:00:00:02 dev lanhe0 nud permanent"_qs.arg(
            QLatin1String(kSilentIPv6)),
        u"neigh replace %1 lladdr 02:00:00:00:00:02 dev lanhe0 nud permanent"_qs.arg(
            QLatin1String(kSilentIPv4)),
    };
    for (const QString& command : commands) {
        QProcess ip;
        ip.start(u"ip"_qs, command.split(u' '));
        if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit ||
            ip.exitCode() != 0)
            return u"ip "_qs + command + u": "_qs + ip.errorString() + u' ' +
                   QString::fromLocal8Bit(ip.readAllStandardError());
    }
    return {};
}

// The family of the address getaddrinfo gives first for name, or 0.
int firstFamily(const char* name) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0) return 0;
    const int family = found->ai_family;
    ::freeaddrinfo(found);
    return family;
}

// "h3.chain.test", built by appending, which GCC 12 does not misread.
std::string chainHost(int n) {
    return std::string("h").append(std::to_string(n)).append(".chain.test");
}

// One cookie an answer, with the longest Path a head may carry, on a chain
// of redirections through six host names: five redirections and the page.
std::string cookieChain(int answer, std::uint16_t port) {
    std::string headers = std::string("Set-Cookie: k").append(std::to_string(answer));
    headers.append("=v; Path=/").append(60000, 'p').append("\r\n");
    if (answer % 6 == 5) return Response::page(kFixtureTimePage, 200, true, headers).bytes;
    headers.append("Location: http://").append(chainHost(answer % 6 + 1));
    headers.append(":").append(std::to_string(port)).append("/special/time/\r\n");
    return Response::page("moved", 302, true, headers).bytes;
}

std::string cookieFlood(int answer) {
    std::string headers;
    for (int i = 0; i < 10; ++i)
        headers += "Set-Cookie: f" + std::to_string(answer) + "_" + std::to_string(i) + "=" +
                   std::string(1000, 'c') + "; Path=/\r\n";
    return Response::page(kFixtureTimePage, 200, true, headers).bytes;
}

}  // namespace

class TestClockNetworkFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (!g_noNamespace.empty()) QSKIP(("no network namespace: " + g_noNamespace).c_str());
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy"})
            qunsetenv(name);
        m_dns = std::make_unique<Dns>(53);
        m_dns->set("time.silent.test", {Dns::Kind::Silent, {}, 0});
        m_dns->set("proxy.silent.test", {Dns::Kind::Silent, {}, 0});
        m_dns->set("gone.silent.test", {Dns::Kind::Silent, {}, 0});
        m_dns->set("time.late.test", {Dns::Kind::Address, "127.0.0.1", 5000});
        m_dns->set("time.servfail.test", {Dns::Kind::ServFail, {}, 0});
        m_dns->set("time.page.test", {Dns::Kind::Address, "127.0.0.1", 0});
        // A silent IPv6 address first, then the page's; and two silent ones.
        m_dns->set("time.dual.test", {Dns::Kind::Address, "127.0.0.1", 0, kSilentIPv6});
        m_dns->set("proxy.dual.test", {Dns::Kind::Address, "127.0.0.1", 0, kSilentIPv6});
        m_dns->set("time.blackhole.test", {Dns::Kind::Address, kSilentIPv4, 0, kSilentIPv6});
        for (int i = 1; i < 6; ++i) m_dns->set(chainHost(i), {Dns::Kind::Address, "127.0.0.1", 0});
        const QString silent = makeSilentAddresses();
        QVERIFY2(silent.isEmpty(), qPrintable(silent));
        // The system prefers the silent IPv6 address, so the rows below try
        // it first, as a dual-stack machine with broken IPv6 does.
        QCOMPARE(firstFamily("time.dual.test"), AF_INET6);
        m_page.setDefault(Response::page(kFixtureTimePage));
        m_silent.setDefault(Response::silent());
    }

    void windowStaysLive_data() {
        QTest::addColumn<QString>("host");  // "%" stands for the page's port
        // http_proxy, "%s" for the silent server's port, "%p" for the page's
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<int>("periodMs");
        QTest::addColumn<int>("runMs");
        // The page's time may come (when the page can be reached at all).
        QTest::addColumn<bool>("pageMayAnswer");
        QTest::addColumn<bool>("pageMustAnswer");
        // The name the name server must have been asked for, if any.
        QTest::addColumn<QString>("asked");
        const int period = int(clockPeriod().count());

        newRow("name server never answers") << u"time.silent.test"_qs << QString() << period << 4000
                                            << false << false << u"time.silent.test"_qs;
        newRow("name server answers after 5 s") << u"time.late.test:%"_qs << QString() << period
                                                << 8000 << true << true << u"time.late.test"_qs;
        newRow("SERVFAIL") << u"time.servfail.test"_qs << QString() << period << 4000 << false
                           << false << u"time.servfail.test"_qs;
        newRow("NXDOMAIN") << u"time.nxdomain.test"_qs << QString() << period << 4000 << false
                           << false << u"time.nxdomain.test"_qs;
        newRow("proxy name never resolves")
            << u"time.page.test:%"_qs << u"http://proxy.silent.test:3128"_qs << period << 4000
            << false << false << u"proxy.silent.test"_qs;
        newRow("silent proxy") << u"time.page.test:%"_qs << u"http://127.0.0.1:%s"_qs << period
                               << 4000 << false << false << QString();
        // libproxy's own form in http_proxy: it fetches the PAC file, which
        // never arrives, so the question for the proxy never returns.
        newRow("proxy configuration never arrives")
            << u"time.page.test:%"_qs << u"pac+http://127.0.0.1:%s/proxy.pac"_qs << period << 4000
            << false << false << QString();
        newRow("redirect to a name that never resolves")
            << u"127.0.0.1:%/redirect"_qs << QString() << period << 4000 << false << false
            << u"gone.silent.test"_qs;
        // The first address drops every packet: the next family's is tried
        // a quarter of a second later, and the page's time shows.
        newRow("silent IPv6, working IPv4") << u"time.dual.test:%"_qs << QString() << period << 4000
                                            << true << true << u"time.dual.test"_qs;
        newRow("proxy with silent IPv6, working IPv4")
            << u"time.nowhere.test"_qs << u"http://proxy.dual.test:%p"_qs << period << 4000 << true
            << true << u"proxy.dual.test"_qs;
        newRow("every address silent") << u"time.blackhole.test:%"_qs << QString() << period << 4000
                                       << false << false << u"time.blackhole.test"_qs;
        // Cookies of 60 000 bytes, one an answer, through six host names.
        newRow("cookie chain") << u"time.page.test:%/chain"_qs << QString() << 500 << 12000 << true
                               << true << u"h5.chain.test"_qs;
        // Minutes of a page that sets ten new cookies a second, twenty times
        // as fast.
        newRow("cookie flood") << u"time.page.test:%/flood"_qs << QString() << 50 << 12000 << true
                               << true << u"time.page.test"_qs;
    }

    void windowStaysLive() {
        QFETCH(QString, host);
        QFETCH(QString, proxy);
        QFETCH(int, periodMs);
        QFETCH(int, runMs);
        QFETCH(bool, pageMayAnswer);
        QFETCH(bool, pageMustAnswer);
        QFETCH(QString, asked);

        // The time page's path is fixed; a row that needs another answer
        // takes the page's port over from a server of its own.
        std::unique_ptr<LocalHttpServer> own;
        LocalHttpServer* page = &m_page;
        bool chain = false;
        if (host.endsWith(u"/redirect")) {
            own = std::make_unique<LocalHttpServer>();
            own->setDefault(Response::redirect("http://gone.silent.test/special/time/"));
        } else if (host.endsWith(u"/chain")) {
            chain = true;
            own = std::make_unique<LocalHttpServer>();
            for (int i = 0; i < 6 * 40; ++i) own->enqueue(Response{cookieChain(i, own->port())});
            own->setDefault(Response::page(kFixtureTimePage));
        } else if (host.endsWith(u"/flood")) {
            own = std::make_unique<LocalHttpServer>();
            for (int i = 0; i < 600; ++i) own->enqueue(Response{cookieFlood(i)});
            own->setDefault(Response::page(kFixtureTimePage));
        }
        if (own) page = own.get();
        host = host.section(u'/', 0, 0).replace(u'%', QString::number(page->port()));
        proxy.replace(u"%s"_qs, QString::number(m_silent.port()));
        proxy.replace(u"%p"_qs, QString::number(m_page.port()));

        QTemporaryDir directory;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!proxy.isEmpty()) environment.insert(u"http_proxy"_qs, proxy);
        environment.insert(u"XDG_RUNTIME_DIR"_qs, directory.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        child.start(QFile::decodeName(ProgramPathBeforeNamespace().c_str()),
                    {u"--window"_qs, directory.path(), host, QString::number(periodMs),
                     QString::number(runMs), QString::number(pageMayAnswer)});
        QVERIFY(child.waitForStarted(5000));

        const QByteArray shown = readLine(child, kShownWithinMs + 5000);
        const qint64 shownMs = clock.elapsed();
        QCOMPARE(shown, QByteArray("shown 1"));
        const QByteArray report = readLine(child, runMs + 10000);
        const QByteArray esc = readLine(child, 5000);
        QCOMPARE(esc, QByteArray("esc"));
        QElapsedTimer ending;
        ending.start();
        const bool ended = child.waitForFinished(30000);
        const qint64 endedMs = ending.elapsed();
        if (!ended) child.kill(), child.waitForFinished(5000);

        qInfo("shown after %lld ms, ended %lld ms after Esc; %s", shownMs, endedMs,
              report.constData());
        QVERIFY2(shownMs <= kShownWithinMs, QByteArray::number(shownMs));
        QVERIFY(ended);
        QVERIFY2(endedMs <= kEndedWithinMs, QByteArray::number(endedMs));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        QVERIFY2(report.startsWith("report "), report);
        QVERIFY2(field(report, "gap").toDouble() < kLongestWaitMs, report);
        QVERIFY2(field(report, "key").toDouble() < kLongestWaitMs, report);
        QVERIFY2(field(report, "click").toDouble() < kLongestWaitMs, report);
        QCOMPARE(field(report, "keys"), QByteArray("4"));
        QCOMPARE(field(report, "total"), QByteArray("3333"));
        QCOMPARE(field(report, "wrong"), QByteArray("-"));
        if (pageMustAnswer)
            QCOMPARE(field(report, "page"), QByteArray("1"));
        else  // the machine's time, changing with it
            QVERIFY2(field(report, "local").toInt() >= runMs / 1000 - 1, report);
        if (kResidentMemoryShowsLeaks)
            QVERIFY2(field(report, "grown").toLong() < kMemoryGrowthKiB, report);
        // Every byte a cookie keeps counts against the jar's caps, so long
        // cookies cost no more than a plain page does, give or take 2 MiB.
        if (kResidentMemoryShowsLeaks && chain)
            QVERIFY2(field(report, "grown").toLong() < kChainGrowthKiB, report);

        if (proxy.startsWith(u"pac+")) {
            const auto requests = m_silent.requests();
            QVERIFY(std::any_of(requests.begin(), requests.end(),
                                [](const auto& r) { return r.path() == "/proxy.pac"; }));
        }
        // The name server was asked, so the case is the one it claims to be.
        if (!asked.isEmpty()) {
            const auto names = m_dns->namesAsked();
            QVERIFY2(std::find(names.begin(), names.end(), asked.toStdString()) != names.end(),
                     qPrintable(asked));
        }
        if (host.startsWith(u"time.page.test") && proxy.isEmpty() && !chain) {
            // The jar sends back no more than a host's share of cookies.
            const auto requests = page->takeRequests();
            QVERIFY2(requests.size() > 50, QByteArray::number(qulonglong(requests.size())));
            const std::string cookies = requests.back().header("Cookie");
            const auto sent = std::count(cookies.begin(), cookies.end(), '=');
            QVERIFY2(sent > 0 && std::size_t(sent) <= kCookiesPerHost, QByteArray::number(sent));
        }
    }

private:
    static QByteArray readLine(QProcess& child, int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        while (!child.canReadLine() && waited.elapsed() < timeoutMs &&
               child.state() == QProcess::Running)
            child.waitForReadyRead(50);
        return child.readLine().trimmed();
    }

    std::unique_ptr<Dns> m_dns;
    LocalHttpServer m_page;
    LocalHttpServer m_silent;
};

int main(int argc, char** argv) {
    if (argc >= 7 && std::strcmp(argv[1], "--window") == 0) return runWindowChild(argc, argv);
    // Before any thread starts, so that every thread lives in the namespace.
    g_noNamespace = EnterNetworkNamespace();
    QCoreApplication application(argc, argv);
    TestClockNetworkFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_clock_network_faults.moc"

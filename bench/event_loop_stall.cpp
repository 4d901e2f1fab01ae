// The longest stall of the event loop while the real main window runs its
// clock: a 5 ms precise timer records the largest gap between its ticks, with
// a time page that accepts and never answers, with one that answers, and with
// a name server that never answers (in a network namespace of its own, so
// root only); and the same timer's longest gap beside a bare window that
// changes a label once a second, which is what the machine's own timer
// overruns come to.
//
//   event_loop_stall [seconds per phase]
//   -> bare max_gap_ms=5.398 ticks=1999
//      silent max_gap_ms=5.412 ticks=1998 requests=10
//      silent-dns max_gap_ms=5.502 ticks=1998 requests=0
//      answering max_gap_ms=6.018 ticks=1997 requests=10
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "local_http_server.h"
#include "main_window.h"
#include "network_namespace.h"

namespace {

constexpr int kTickMs = 5;
constexpr int kWarmUpMs = 1500;

// Runs the event loop for ms milliseconds.
void runFor(int ms) {
    QTimer::singleShot(ms, qApp, [] { QApplication::exit(0); });
    QApplication::exec();
}

// The longest gap between 5 ms ticks over the given seconds.
double longestGapMs(int seconds, qint64& ticksOut) {
    QElapsedTimer clock;
    qint64 last = -1, longest = 0, ticks = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(kTickMs);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0 && now - last > longest) longest = now - last;
        last = now;
        ++ticks;
    });
    clock.start();
    timer.start();
    runFor(seconds * 1000);
    timer.stop();
    ticksOut = ticks;
    return double(longest) / 1e6;
}

// host empty: the page on server; otherwise that host, looked up.
void measure(const char* name, LocalHttpServer::Response page, int seconds,
             const std::string& host = {}) {
    LocalHttpServer server;
    server.setResponse("/special/time/", std::move(page));
    QTemporaryDir directory;
    auto window = std::make_unique<主窗口>(directory.path().toStdString(),
                                           host.empty() ? server.host() : host);
    window->start();
    runFor(kWarmUpMs);
    qint64 ticks = 0;
    const double gap = longestGapMs(seconds, ticks);
    std::printf("%s max_gap_ms=%.3f ticks=%lld requests=%zu\n", name, gap,
                static_cast<long long>(ticks), server.requestCount());
    std::fflush(stdout);
    window.reset();
    server.stop();
}

// A bare window whose label shows the time, rewritten at the program's
// clock period.
void measureBare(int seconds) {
    QWidget window;
    window.setFixedSize(634, 484);
    auto* label = new QLabel(&window);
    label->setGeometry(24, 365, 240, 24);
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout,
                     [label] { label->setText(QTime::currentTime().toString(u"HH:mm:ss"_qs)); });
    clock.start(clockPeriod());
    window.show();
    runFor(kWarmUpMs);
    qint64 ticks = 0;
    const double gap = longestGapMs(seconds, ticks);
    std::printf("bare max_gap_ms=%.3f ticks=%lld\n", gap, static_cast<long long>(ticks));
    std::fflush(stdout);
}

// A name server on 127.0.0.1:53 that takes every question and answers none;
// -1 when the port cannot be had.
int silentNameServer() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(53);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"}) unsetenv(name);
    // Before any thread; without root the silent name server is left out.
    const std::string noNamespace = EnterNetworkNamespace();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setFont(interfaceFont());
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    measureBare(seconds);
    measure("silent", LocalHttpServer::Response::silent(), seconds);
    if (noNamespace.empty() && silentNameServer() >= 0)
        measure("silent-dns", LocalHttpServer::Response::silent(), seconds, "time.silent.test");
    else
        std::printf("silent-dns skipped (%s)\n", noNamespace.c_str());
    measure("answering", LocalHttpServer::Response::page("window.baidu_time(1428301499000)"),
            seconds);
    return 0;
}

// The longest stall of the event loop while the real main window runs its
// clock: a 5 ms precise timer records the largest gap between its ticks, once
// with a time page that accepts and never answers, once with one that answers.
//
//   event_loop_stall [seconds per phase]
//   -> silent max_gap_ms=5.412 ticks=1998
//      answering max_gap_ms=6.018 ticks=1997
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "local_http_server.h"
#include "main_window.h"

namespace {

constexpr int kTickMs = 5;
constexpr int kWarmUpMs = 1500;

// Runs the event loop for ms milliseconds.
void runFor(int ms) {
    QTimer::singleShot(ms, qApp, [] { QApplication::exit(0); });
    QApplication::exec();
}

void measure(const char* name, LocalHttpServer::Response page, int seconds) {
    LocalHttpServer server;
    server.setResponse("/special/time/", std::move(page));
    QTemporaryDir directory;
    auto window = std::make_unique<主窗口>(directory.path().toStdString(), server.host());
    window->start();
    runFor(kWarmUpMs);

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
    std::printf("%s max_gap_ms=%.3f ticks=%lld requests=%zu\n", name, double(longest) / 1e6,
                static_cast<long long>(ticks), server.requestCount());
    std::fflush(stdout);
    window.reset();
    server.stop();
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"}) unsetenv(name);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setFont(interfaceFont());
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    measure("silent", LocalHttpServer::Response::silent(), seconds);
    measure("answering", LocalHttpServer::Response::page("window.baidu_time(1428301499000)"),
            seconds);
    return 0;
}

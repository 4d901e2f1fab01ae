// Starts a program and watches it from outside, as an X client: the time from
// exec to its top-level window mapped, and to the first frame painted into it,
// with the CPU time its threads had used by then and the time they had waited
// for a CPU; then, after an optional hold and idle period, its peak resident
// memory and CPU use; then closes it the way the close button does
// (WM_DELETE_WINDOW).
//
//   first_frame [--hold-ms N] [--idle-seconds S] [--limit-seconds L]
//               -- program [args...]
//   -> map_ms=41.2 frame_ms=63.0 frame_cpu_ms=38.1 frame_wait_ms=4.2
//      size=634x484 hwm_kb=61234 cpu_percent=0.0412 wakeups_per_s=3.10
//      preemptions_per_s=0.40 exit=0
//
// "Painted" is the first moment the window's pixels are not of one colour:
// Xvfb runs with a black root and no window manager or compositor, so a window
// holds nothing until its client has drawn a frame into it. MapNotify and
// Expose only say that the server wants a frame, not that one has come. Only a
// window whose _NET_WM_PID is the program's counts: another client of the
// same display must not be measured, nor closed.
//
// The program runs in a process group of its own with its standard output on
// this tool's standard error, so that it never holds the caller's pipe; it
// ends with this tool whatever the way: a failure, SIGTERM or SIGINT, or the
// time limit (default: 60 s plus the hold and idle periods), which also ends
// a wait for the X server that never returns.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "proc_status.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The watched program's process group, once it runs; read by the signal
// handler.
volatile sig_atomic_t g_child = 0;

// Kills the program and whatever it started, and reaps it without waiting
// for one that the kernel cannot end at once.
void endChild() {
    const pid_t child = g_child;
    if (child <= 0) return;
    kill(-child, SIGKILL);
    for (int i = 0; i < 200 && waitpid(child, nullptr, WNOHANG) == 0; ++i) usleep(10000);
    g_child = 0;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "first_frame: %s\n", what);
    endChild();
    std::exit(2);
}

// SIGALRM (the time limit), SIGTERM, SIGINT, SIGHUP: only async-signal-safe
// calls, and no wait for the program.
void onSignal(int signal) {
    const pid_t child = g_child;
    if (child > 0) kill(-child, SIGKILL);
    const char* text = signal == SIGALRM ? "first_frame: time limit reached, program killed\n"
                                         : "first_frame: stopped, program killed\n";
    const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    static_cast<void>(written);
    _exit(3);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) fail("cannot intern an atom");
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

std::optional<std::uint32_t> windowPid(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netWmPid) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<std::uint32_t> pid;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = *static_cast<std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return pid;
}

// True when the window's pixels hold more than one colour.
bool painted(xcb_connection_t* c, xcb_window_t w, std::uint16_t width, std::uint16_t height) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, width, height, ~0u), nullptr);
    if (!image) return false;
    const int length = xcb_get_image_data_length(image);
    const std::uint8_t* data = xcb_get_image_data(image);
    bool several = false;
    for (int i = 4; i + 4 <= length && !several; i += 4)
        several = std::memcmp(data, data + i, 3) != 0;
    std::free(image);
    return several;
}

// The sum of one field of each /proc/<pid>/task/<tid>/sched; -1 without it.
double schedSum(pid_t pid, const char* field) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    const std::size_t length = std::strlen(field);
    double total = 0;
    DIR* directory = opendir(tasks.c_str());
    if (!directory) return -1;
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/sched");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(field, 0) != 0 || (line.size() > length && line[length] != ' '))
                continue;
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos) total += std::strtod(line.c_str() + colon + 1, nullptr);
        }
    }
    closedir(directory);
    return total;
}

// Nanoseconds on a CPU of all the process's threads, from se.sum_exec_runtime
// (milliseconds with six decimals) of each /proc/<pid>/task/<tid>/sched:
// exact where /proc/<pid>/stat counts clock ticks of 10 ms, of which an idle
// program uses only a few a minute.
long long cpuNanoseconds(pid_t pid) {
    return std::llround(schedSum(pid, "se.sum_exec_runtime") * 1e6);
}

// Wake-ups of all the process's threads: nr_voluntary_switches counts each
// time a thread went to sleep, and so each time it was woken again. A thread
// that the scheduler stopped while it ran (nr_involuntary_switches: another
// process woke on its CPU, such as the local time page answering) has not
// woken up; those are counted apart.
long long wakeups(pid_t pid) {
    return std::llround(schedSum(pid, "nr_voluntary_switches"));
}
long long preemptions(pid_t pid) {
    return std::llround(schedSum(pid, "nr_involuntary_switches"));
}

// Milliseconds that all the process's threads have run, and have waited
// runnable for a CPU: the first two fields of each /proc/<pid>/task/*/schedstat
// (nanoseconds). The rest of the time to a frame is spent waiting for
// something else: the X server, the disk, a lock.
struct CpuUse {
    double runMs = -1, waitMs = -1;
};
CpuUse cpuUse(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* directory = opendir(tasks.c_str());
    if (!directory) return {};
    CpuUse use{0, 0};
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        double run = 0, wait = 0;
        if (in >> run >> wait) {
            use.runMs += run / 1e6;
            use.waitMs += wait / 1e6;
        }
    }
    closedir(directory);
    return use;
}

}  // namespace

int main(int argc, char** argv) {
    int holdMs = 0;
    double idleSeconds = 0;
    int limitSeconds = 0;
    int at = 1;
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
        if (std::strcmp(argv[at], "--hold-ms") == 0 && at + 1 < argc)
            holdMs = std::atoi(argv[++at]);
        else if (std::strcmp(argv[at], "--idle-seconds") == 0 && at + 1 < argc)
            idleSeconds = std::atof(argv[++at]);
        else if (std::strcmp(argv[at], "--limit-seconds") == 0 && at + 1 < argc)
            limitSeconds = std::atoi(argv[++at]);
        else
            fail(
                "usage: first_frame [--hold-ms N] [--idle-seconds S] [--limit-seconds L] -- "
                "program [args...]");
    }
    if (at + 1 >= argc) fail("no program given");
    char** program = argv + at + 1;
    if (limitSeconds <= 0) limitSeconds = 60 + holdMs / 1000 + static_cast<int>(idleSeconds);

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGALRM, SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    alarm(static_cast<unsigned>(limitSeconds));

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) fail("cannot connect to the X server");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmPid = atom(c, "_NET_WM_PID");
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");

    // The signals stay blocked until the child is known, so that the handler
    // never misses a child that is already running.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int signal : {SIGALRM, SIGTERM, SIGINT, SIGHUP}) sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) fail("cannot fork");
    if (child == 0) {
        setpgid(0, 0);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        execvp(program[0], program);
        std::_Exit(127);
    }
    setpgid(child, child);
    g_child = child;
    sigprocmask(SIG_SETMASK, &previous, nullptr);

    // Wait for the child's top-level window to be mapped.
    xcb_window_t window = 0;
    double mapMs = -1;
    while (!window) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c)) fail("lost the X connection");
            if (waitpid(child, nullptr, WNOHANG) == child)
                fail("the program ended before its window");
            if (msSince(start) > 30000) fail("no window within 30 s");
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&fd, 1, 50);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const double seenMs = msSince(start);
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const std::optional<std::uint32_t> pid = windowPid(c, map->window, netWmPid);
            if (!map->override_redirect && pid == static_cast<std::uint32_t>(child)) {
                window = map->window;
                mapMs = seenMs;
            }
        }
        std::free(event);
    }

    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry) fail("cannot read the window's geometry");
    const std::uint16_t width = geometry->width, height = geometry->height;
    std::free(geometry);

    while (!painted(c, window, width, height)) {
        if (msSince(start) > 30000) fail("no frame within 30 s");
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double frameMs = msSince(start);
    const CpuUse frameUse = cpuUse(child);

    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    double cpuPercent = -1, wakeupsPerSecond = -1, preemptionsPerSecond = -1;
    if (idleSeconds > 0) {
        const long long cpu0 = cpuNanoseconds(child);
        const long long wakeups0 = wakeups(child), preemptions0 = preemptions(child);
        const Clock::time_point idleStart = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        const long long cpu1 = cpuNanoseconds(child);
        const long long wakeups1 = wakeups(child), preemptions1 = preemptions(child);
        const double idleMs = msSince(idleStart);
        cpuPercent = 100.0 * static_cast<double>(cpu1 - cpu0) / 1e6 / idleMs;
        wakeupsPerSecond = static_cast<double>(wakeups1 - wakeups0) / (idleMs / 1000);
        preemptionsPerSecond = static_cast<double>(preemptions1 - preemptions0) / (idleMs / 1000);
    }
    const long hwmKb = procStatusKiB("VmHWM", child);

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = protocols;
    message.data.data32[0] = deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(c);

    // The program is left unreaped (WNOWAIT) until its group has been
    // killed, so that whatever it left behind goes with it and its group's
    // number cannot have passed to another process meanwhile.
    int exitCode = -9;
    const Clock::time_point closing = Clock::now();
    siginfo_t ended{};
    while (msSince(closing) < 5000) {
        ended.si_pid = 0;
        if (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == child)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended.si_pid == child && ended.si_code == CLD_EXITED) exitCode = ended.si_status;
    endChild();
    std::printf(
        "map_ms=%.1f frame_ms=%.1f frame_cpu_ms=%.1f frame_wait_ms=%.1f size=%dx%d hwm_kb=%ld "
        "cpu_percent=%.4f wakeups_per_s=%.2f preemptions_per_s=%.2f exit=%d\n",
        mapMs, frameMs, frameUse.runMs, frameUse.waitMs, width, height, hwmKb, cpuPercent,
        wakeupsPerSecond, preemptionsPerSecond, exitCode);
    xcb_disconnect(c);
    return exitCode == 0 ? 0 : 1;
}

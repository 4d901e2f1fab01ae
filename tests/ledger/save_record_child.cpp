// A child process for the record storage tests: builds the real main window on
// a given program directory, puts each given notebook text into 编辑框2 and
// presses "保存", answering every box, and prints one JSON object a line for
// each step. Running as a separate process lets a test drop to another user
// or limit file sizes or the address space; judging the outcome is the test's.
//
//   save_record_child [--as-nobody | --as UID:GID] [--file-size-limit BYTES]
//                     [--address-space-headroom BYTES] DIRECTORY NOTEBOOK_FILE...
//
// DIRECTORY "-" is the data directory as the program decides it where this
// executable lies (an installed layout). SIGXFSZ starts at its default, as a
// person's shell leaves it: only the program's own set-up may change it.
// Prints {"started":ms,"total":text} once the window is active (ms from
// before the window is built, total the caption of 透明标签1), {"saving":i}
// before press i and {"caption","text","answered","notebookKept","ms"} after
// it (ms from the press to its end, the box answered). With
// --address-space-headroom each press runs with the address space limited
// (RLIMIT_AS) to what the process maps just before it plus BYTES; the limit
// is lifted when the press has ended. --as runs as that user with that group
// as its only group. Exit code 77 when --as-nobody or --as cannot drop root.
#include <grp.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "application.h"
#include "data_directory.h"
#include "http_client.h"
#include "proc_status.h"
#include "qt_text.h"
#include "window_fixture.h"

namespace {

void print(const QJsonObject& object) {
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + "\n";
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fflush(stdout);
}

[[noreturn]] void fail(const char* what, int code = 2) {
    std::fprintf(stderr, "save_record_child: %s\n", what);
    std::exit(code);
}

// Root may write into any directory, so a test of one without write access
// runs its saves as nobody, and one of a file shared in a group as a member
// of it. Done before Qt starts, so no thread keeps root.
void dropTo(uid_t user, gid_t group) {
    if (::geteuid() != 0) return;
    if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
        fail(std::strerror(errno), 77);
    if (::setuid(0) == 0) fail("root could be taken back", 77);
}

// Qt wants a runtime directory of the user's own; without one it would leave
// /tmp/runtime-nobody behind.
class RuntimeDirectory {
public:
    RuntimeDirectory() {
        if (::mkdtemp(m_path) && ::setenv("XDG_RUNTIME_DIR", m_path, 1) == 0) m_made = true;
    }
    ~RuntimeDirectory() {
        if (m_made) QDir(QFile::decodeName(m_path)).removeRecursively();
    }

private:
    char m_path[40] = "/tmp/save_record_child-XXXXXX";
    bool m_made = false;
};

// As `ulimit -f` sets it in a shell.
void limitFileSize(rlim_t bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) fail(std::strerror(errno));
}

// What the process maps (VmSize), in bytes; 0 when /proc cannot be read.
rlim_t mappedBytes() {
    const long kib = procStatusKiB("VmSize");
    return kib < 0 ? 0 : static_cast<rlim_t>(kib) * 1024;
}

// Lowers the soft limit of the address space; limitAddressSpace(0) lifts it
// back to the hard limit.
void limitAddressSpace(rlim_t bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = bytes == 0 ? limit.rlim_max : std::min(bytes, limit.rlim_max);
    if (::setrlimit(RLIMIT_AS, &limit) != 0) fail(std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
    bool asNobody = false;
    std::optional<std::pair<uid_t, gid_t>> asUser;
    long long fileSizeLimit = -1;
    long long headroom = -1;
    std::vector<char*> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--as-nobody") {
            asNobody = true;
        } else if (argument == "--as" && i + 1 < argc) {
            const std::string ids = argv[++i];
            asUser.emplace(static_cast<uid_t>(std::stoul(ids)),
                           static_cast<gid_t>(std::stoul(ids.substr(ids.find(':') + 1))));
        } else if (argument == "--file-size-limit" && i + 1 < argc) {
            fileSizeLimit = std::stoll(argv[++i]);
        } else if (argument == "--address-space-headroom" && i + 1 < argc) {
            headroom = std::stoll(argv[++i]);
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() < 2) fail("usage: [options] DIRECTORY NOTEBOOK_FILE...");
    if (headroom >= 0) {
        // The limit counts what is mapped. By default malloc keeps freed
        // blocks of up to 32 MiB mapped and hands them out again, so a save
        // could live on memory an earlier step left behind and never meet
        // the limit. Large blocks are mapped and unmapped one by one instead.
        ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        ::mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    }
    ::signal(SIGXFSZ, SIG_DFL);

    // Read while the files are still readable to this process.
    std::vector<std::string> notebooks;
    for (std::size_t i = 1; i < positional.size(); ++i) {
        QFile file(QFile::decodeName(positional[i]));
        if (!file.open(QIODevice::ReadOnly)) fail("cannot read a notebook file");
        notebooks.push_back(file.readAll().toStdString());
    }

    constexpr uid_t kNobody = 65534;
    if (asNobody) asUser.emplace(kNobody, kNobody);
    if (asUser) dropTo(asUser->first, asUser->second);
    std::optional<RuntimeDirectory> runtimeDirectory;
    if (asUser) runtimeDirectory.emplace();
    // Decided by the user the program runs as.
    const std::string directory =
        positional[0] == std::string("-") ? dataDirectory() : std::string(positional[0]);
    if (fileSizeLimit >= 0) limitFileSize(static_cast<rlim_t>(fileSizeLimit));

    // As the program starts, including its number locale and font.
    QApplication application(argc, argv);
    setUpApplication();

    LocalHttpServer timePage;
    timePage.setResponse("/special/time/", LocalHttpServer::Response::page(kFixtureTimePage));
    QElapsedTimer startTimer;
    startTimer.start();
    主窗口 window(directory, timePage.host());
    window.start();
    if (!QTest::qWaitForWindowActive(&window)) fail("the window did not become active");
    print({{"started", startTimer.elapsed()},
           {"total", qtText(window.ReadControlText(Control::透明标签1))}});
    auto* saveButton = window.findChild<QAbstractButton*>(u"按钮4"_qs);
    if (!saveButton) fail("no 按钮4");

    if (headroom >= 0) {
        // Under the limit only the save may take memory: no clock tick may
        // start a fetch, with its buffers here and in the time page.
        if (auto* clock = window.findChild<QTimer*>(u"时钟1"_qs)) clock->stop();
        if (!QTest::qWaitFor(httpClientIdle, 10000)) fail("a fetch did not end");
        runEventLoop(200);
    }

    int index = 0;
    for (const std::string& notebook : notebooks) {
        window.WriteControlText(Control::编辑框2, notebook);
        print({{"saving", index++}});
        auto seen = answerNextModalBox();
        QElapsedTimer pressTimer;
        pressTimer.start();
        if (headroom >= 0) {
            ::malloc_trim(0);
            limitAddressSpace(mappedBytes() + static_cast<rlim_t>(headroom));
        }
        QTest::mouseClick(saveButton, Qt::LeftButton);
        if (headroom >= 0) limitAddressSpace(0);
        const qint64 pressMs = pressTimer.elapsed();
        print({{"caption", seen->caption},
               {"text", seen->text},
               {"answered", seen->answered},
               {"notebookKept", window.ReadControlText(Control::编辑框2) == notebook},
               {"ms", pressMs}});
    }
    return 0;
}

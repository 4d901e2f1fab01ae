// A child process for the record storage tests: builds the real main window on
// a given program directory, puts each given notebook text into 编辑框2 and
// presses "保存", answering every box, and prints one JSON object a line for
// each step. Running as a separate process lets a test drop to another user,
// limit file sizes or kill a save part way; judging the outcome is the test's.
//
//   save_record_child [--as-nobody] [--file-size-limit BYTES] [--rounds N]
//                     DIRECTORY NOTEBOOK_FILE...
//
// Prints {"saving":i} before press i and {"caption","text","answered",
// "notebookKept"} after it. Exit code 77 when --as-nobody cannot drop root.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "application.h"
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
// runs its saves as nobody. Done before Qt starts, so no thread keeps root.
void dropToNobody() {
    if (::geteuid() != 0) return;
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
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

// Writes past the limit then fail with EFBIG instead of killing the process.
void limitFileSize(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) fail(std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
    bool asNobody = false;
    long long fileSizeLimit = -1;
    int rounds = 1;
    std::vector<char*> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--as-nobody") {
            asNobody = true;
        } else if (argument == "--file-size-limit" && i + 1 < argc) {
            fileSizeLimit = std::stoll(argv[++i]);
        } else if (argument == "--rounds" && i + 1 < argc) {
            rounds = std::stoi(argv[++i]);
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() < 2) fail("usage: [options] DIRECTORY NOTEBOOK_FILE...");
    const std::string directory = positional[0];

    // Read while the files are still readable to this process.
    std::vector<std::string> notebooks;
    for (std::size_t i = 1; i < positional.size(); ++i) {
        QFile file(QFile::decodeName(positional[i]));
        if (!file.open(QIODevice::ReadOnly)) fail("cannot read a notebook file");
        notebooks.push_back(file.readAll().toStdString());
    }

    if (asNobody) dropToNobody();
    std::optional<RuntimeDirectory> runtimeDirectory;
    if (asNobody) runtimeDirectory.emplace();
    if (fileSizeLimit >= 0) limitFileSize(static_cast<rlim_t>(fileSizeLimit));

    // As the program starts, including its number locale and font.
    QApplication application(argc, argv);
    setUpApplication();

    LocalHttpServer timePage;
    timePage.setResponse("/special/time/", LocalHttpServer::Response::page(kFixtureTimePage));
    主窗口 window(directory, timePage.host());
    window.start();
    if (!QTest::qWaitForWindowActive(&window)) fail("the window did not become active");
    auto* saveButton = window.findChild<QAbstractButton*>(u"按钮4"_qs);
    if (!saveButton) fail("no 按钮4");

    int index = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& notebook : notebooks) {
            window.WriteControlText(Control::编辑框2, notebook);
            print({{"saving", index++}});
            auto seen = answerNextModalBox();
            QTest::mouseClick(saveButton, Qt::LeftButton);
            print({{"caption", seen->caption},
                   {"text", seen->text},
                   {"answered", seen->answered},
                   {"notebookKept", window.ReadControlText(Control::编辑框2) == notebook}});
        }
    }
    return 0;
}

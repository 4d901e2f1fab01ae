#include "application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "accessible_roles.h"
#include "light_look.h"
#include "main_window.h"
#include "message_box.h"
#include "qt_text.h"

namespace {

// A message held back with copies of what its context points to.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

std::vector<HeldMessage>* g_held = nullptr;

void writeToStandardError(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void duringStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        g_held->push_back({type, context.file ? context.file : "",
                           context.function ? context.function : "",
                           context.category ? context.category : "", context.line, message});
        return;
    }
    QString reason;
    for (const HeldMessage& held : *g_held) {
        reason += held.category.empty() || held.category == "default"
                      ? held.text
                      : QString::fromStdString(held.category) + u": "_qs + held.text;
        reason += u'\n';
    }
    writeToStandardError(qtLines(kLoadFailureText) + reason + message + u'\n');
    // Returning would let Qt abort; no exit handlers run either, as none of
    // the program's state is worth tearing down.
    std::_Exit(-1);
}

}  // namespace

StartFailureGuard::StartFailureGuard() {
    g_held = new std::vector<HeldMessage>;
    m_previous = qInstallMessageHandler(duringStart);
}

StartFailureGuard::~StartFailureGuard() {
    qInstallMessageHandler(m_previous);
    for (const HeldMessage& held : *g_held) {
        const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                         held.category.c_str());
        m_previous(held.type, context, held.text);
    }
    delete std::exchange(g_held, nullptr);
}

void setUpApplication() {
    // A write past a file size limit (`ulimit -f`, a quota) and a write into
    // a pipe or socket whose reader is gone would end the program by their
    // signal's default, the notebook lost; ignored, they fail the write with
    // EFBIG or EPIPE, which a save reports and a fetch takes as no answer.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    // Qt takes the locale from the environment; number texts always use ".".
    std::setlocale(LC_NUMERIC, "C");
    // Before any window, so that none keeps the interface Qt would give it.
    giveAccessibleRoles();
    // Lets the desktop match the window to lanhe-ledger.desktop and its icon.
    QGuiApplication::setDesktopFileName(u"lanhe-ledger"_qs);
    useLightLook();
    QApplication::setFont(interfaceFont());
    auto* translator = new QTranslator(qApp);
    if (translator->load(u"qtbase_zh_CN"_qs, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

int runMainWindow(const std::string& dataDirectory, std::optional<std::string> timePageHost,
                  std::span<const ControlDefinition> definition) {
    std::unique_ptr<主窗口> window;
    try {
        window = std::make_unique<主窗口>(dataDirectory, std::move(timePageHost), definition);
    } catch (const std::exception&) {
        showLoadFailure();
        return -1;
    }
    window->start();
    QApplication::exec();
    return 0;
}

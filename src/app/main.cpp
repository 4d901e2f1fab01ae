// 岚禾记账器: one window in which one person keeps a monthly budget.
#include <QApplication>
#include <QIcon>
#include <clocale>
#include <optional>

#include "application.h"
#include "data_directory.h"
#include "main_window.h"

int main(int argc, char** argv) {
    // Without a display or a platform plugin Qt cannot start at all; the
    // program then says so and ends with -1 rather than a core dump.
    std::optional<StartFailureGuard> guard(std::in_place);
    QApplication application(argc, argv);
    guard.reset();
    // Qt takes the locale from the environment; number texts always use ".".
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setWindowIcon(QIcon(u":/lanhe-ledger.png"_qs));
    // Lets the desktop match the window to lanhe-ledger.desktop and its icon.
    QGuiApplication::setDesktopFileName(u"lanhe-ledger"_qs);
    QApplication::setFont(interfaceFont());
    return runMainWindow(DataDirectory());
}

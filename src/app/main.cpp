// 岚禾记账器: one window in which one person keeps a monthly budget.
#include <QApplication>
#include <optional>

#include "application.h"
#include "data_directory.h"
#include "platform_choice.h"

int main(int argc, char** argv) {
    choosePlatform();
    // Without a display or a platform plugin Qt cannot start at all; the
    // program then says so and ends with -1 rather than a core dump.
    std::optional<StartFailureGuard> guard(std::in_place);
    QApplication application(argc, argv);
    guard.reset();
    setUpApplication();
    return runMainWindow(dataDirectory());
}

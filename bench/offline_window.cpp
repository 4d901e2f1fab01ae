// The program's window with no network: in network and mount namespaces of
// its own, where only lo is up and the name server named in resolv.conf does
// not exist, so that the time page's name never resolves and every fetch
// fails as it does on a machine that is offline. The bench's yardstick for
// the idle wake-ups offline. Needs root for the namespaces; without it, it
// says why and ends with 2. Closing the window ends it, as the program.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <string>

#include "application.h"
#include "network_namespace.h"

int main(int argc, char** argv) {
    // Before any thread, so that every thread of the program lives there.
    const std::string noNamespace = EnterNetworkNamespace();
    if (!noNamespace.empty()) {
        std::fprintf(stderr, "offline_window: %s\n", noNamespace.c_str());
        return 2;
    }
    QApplication application(argc, argv);
    setUpApplication();
    return runMainWindow(QDir::currentPath().toStdString(), "time.offline.test");
}

// A child process for the data directory tests: prints dataDirectory() as
// this very executable decides it, wherever the test copied it to.
//
//   data_directory_child [--as-nobody]
//
// Exit code 77 when --as-nobody cannot drop root. No Qt.
#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "data_directory.h"

int main(int argc, char** argv) {
    // Root may write into any directory, so an installed program is tried as
    // nobody.
    if (argc > 1 && std::string(argv[1]) == "--as-nobody" && ::geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            std::fprintf(stderr, "data_directory_child: %s\n", std::strerror(errno));
            return 77;
        }
    }
    std::printf("%s\n", dataDirectory().c_str());
    return 0;
}

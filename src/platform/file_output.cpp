#include "file_output.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

FileSizeSignalHold::FileSizeSignalHold() {
    sigemptyset(&m_signal);
    sigaddset(&m_signal, SIGXFSZ);
    ::pthread_sigmask(SIG_BLOCK, &m_signal, &m_previousMask);
    sigset_t pending;
    m_wasPending = ::sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
}

FileSizeSignalHold::~FileSizeSignalHold() {
    // The kernel raises SIGXFSZ at the thread that wrote past the limit; a
    // blocked signal waits, even one the process ignores, so it is taken
    // here before the mask is given back.
    if (!m_wasPending) {
        const timespec now{};
        while (::sigtimedwait(&m_signal, nullptr, &now) == SIGXFSZ) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

#pragma once
// Writing bytes into an open file so that the writer learns of every failure
// as an errno: short writes go on, EINTR is retried, and a file size limit
// (RLIMIT_FSIZE, `ulimit -f`) gives EFBIG instead of SIGXFSZ, whose default
// ends the process. Opening and naming files is the callers'. No Qt.

#include <signal.h>

#include <string_view>

// Writes all of bytes at the file's offset: true, or false with errno set
// (EFBIG past a file size limit, ENOSPC on a full file system, EIO, ...).
// No other failure cases; an empty bytes writes nothing and succeeds.
bool writeAll(int fd, std::string_view bytes);

// While one exists, SIGXFSZ is held back from the calling thread, so that a
// write, a truncate or a copy past RLIMIT_FSIZE fails with EFBIG whatever the
// process does with the signal; a SIGXFSZ raised meanwhile is taken back when
// the hold ends. One that was already pending stays pending.
class FileSizeSignalHold {
public:
    FileSizeSignalHold();
    ~FileSizeSignalHold();
    FileSizeSignalHold(const FileSizeSignalHold&) = delete;
    FileSizeSignalHold& operator=(const FileSizeSignalHold&) = delete;

private:
    sigset_t m_signal{};
    sigset_t m_previousMask{};
    bool m_wasPending = false;
};

#pragma once
// What this process holds and how it is scheduled, as Linux reports it in
// /proc: its resident memory, its open file descriptors and how long a thread
// waited for a CPU. Long-run and hostile-page tests compare these before and
// after; judging the numbers is left to them.

#include <dirent.h>

#include <fstream>
#include <string>

// VmRSS in KiB; -1 when /proc cannot be read.
inline long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The open file descriptors, not counting the one used to list them; -1 when
// /proc cannot be read.
inline int openFdCount() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(dir);
    return count - 1;
}

// Nanoseconds the calling thread has spent runnable yet waiting for a CPU,
// the second field of its schedstat; -1 when the kernel does not keep it.
// On a machine busy with other work this is the part of a delay that is not
// the thread's own doing.
inline long long runQueueWaitNs() {
    std::ifstream schedstat("/proc/thread-self/schedstat");
    long long onCpu = 0, waiting = -1;
    if (!(schedstat >> onCpu >> waiting)) return -1;
    return waiting;
}

// AddressSanitizer holds freed memory in quarantine, so there resident memory
// grows without any leak and says nothing about one.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kResidentMemoryShowsLeaks = false;
#else
inline constexpr bool kResidentMemoryShowsLeaks = true;
#endif

#pragma once
// What this process holds and how it is scheduled, as Linux reports it in
// /proc: its resident memory, its open file descriptors and how long a thread
// waited for a CPU, and a clock that leaves that wait out. Long-run,
// hostile-page and network-fault tests compare these before and after;
// judging the numbers is left to them.

#include <dirent.h>
#include <malloc.h>

#include <chrono>
#include <fstream>

#include "proc_status.h"

// VmRSS in KiB, once the heap has given back the memory freed so far; -1
// when /proc cannot be read. Without the trim, what malloc keeps for reuse
// after a megabyte's answer has come and gone reads as growth.
inline long residentKiB() {
    ::malloc_trim(0);
    return procStatusKiB("VmRSS");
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

// Milliseconds on the calling thread's clock, less the time the thread stood
// in the run queue: on a machine busy with other builds the scheduler's delays
// are not the window's doing, and this clock leaves them out. Time spent
// working or blocked in a call still counts.
class OwnTime {
public:
    double wallMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start)
            .count();
    }
    double ownMs() const {
        const long long waited = runQueueWaitNs();
        return wallMs() - (waited < 0 || m_waitedBefore < 0 ? 0 : (waited - m_waitedBefore) / 1e6);
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    long long m_waitedBefore = runQueueWaitNs();
};

// AddressSanitizer holds freed memory in quarantine, so there resident memory
// grows without any leak and says nothing about one.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kResidentMemoryShowsLeaks = false;
#else
inline constexpr bool kResidentMemoryShowsLeaks = true;
#endif

#pragma once
// One field of a process's /proc/<pid>/status, as Linux writes it
// ("VmRSS:     51234 kB"): the one reader of that file for the tests and the
// bench. What a figure means, and what to do when it cannot be read, is left
// to the callers. No Qt.

#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

// The number on the status line of the given name, in kB for the memory
// fields (VmRSS, VmHWM, VmSize); pid 0 is the calling process. -1 when the
// file or the line cannot be read, or the line holds no number.
//   procStatusKiB("VmRSS") -> 51234   procStatusKiB("VmHWM", child) -> 80312
//   procStatusKiB("NoSuchField") -> -1   procStatusKiB("VmRSS", a pid that ended) -> -1
inline long procStatusKiB(std::string_view name, pid_t pid = 0) {
    std::ifstream status("/proc/" + (pid == 0 ? std::string("self") : std::to_string(pid)) +
                         "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.size() <= name.size() || !line.starts_with(name) || line[name.size()] != ':')
            continue;
        const char* value = line.c_str() + name.size() + 1;
        char* end = nullptr;
        const long number = std::strtol(value, &end, 10);
        return end == value ? -1 : number;
    }
    return -1;
}

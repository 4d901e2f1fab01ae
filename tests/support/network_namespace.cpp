/*
 * Puts the process into new network and mount namespaces, raises lo there, and bind-mounts freshly
 * written resolv.conf and, when the host has one, nsswitch.conf over the originals, so that name
 * lookups go to a DNS server on 127.0.0.1. Each step returns a reason text on failure and an empty
 * string on success. ProgramPathBeforeNamespace caches /proc/self/exe on its first call, which
 * EnterNetworkNamespace makes before unshare.
 */
#include "network_namespace.h"

#include <limits.h>
#include <net/if.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

// Reads errno here, right after the failing call, before anything else can change it.
std::string errorText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Writes content to path and mounts it over `over`; the reason on failure.
std::string bindFile(const std::string& path, const std::string& content, const char* over) {
    // The temporary stream is flushed and closed at the end of this statement, before the mount
    // copies nothing but the finished file.
    std::ofstream(path) << content;
    char target[PATH_MAX];
    // The target is resolved first so the mount lands on the file the name leads to.
    if (!::realpath(over, target)) return errorText(std::string("realpath ") + over);
    if (::mount(path.c_str(), target, nullptr, MS_BIND, nullptr) != 0)
        return errorText(std::string("bind-mount over ") + over);
    return {};
}

// A fresh network namespace has lo down; its flags are read and IFF_UP added, so the other flags
// stay as they were.
std::string bringLoopbackUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errorText("socket");
    ifreq lo{};
    std::strcpy(lo.ifr_name, "lo");
    std::string failure;
    if (::ioctl(fd, SIOCGIFFLAGS, &lo) != 0) {
        failure = errorText("SIOCGIFFLAGS lo");
    } else {
        lo.ifr_flags |= IFF_UP;
        if (::ioctl(fd, SIOCSIFFLAGS, &lo) != 0) failure = errorText("SIOCSIFFLAGS lo");
    }
    ::close(fd);
    return failure;
}

std::string readOwnExecutable() {
    char path[PATH_MAX];
    // readlink adds no terminating NUL, and a length equal to the buffer may be cut short, so only
    // a shorter result is kept.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return length > 0 && std::size_t(length) < sizeof path ? std::string(path, length)
                                                           : std::string();
}

}  // namespace

const std::string& ProgramPathBeforeNamespace() {
    static const std::string path = readOwnExecutable();
    return path;
}

std::string EnterNetworkNamespace() {
    // Fixes the cached path now, while /proc/self/exe still names the file by the path it has
    // inside.
    ProgramPathBeforeNamespace();
    if (::geteuid() != 0) return "needs root to make a network namespace";
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0)
        return errorText("unshare(CLONE_NEWNET | CLONE_NEWNS)");
    // Mounts made from here on stay inside.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errorText("making / private");
    if (std::string failure = bringLoopbackUp(); !failure.empty()) return failure;

    char directory[] = "/tmp/lanhe-netns-XXXXXX";
    if (!::mkdtemp(directory)) return errorText("mkdtemp");
    const std::string resolv = std::string(directory) + "/resolv.conf";
    const std::string nsswitch = std::string(directory) + "/nsswitch.conf";
    // The resolver's patience doubled (glibc waits 5 s, twice, by default),
    // so that a wait on it stands out the more.
    std::string failure = bindFile(resolv, "nameserver 127.0.0.1\noptions timeout:10 attempts:2\n",
                                   "/etc/resolv.conf");
    // nsswitch.conf is replaced only where the host has one, since a bind mount needs an existing
    // target.
    if (failure.empty() && ::access("/etc/nsswitch.conf", F_OK) == 0)
        failure = bindFile(nsswitch, "hosts: files dns\n", "/etc/nsswitch.conf");
    // The mounts keep the files; nothing is left behind in /tmp.
    ::unlink(resolv.c_str());
    ::unlink(nsswitch.c_str());
    ::rmdir(directory);
    return failure;
}

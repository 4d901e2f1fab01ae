#pragma once
// Moves the calling process into network and mount namespaces of its own:
// only lo, up, and a resolv.conf that names a DNS server on 127.0.0.1 (which
// the caller runs), hosts looked up in files and DNS only. Needs root. Call it
// before any thread starts, so that every thread lives there; children
// started later live there too. Nothing outside the process changes.

#include <string>

// Empty on success; otherwise why the namespace could not be made (the
// process may then be half-way in, and should not use the network).
std::string EnterNetworkNamespace();

// This process's executable file, as /proc/self/exe read before
// EnterNetworkNamespace entered the mount namespace (or now, if it has not):
// the path by which the test starts itself as a child there. Read after
// unshare(CLONE_NEWNS) in a chroot whose root is a mount point (a
// bind-mounted build chroot), /proc/self/exe names the file by its path
// outside the chroot, which does not exist inside it.
const std::string& ProgramPathBeforeNamespace();

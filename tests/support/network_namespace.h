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

#pragma once
// The proxy this machine's user configures for an http URL: the environment
// first (proxy_rules.h says how it is read), and only where it names none,
// the desktop's settings and proxy auto-configuration through libproxy,
// loaded then and kept for the run. Connecting through the proxy is left to
// the HTTP client.

#include <cstdint>
#include <string_view>

#include "proxy_rules.h"

// The proxy for url, whose host and port (80 when it names none) are given
// apart for no_proxy. libproxy may fetch a configuration file over the
// network, so this can block for as long as that takes, without limit: call
// it from a thread that nothing waits for. Without libproxy (not installed,
// or it fails) a URL the environment says nothing of goes direct.
//   systemProxyFor("http://a.lan/", "a.lan", 80) with http_proxy=p:3128
//     -> {Http, "p", 3128}
ProxyAddress systemProxyFor(std::string_view url, std::string_view host, std::uint16_t port);

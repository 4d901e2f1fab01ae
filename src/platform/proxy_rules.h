#pragma once
// Which proxy an http request takes, from settings as people write them: the
// environment as curl reads it (http_proxy, all_proxy, no_proxy) and the
// answers libproxy gives for the desktop's settings. Pure functions over
// texts; reading the environment and asking libproxy is system_proxy.h's.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ProxyKind {
    Direct,          // no proxy
    Http,            // an HTTP proxy: the request goes to it with the absolute URL
    Socks5,          // SOCKS5, the page's host resolved here (socks5://)
    Socks5Hostname,  // SOCKS5, the page's host resolved by the proxy (socks5h://)
    Unusable,        // a proxy this client cannot speak, or a text that names none
};

struct ProxyAddress {
    ProxyKind kind = ProxyKind::Direct;
    std::string host;  // an IPv6 address without its brackets
    std::uint16_t port = 0;

    bool operator==(const ProxyAddress&) const = default;
};

// Port of a proxy written without one, as curl takes it.
inline constexpr std::uint16_t kDefaultProxyPort = 1080;

// One proxy as written in http_proxy or answered by libproxy; white space
// around it and a user name and password before "@" are dropped (no proxy is
// authenticated to), and so is a path after the port. The scheme's case does
// not matter.
//   "127.0.0.1:3128"              -> {Http, "127.0.0.1", 3128}  (no scheme: HTTP)
//   "http://proxy.lan"            -> {Http, "proxy.lan", 1080}
//   "http://u:p@[::1]:8080/"      -> {Http, "::1", 8080}
//   "socks5://h:1080"             -> {Socks5, "h", 1080}
//   "SOCKS5H://h"                 -> {Socks5Hostname, "h", 1080}
//   "direct://"                   -> {Direct}
// Unusable: an empty text; another scheme ("https://", "socks4://",
// "socks://", "pac+http://"); no host ("http://:3128"); a port that is not
// 1 to 65535 in digits ("h:0", "h:99999", "h:x"); an unclosed "[".
ProxyAddress parseProxy(std::string_view text);

// Whether no_proxy sends a request for host:port past the proxy, as curl
// reads it. Entries are separated by commas or blanks; each may be:
//   "*"                 every host
//   "lan", ".lan"       the name itself and every name under it ("a.lan"),
//                       not "plan"; case and a trailing dot do not matter
//   "a.lan:8080"        as "a.lan", for port 8080 only ("[::1]:8080" likewise)
//   "10.0.0.1", "::1"   that address, when host is an address
//   "10.0.0.0/8"        the addresses of that network (IPv6 too)
// host is a name or an address as a URL holds it ("[::1]" or "::1"). A name
// entry never matches an address, nor an address entry a name. An empty
// no_proxy or host matches nothing.
bool noProxyMatches(std::string_view noProxy, std::string_view host, std::uint16_t port);

// The environment's proxy for http://host:port, as curl takes it: http_proxy
// (lower case only, as curl reads it), else all_proxy, else ALL_PROXY, each
// passed over when empty. HTTP_PROXY alone names no proxy here; libproxy,
// asked then, reads it itself. no_proxy (else
// NO_PROXY) matching the host gives Direct, whether or not a proxy is named.
// variable returns a variable's value, or nullptr when it is not set.
//   http_proxy=127.0.0.1:3128                   -> {Http, "127.0.0.1", 3128}
//   http_proxy=h:3128, no_proxy=*               -> {Direct}
//   all_proxy=socks5h://h:1080                  -> {Socks5Hostname, "h", 1080}
//   http_proxy=https://h                        -> {Unusable}
// nullopt: the environment names no proxy, or names it in a form only
// libproxy reads ("pac+http://…", "pac+file://…", "wpad://"); the desktop's
// settings (libproxy) decide then.
std::optional<ProxyAddress> proxyFromEnvironment(
    const std::function<const char*(const char*)>& variable, std::string_view host,
    std::uint16_t port);

// The first of libproxy's answers that this client can use, in libproxy's
// order: {"socks4://a:1", "http://b:2", "direct://"} -> {Http, "b", 2}.
// libproxy may hand back an entry without a scheme ("proxy.lan:3128"), read
// as HTTP as above. No answer at all (libproxy missing or failing) is
// {Direct}; answers none of which can be used give {Unusable}.
ProxyAddress firstUsableProxy(const std::vector<std::string>& answers);

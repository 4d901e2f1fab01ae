#include "proxy_rules.h"

// Texts are walked as views; the only library calls are inet_pton for the
// addresses in no_proxy and in the host.

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <initializer_list>

#include "decimal_digits.h"
#include "double_byte_text.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// A text of blanks only gives the empty view, so a variable holding only blanks counts as unset.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return foldAsciiCase(x) == foldAsciiCase(y); });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// 1 to 65535, in digits only.
std::optional<std::uint16_t> portNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    const DigitRun port = readDigitRun(digits);
    if (port.length != digits.size() || port.value == 0 || port.value > 65535) return std::nullopt;
    return std::uint16_t(port.value);
}

struct HostPort {
    std::string_view host;
    std::optional<std::string_view> port;  // the text after the colon, when there is one
};

// "host", "host:port", "[v6]" or "[v6]:port". An address of IPv6 written
// without brackets has more than one colon and is taken whole, without a port.
std::optional<HostPort> splitHostPort(std::string_view text) {
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view rest = text.substr(close + 1);
        if (rest.empty()) return HostPort{text.substr(1, close - 1), std::nullopt};
        if (rest.front() != ':') return std::nullopt;
        return HostPort{text.substr(1, close - 1), rest.substr(1)};
    }
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos)
        return HostPort{text, std::nullopt};
    return HostPort{text.substr(0, colon), text.substr(colon + 1)};
}

struct IpAddress {
    int family = 0;
    std::array<unsigned char, 16> bytes{};
    int bits() const { return family == AF_INET ? 32 : 128; }
};

std::optional<IpAddress> ipAddress(std::string_view text, int family = 0) {
    // Longer texts cannot be an address; the copy gives inet_pton the zero-ended text it needs,
    // and family, when not 0, limits which kind is tried.
    if (text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
    const std::string zeroEnded(text);
    IpAddress address;
    for (const int candidate : {AF_INET, AF_INET6}) {
        if (family != 0 && family != candidate) continue;
        if (::inet_pton(candidate, zeroEnded.c_str(), address.bytes.data()) == 1) {
            address.family = candidate;
            return address;
        }
    }
    return std::nullopt;
}

// entry: an address, or a network as address/bits.
bool inNetwork(const IpAddress& address, std::string_view entry) {
    int bits = address.bits();
    if (const auto slash = entry.find('/'); slash != std::string_view::npos) {
        // A prefix length is read like a port, so it must be digits only and is then checked
        // against 32 or 128.
        const auto given = portNumber(entry.substr(slash + 1));  // digits, at most 65535
        if (!given || *given > bits) return false;
        bits = *given;
        entry = entry.substr(0, slash);
    }
    const auto network = ipAddress(entry, address.family);
    if (!network) return false;
    const int whole = bits / 8;
    if (!std::equal(address.bytes.begin(), address.bytes.begin() + whole, network->bytes.begin()))
        return false;
    const int rest = bits % 8;
    const unsigned mask = (0xFF00u >> rest) & 0xFFu;
    return rest == 0 || (address.bytes[whole] & mask) == (network->bytes[whole] & mask);
}

// "lan" and ".lan" take "lan" and every name ending in ".lan".
bool underName(std::string_view host, std::string_view entry) {
    if (!entry.empty() && entry.back() == '.') entry.remove_suffix(1);
    if (!entry.empty() && entry.front() == '.') entry.remove_prefix(1);
    if (entry.empty() || entry.size() > host.size()) return false;
    if (entry.size() == host.size()) return equalIgnoringCase(host, entry);
    // For "a.lan" and "lan", dot is 1, so the character before the suffix must be a dot; "alan"
    // does not match.
    const std::size_t dot = host.size() - entry.size() - 1;
    return host[dot] == '.' && equalIgnoringCase(host.substr(dot + 1), entry);
}

}  // namespace

ProxyAddress parseProxy(std::string_view text) {
    const ProxyAddress unusable{ProxyKind::Unusable, {}, 0};
    text = trimmed(text);
    ProxyKind kind = ProxyKind::Http;
    if (const auto separator = text.find("://"); separator != std::string_view::npos) {
        const std::string_view scheme = text.substr(0, separator);
        text.remove_prefix(separator + 3);
        if (equalIgnoringCase(scheme, "direct")) return {};
        if (equalIgnoringCase(scheme, "socks5"))
            kind = ProxyKind::Socks5;
        else if (equalIgnoringCase(scheme, "socks5h"))
            kind = ProxyKind::Socks5Hostname;
        else if (!equalIgnoringCase(scheme, "http"))
            return unusable;
    }
    // Path, query and fragment are cut only after the scheme's "://" is gone, and the last "@"
    // ends any user part, so a password holding "@" is dropped whole.
    text = text.substr(0, text.find_first_of("/?#"));
    if (const auto at = text.rfind('@'); at != std::string_view::npos) text.remove_prefix(at + 1);
    const auto parts = splitHostPort(text);
    if (!parts || parts->host.empty()) return unusable;
    std::uint16_t port = kDefaultProxyPort;
    // A missing or empty port gives kDefaultProxyPort; a port that is not 1 to 65535 makes the
    // text unusable.
    if (parts->port && !parts->port->empty()) {
        const auto given = portNumber(*parts->port);
        if (!given) return unusable;
        port = *given;
    }
    return {kind, std::string(parts->host), port};
}

bool noProxyMatches(std::string_view noProxy, std::string_view host, std::uint16_t port) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // A trailing dot is dropped so "host.lan." matches like "host.lan"; an IP host is compared by
    // network, any other by name.
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    if (host.empty()) return false;
    const auto address = ipAddress(host);

    constexpr std::string_view kSeparators = ", \t\r\n";
    while (!noProxy.empty()) {
        const auto start = noProxy.find_first_not_of(kSeparators);
        if (start == std::string_view::npos) break;
        noProxy.remove_prefix(start);
        const std::string_view entry = noProxy.substr(0, noProxy.find_first_of(kSeparators));
        noProxy.remove_prefix(entry.size());

        if (entry == "*") return true;
        const auto parts = splitHostPort(entry);
        if (!parts) continue;
        // An entry with a port matches only that port; an empty or bad port never equals it, so
        // the entry is skipped.
        if (parts->port && portNumber(*parts->port) != port) continue;
        if (address ? inNetwork(*address, parts->host) : underName(host, parts->host)) return true;
    }
    return false;
}

std::optional<ProxyAddress> proxyFromEnvironment(
    const std::function<const char*(const char*)>& variable, std::string_view host,
    std::uint16_t port) {
    const auto firstSet = [&](std::initializer_list<const char*> names) -> std::string_view {
        for (const char* name : names) {
            const char* value = variable(name);
            if (const std::string_view text = trimmed(value ? value : ""); !text.empty())
                return text;
        }
        return {};
    };
    // no_proxy is checked before any proxy variable, so a match means no proxy even when
    // http_proxy is set.
    if (noProxyMatches(firstSet({"no_proxy", "NO_PROXY"}), host, port)) return ProxyAddress{};
    const std::string_view named = firstSet({"http_proxy", "all_proxy", "ALL_PROXY"});
    // nullopt means no proxy is named here, or one that names a PAC script, which is not parsed.
    if (named.empty() || startsWithIgnoringCase(named, "pac+") ||
        startsWithIgnoringCase(named, "wpad:"))
        return std::nullopt;
    return parseProxy(named);
}

ProxyAddress firstUsableProxy(const std::vector<std::string>& answers) {
    // No answers means no proxy; answers that are all unusable give Unusable.
    if (answers.empty()) return {};
    for (const std::string& answer : answers)
        if (const ProxyAddress proxy = parseProxy(answer); proxy.kind != ProxyKind::Unusable)
            return proxy;
    return {ProxyKind::Unusable, {}, 0};
}

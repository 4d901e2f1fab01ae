// Any bytes as a proxy setting and as a no_proxy list with a host. A proxy
// read from them has a host taken from the text and a port; no_proxy matches
// as before when more entries follow, or when its letters change case.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "proxy_rules.h"

namespace {

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return result;
}

}  // namespace

// Layout: two bytes of port, one byte that splits the rest into the no_proxy
// list and the host; the rest whole is also read as a proxy.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const auto port = std::uint16_t(data[0] << 8 | data[1]);
    const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);

    const ProxyAddress proxy = parseProxy(rest);
    if (proxy.kind != ProxyKind::Direct && proxy.kind != ProxyKind::Unusable) {
        if (proxy.host.empty() || proxy.port == 0) std::abort();
        if (rest.find(proxy.host) == std::string_view::npos) std::abort();
    }
    if (proxy.kind == ProxyKind::Unusable && (!proxy.host.empty() || proxy.port != 0)) std::abort();

    const std::size_t split = rest.empty() ? 0 : data[2] % (rest.size() + 1);
    const std::string_view list = rest.substr(0, split);
    const std::string_view host = rest.substr(split);
    const bool matches = noProxyMatches(list, host, port);
    if (matches && !noProxyMatches(std::string(list) + ",example.test", host, port)) std::abort();
    if (matches != noProxyMatches(upper(list), host, port)) std::abort();
    return 0;
}

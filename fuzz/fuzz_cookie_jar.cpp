// Any bytes as Set-Cookie header values from a few hosts and paths, kept by
// the cookie jar: it never keeps more than its caps allow, and what it sends
// back is made of what it kept. The jar is Qt-free and built here from its
// source in src/network.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cookie_jar.h"

// Layout: lines; each line is one Set-Cookie value, and its first byte picks
// the host and the request path it came from.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::string_view kHosts[] = {"a.test", "b.a.test", "127.0.0.1", "c.test"};
    static constexpr std::string_view kPaths[] = {"/", "/special/time/", "/a/b", ""};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    BoundedCookieJar jar;
    for (std::size_t at = 0; at < input.size();) {
        std::size_t end = input.find('\n', at);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(at, end - at);
        at = end + 1;
        if (line.empty()) continue;
        const auto pick = static_cast<unsigned char>(line[0]);
        jar.keepFrom(kHosts[pick % 4], kPaths[(pick / 4) % 4], {line.substr(1)});
        if (jar.count() > kCookiesCap || jar.keptBytes() > jar.count() * kCookieBytesCap)
            std::abort();
        for (std::string_view host : kHosts) {
            const std::string header = jar.cookieHeaderFor(host, "/special/time/x");
            if (header.size() > jar.keptBytes() + 3 * jar.count()) std::abort();
        }
        (void)cookieDate(line);
    }
    return 0;
}

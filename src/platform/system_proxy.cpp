#include "system_proxy.h"

// libproxy is opened with dlopen, so that a program whose environment names
// the proxy (or none is ever asked for) never loads it nor the desktop
// libraries its modules bring. Its factory lives until the process ends: a
// question may still be running then, and nothing waits for it.

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Libproxy {
    using NewFactory = void* (*)();
    using GetProxies = char** (*)(void*, const char*);
    using FreeProxies = void (*)(char**);

    void* factory = nullptr;
    GetProxies getProxies = nullptr;
    FreeProxies freeProxies = nullptr;
};

// The soname of Debian's libproxy1v5; the library is looked for once.
Libproxy& libproxy() {
    static Libproxy loaded = [] {
        Libproxy opened;
        void* library = ::dlopen("libproxy.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library) return opened;
        const auto create =
            reinterpret_cast<Libproxy::NewFactory>(::dlsym(library, "px_proxy_factory_new"));
        opened.getProxies = reinterpret_cast<Libproxy::GetProxies>(
            ::dlsym(library, "px_proxy_factory_get_proxies"));
        opened.freeProxies = reinterpret_cast<Libproxy::FreeProxies>(
            ::dlsym(library, "px_proxy_factory_free_proxies"));
        if (create && opened.getProxies && opened.freeProxies) opened.factory = create();
        return opened;
    }();
    return loaded;
}

// libproxy's answers for url, in its order; none without libproxy.
std::vector<std::string> libproxyAnswers(std::string_view url) {
    // One question at a time, whatever locking libproxy's version does: the
    // factory keeps the configuration it has fetched between questions.
    static std::mutex asking;
    const std::lock_guard lock(asking);
    Libproxy& library = libproxy();
    std::vector<std::string> answers;
    if (!library.factory) return answers;
    char** proxies = library.getProxies(library.factory, std::string(url).c_str());
    for (char** proxy = proxies; proxy && *proxy; ++proxy) answers.emplace_back(*proxy);
    if (proxies) library.freeProxies(proxies);
    return answers;
}

}  // namespace

ProxyAddress systemProxyFor(std::string_view url, std::string_view host, std::uint16_t port) {
    const auto fromEnvironment =
        proxyFromEnvironment([](const char* name) { return std::getenv(name); }, host, port);
    if (fromEnvironment) return *fromEnvironment;
    return firstUsableProxy(libproxyAnswers(url));
}

#include "file_attributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

namespace {

// The attribute names of a file, each ending in a zero byte, or the errno.
// A name list that grows between the two calls is asked for again.
struct NameList {
    int error = 0;
    std::vector<char> names;
};

template <typename List>
NameList namesOf(List list) {
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) return {errno == ENOTSUP ? 0 : errno, {}};
        std::vector<char> names(static_cast<std::size_t>(size));
        const ssize_t got = list(names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return {0, std::move(names)};
        }
        if (errno != ERANGE) return {errno, {}};
    }
}

std::vector<std::string_view> split(const std::vector<char>& names) {
    std::vector<std::string_view> result;
    for (std::size_t at = 0; at < names.size();) {
        const std::string_view name(names.data() + at);
        result.push_back(name);
        at += name.size() + 1;
    }
    return result;
}

// The system's own labels: a person may not set them, and the system gives
// the new file its own.
bool systemsLabel(std::string_view name, int error) {
    return (name.starts_with("security.") || name.starts_with("trusted.")) &&
           (error == EPERM || error == EACCES || error == ENOTSUP);
}

}  // namespace

int copyExtendedAttributes(const std::string& from, int to) {
    const NameList source = namesOf(
        [&](char* list, std::size_t size) { return ::listxattr(from.c_str(), list, size); });
    if (source.error != 0) return source.error;
    const NameList target =
        namesOf([&](char* list, std::size_t size) { return ::flistxattr(to, list, size); });
    if (target.error != 0) return target.error;
    const std::vector<std::string_view> names = split(source.names);

    for (const std::string_view name : split(target.names)) {
        if (std::ranges::find(names, name) != names.end()) continue;
        if (::fremovexattr(to, name.data()) != 0 && !systemsLabel(name, errno)) return errno;
    }
    std::vector<char> value;
    for (const std::string_view name : names) {
        ssize_t size = 0;
        for (;;) {
            size = ::getxattr(from.c_str(), name.data(), nullptr, 0);
            if (size < 0) break;
            value.resize(static_cast<std::size_t>(size));
            size = ::getxattr(from.c_str(), name.data(), value.data(), value.size());
            if (size >= 0 || errno != ERANGE) break;
        }
        if (size < 0) {
            // Gone since the list was taken, or a label hidden from the
            // person: nothing to give.
            if (errno == ENODATA || systemsLabel(name, errno)) continue;
            return errno;
        }
        if (::fsetxattr(to, name.data(), value.data(), static_cast<std::size_t>(size), 0) != 0 &&
            !systemsLabel(name, errno))
            return errno;
    }
    return 0;
}

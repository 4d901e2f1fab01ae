#include "file_backup.h"

// Copies are hard links where a link can be made, new files else; the folder
// is listed once per save to find the latest copy of the second and again to
// prune after the save. Narrow literals stay ASCII: this file is also built
// by clang for fuzzing.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <utility>
#include <vector>

#include "double_byte_text.h"
#include "file_output.h"

namespace {

// fileName split at its extension's dot: ("a.txt") -> {"a", ".txt"}.
std::pair<std::string_view, std::string_view> stemAndExtension(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {fileName, {}};
    return {fileName.substr(0, dot), fileName.substr(dot)};
}

bool allDigits(std::string_view text) {
    return std::ranges::all_of(text, isAsciiDigit);
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder, made when missing with its parent's mode (so copies in a
// folder shared with a group stay where the group may reach them); 0 or
// the errno.
int makeFolder(const std::string& directory) {
    struct stat info {};
    if (::stat(directory.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    struct stat parent {};
    if (::stat(parentOf(directory).c_str(), &parent) != 0) return errno;
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    // The mode past the umask, and the set-group-id bit that a shared folder
    // gives its new folders anyway.
    ::chmod(directory.c_str(), parent.st_mode & 07777);
    return 0;
}

// The copies of place.fileName in its folder, each with its name.
std::vector<std::pair<BackupOrder, std::string>> listCopies(const BackupPlace& place) {
    std::vector<std::pair<BackupOrder, std::string>> copies;
    DIR* listing = ::opendir(place.directory.c_str());
    if (!listing) return copies;
    while (const dirent* entry = ::readdir(listing)) {
        if (auto order = backupOrder(place.fileName, entry->d_name))
            copies.emplace_back(std::move(*order), entry->d_name);
    }
    ::closedir(listing);
    std::ranges::sort(copies);
    return copies;
}

// Copies what is left of from into to, from their offsets.
bool copyBytes(int from, int to) {
    for (bool kernelCopy = true;;) {
        if (kernelCopy) {
            const ssize_t count = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
            if (count == 0) return true;
            if (count > 0) continue;
            if (errno == EINTR) continue;
            // Older kernels and some file systems copy only through memory.
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return false;
            kernelCopy = false;
        }
        char buffer[65536];
        const ssize_t count = ::read(from, buffer, sizeof buffer);
        if (count == 0) return true;
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!writeAll(to, std::string_view(buffer, static_cast<std::size_t>(count)))) return false;
    }
}

// Fills the new file at path (open as fd) with the bytes of source; 0 or
// the errno.
int fillCopy(int fd, const std::string& source, const struct stat& info) {
    // Where the person belongs to the file's group, the copy is the group's
    // too, as readable as the file was; else it is theirs alone.
    const bool sameGroup = ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) == 0;
    if (::fchmod(fd, info.st_mode & (sameGroup ? 0777 : 0700)) != 0) return errno;
    const int from = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (from < 0) return errno;
    const bool copied = copyBytes(from, fd);
    const int error = errno;
    ::close(from);
    if (!copied) return error;
    return ::fsync(fd) == 0 ? 0 : errno;
}

void syncFolder(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Gives a copy the first free name from serial on: make(path) returns 0
// once the copy is there, EEXIST for a name that is taken, else the errno.
template <typename Make>
KeptVersion firstFreeName(const BackupPlace& place, const std::tm& local, int serial, Make make) {
    for (;; ++serial) {
        std::string path = place.directory + "/" + backupName(place.fileName, local, serial);
        const int error = make(path);
        if (error == EEXIST) continue;
        if (error != 0) return {error, {}};
        syncFolder(place.directory);
        return {0, std::move(path)};
    }
}

}  // namespace

std::string backupName(std::string_view fileName, const std::tm& time, int serial) {
    const auto [stem, extension] = stemAndExtension(fileName);
    char second[80];
    std::snprintf(second, sizeof second, "-%04d%02d%02d-%02d%02d%02d", time.tm_year + 1900,
                  time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    std::string name(stem);
    name += second;
    if (serial > 1) name.append("-").append(std::to_string(serial));
    name += extension;
    return name;
}

std::optional<BackupOrder> backupOrder(std::string_view fileName, std::string_view name) {
    const auto [stem, extension] = stemAndExtension(fileName);
    constexpr std::size_t kSecondLength = 15;  // YYYYMMDD-HHMMSS
    if (name.size() < stem.size() + 1 + kSecondLength + extension.size() ||
        !name.starts_with(stem) || !name.ends_with(extension) || name[stem.size()] != '-')
        return std::nullopt;
    std::string_view rest = name.substr(stem.size() + 1);
    rest.remove_suffix(extension.size());
    const std::string_view second = rest.substr(0, kSecondLength);
    if (second[8] != '-' || !allDigits(second.substr(0, 8)) || !allDigits(second.substr(9)))
        return std::nullopt;
    rest.remove_prefix(kSecondLength);
    if (rest.empty()) return BackupOrder{std::string(second), 1};
    if (rest[0] != '-') return std::nullopt;
    rest.remove_prefix(1);
    if (rest.empty() || rest.size() > 9 || rest[0] == '0' || !allDigits(rest)) return std::nullopt;
    int serial = 0;
    std::from_chars(rest.data(), rest.data() + rest.size(), serial);
    if (serial < 2) return std::nullopt;
    return BackupOrder{std::string(second), serial};
}

KeptVersion keepEarlierVersion(const BackupPlace& place, const std::string& source,
                               const struct stat& info, bool mayLink, std::time_t now) {
    if (const int error = makeFolder(place.directory)) return {error, {}};
    std::tm local{};
    ::localtime_r(&now, &local);
    const std::string second = backupName("", local, 1).substr(1);
    // After the latest copy of this second, so that the copies' names keep
    // the order in which they were made, even after the oldest went.
    int serial = 1;
    for (const auto& [order, name] : listCopies(place))
        if (order.second == second) serial = std::max(serial, order.serial + 1);

    if (mayLink) {
        KeptVersion linked = firstFreeName(place, local, serial, [&](const std::string& path) {
            return ::link(source.c_str(), path.c_str()) == 0 ? 0 : errno;
        });
        // Another file system, one without hard links, or a link the system
        // refuses (protected_hardlinks): the bytes are copied.
        if (linked.error != EXDEV && linked.error != EPERM && linked.error != EMLINK &&
            linked.error != EOPNOTSUPP && linked.error != ENOSYS)
            return linked;
    }
    // A copy is named only once it is whole, so that a save killed while
    // copying leaves no half record among the earlier ones: an unnamed file
    // (O_TMPFILE), linked in once written and synced.
    if (const int fd = ::open(place.directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        fd >= 0) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        KeptVersion copied{fillCopy(fd, source, info), {}};
        if (copied.error == 0)
            copied = firstFreeName(place, local, serial, [&](const std::string& path) {
                return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(),
                                AT_SYMLINK_FOLLOW) == 0
                           ? 0
                           : errno;
            });
        ::close(fd);
        // Without /proc the unnamed file cannot be named: a named copy then.
        if (copied.error != ENOENT) return copied;
    }
    // A file system without unnamed files: the copy is made under its name
    // and removed when it cannot be made whole.
    return firstFreeName(place, local, serial, [&](const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        const int error = fillCopy(fd, source, info);
        ::close(fd);
        if (error != 0) ::unlink(path.c_str());
        return error;
    });
}

void removeOlderVersions(const BackupPlace& place, const std::string& keep) {
    const auto copies = listCopies(place);
    if (copies.size() <= place.keep) return;
    std::size_t surplus = copies.size() - place.keep;
    for (const auto& [order, name] : copies) {
        if (surplus == 0) break;
        const std::string path = place.directory + "/" + name;
        if (path == keep) continue;
        ::unlink(path.c_str());
        --surplus;
    }
}

int restoreFromCopy(const std::string& path, int fd) {
    const int from = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (from < 0) return errno;
    struct stat info {};
    int error = ::fstat(from, &info) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 && copyBytes(from, fd) &&
                        ::ftruncate(fd, info.st_size) == 0 && ::fsync(fd) == 0
                    ? 0
                    : errno;
    ::close(from);
    return error;
}

#include "file_replace.h"

// The usual replace goes through a temporary file renamed over the old one;
// the rewrite in place is the way for a file whose owner a new file cannot
// be given. Narrow literals stay ASCII: this file is also built by clang for
// fuzzing.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>

#include "file_attributes.h"
#include "file_output.h"

namespace {

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void syncDirectory(const std::string& path) {
    // The rename is done; a directory that cannot be synced does not undo it.
    const int directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

std::string temporarySuffix(pid_t writer, int attempt) {
    return ".tmp" + std::to_string(writer) + "-" + std::to_string(attempt);
}

// The writer's process id in a temporary file's name past the file's own
// (".tmp<pid>-<attempt>"), or 0 when the name is not one this writer gives.
pid_t writerOf(std::string_view suffix) {
    constexpr std::string_view kTmp = ".tmp";
    if (!suffix.starts_with(kTmp)) return 0;
    const char* end = suffix.data() + suffix.size();
    pid_t writer = 0;
    int attempt = 0;
    auto [dash, pidError] = std::from_chars(suffix.data() + kTmp.size(), end, writer);
    if (pidError != std::errc() || dash == end || *dash != '-') return 0;
    auto [rest, attemptError] = std::from_chars(dash + 1, end, attempt);
    if (attemptError != std::errc() || rest != end) return 0;
    // Signs and leading zeros are not the writer's spelling.
    return suffix == temporarySuffix(writer, attempt) ? writer : 0;
}

// A save killed part way leaves its temporary file, and the next process has
// another id, so nothing would ever take it away: each save removes those
// beside path whose writer no longer runs. A writer that still runs (or
// cannot be asked about) keeps its file, as does this process, which may be
// writing it. A writer in another process-id namespace looks gone; its save
// then fails at the rename and says so, the old file whole. Failures here
// only leave the files in place.
void removeStaleTemporaries(const std::string& path) {
    const std::string directory = directoryOf(path);
    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view entryName = entry->d_name;
        if (!entryName.starts_with(name)) continue;
        const pid_t writer = writerOf(entryName.substr(name.size()));
        if (writer <= 0 || writer == ::getpid()) continue;
        if (::kill(writer, 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
}

// A temporary file that is removed unless it was renamed into place.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { discard(); }
    // A fresh file beside path, opened for writing; false with errno.
    bool createBeside(const std::string& path) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_path = path + temporarySuffix(::getpid(), attempt);
            m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) return true;
            if (errno != EEXIST) break;
        }
        m_path.clear();
        return false;
    }
    int fd() const { return m_fd; }
    // Closes the file, reporting a failure to close as the last write's.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }
    bool renameTo(const std::string& path) {
        if (::rename(m_path.c_str(), path.c_str()) != 0) return false;
        m_path.clear();
        return true;
    }
    void discard() {
        if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
        if (!m_path.empty()) ::unlink(std::exchange(m_path, {}).c_str());
    }

private:
    int m_fd = -1;
    std::string m_path;
};

// A kept copy that is removed again unless the save it belongs to succeeds.
class KeptCopy {
public:
    explicit KeptCopy(std::string path) : m_path(std::move(path)) {}
    ~KeptCopy() {
        if (!m_path.empty()) ::unlink(m_path.c_str());
    }
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;
    const std::string& path() const { return m_path; }
    std::string release() { return std::exchange(m_path, {}); }

private:
    std::string m_path;
};

bool pastFileSizeLimit(std::size_t size) {
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           size > limit.rlim_cur;
}

// The file at path rewritten in place, after a copy was kept; see
// replaceFile.
int rewriteInPlace(const std::string& path, std::string_view bytes, const struct stat& old,
                   const BackupPlace& backup) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat info {};
    int error = ::fstat(fd, &info) != 0                                  ? errno
                : info.st_dev != old.st_dev || info.st_ino != old.st_ino ? EAGAIN
                : pastFileSizeLimit(bytes.size())                        ? EFBIG
                                                                         : 0;
    if (error == 0) {
        KeptVersion version = keepEarlierVersion(backup, path, old, false, std::time(nullptr));
        error = version.error;
        if (error == 0) {
            KeptCopy kept(std::move(version.path));
            // The room first, so that a full disk fails the save before a
            // byte of the old file is overwritten.
            const auto size = static_cast<off_t>(bytes.size());
            if (size > info.st_size && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
                errno != EOPNOTSUPP && errno != ENOSYS) {
                error = errno;
            } else if (writeAll(fd, bytes) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0) {
                removeOlderVersions(backup, kept.release());
            } else {
                error = errno;
                // The earlier bytes back; the copy stays when even that fails.
                if (restoreFromCopy(kept.path(), fd) != 0) kept.release();
            }
        }
    }
    ::close(fd);
    return error;
}

}  // namespace

ReplaceTarget replaceTarget(std::string path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {0, std::move(path)};
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) return {errno, {}, true};
    return {0, resolved.get(), true};
}

int replaceFile(const std::string& path, std::string_view bytes, const struct stat* old,
                const BackupPlace& backup) {
    const FileSizeSignalHold hold;
    removeStaleTemporaries(path);
    TemporaryFile temporary;
    if (!temporary.createBeside(path)) return errno;
    const int fd = temporary.fd();
    if (old) {
        struct stat made {};
        if (::fstat(fd, &made) != 0) return errno;
        if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
            ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            if (errno != EPERM || backup.directory.empty()) return errno;
            temporary.discard();
            return rewriteInPlace(path, bytes, *old, backup);
        }
        if (const int error = copyExtendedAttributes(path, fd)) return error;
        if (::fchmod(fd, old->st_mode & 07777) != 0) return errno;
    }
    std::optional<KeptCopy> kept;
    if (old && !backup.directory.empty()) {
        KeptVersion version = keepEarlierVersion(backup, path, *old, true, std::time(nullptr));
        if (version.error != 0) return version.error;
        kept.emplace(std::move(version.path));
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) return errno;
    if (!temporary.close()) return errno;
    if (!temporary.renameTo(path)) return errno;
    syncDirectory(directoryOf(path));
    if (kept) removeOlderVersions(backup, kept->release());
    return 0;
}

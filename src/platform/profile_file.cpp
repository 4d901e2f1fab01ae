#include "profile_file.h"

// Reads whole files, leaves what their bytes hold to profile_text and their
// replace to file_replace.
// Narrow literals stay ASCII: this file is also built by clang for fuzzing.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "file_replace.h"
#include "profile_text.h"
#include "text_encoding.h"

namespace {

// A file read whole, or why it was not.
struct FileRead {
    bool ok = false;
    int error = 0;  // an errno, or kProfileNotRegularFile
    std::string bytes;
    struct stat info {};
};

// Reads the regular file at path (a symbolic link followed) whole. Nothing
// else is opened: a FIFO, a device, a socket or a directory is refused from
// its stat, before any open, so that no open can block or touch a device; the
// open itself does not block (a FIFO swapped in after the stat), and what it
// opened is checked again. A file of more than kProfileFileLimit bytes is
// refused unread, and a read stops there should the file grow meanwhile.
FileRead readRegularFile(const std::string& path) {
    FileRead result;
    const auto refuse = [&result](int error) {
        result.error = error;
        return std::move(result);
    };
    const auto refusal = [](const struct stat& info) {
        if (S_ISDIR(info.st_mode)) return EISDIR;
        if (!S_ISREG(info.st_mode)) return kProfileNotRegularFile;
        if (static_cast<std::uintmax_t>(info.st_size) > kProfileFileLimit) return EFBIG;
        return 0;
    };
    if (::stat(path.c_str(), &result.info) != 0) return refuse(errno);
    if (int error = refusal(result.info)) return refuse(error);

    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return refuse(errno);
    int error = ::fstat(fd, &result.info) == 0 ? refusal(result.info) : errno;
    if (error == 0) {
        result.bytes.reserve(static_cast<std::size_t>(result.info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count > 0) {
                if (result.bytes.size() + static_cast<std::size_t>(count) > kProfileFileLimit) {
                    error = EFBIG;
                    break;
                }
                result.bytes.append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0) {
                break;
            } else if (errno != EINTR) {
                error = errno;
                break;
            }
        }
    }
    ::close(fd);
    if (error != 0) {
        result.bytes = std::string();
        return refuse(error);
    }
    result.ok = true;
    return result;
}

std::string_view skipControlBytes(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] >= 1 && text[start] <= 32) ++start;
    return text.substr(start);
}

}  // namespace

// The reason, in the program's encoding: the system's text for an errno,
// converted from the locale's encoding, or the program's own.
ProfileWriteResult profileWriteFailure(int error) {
    // "不是普通文件" (not a regular file) in GB18030; this file is also built
    // by clang, whose narrow literals stay UTF-8.
    if (error == kProfileNotRegularFile)
        return {false, error, "\xB2\xBB\xCA\xC7\xC6\xD5\xCD\xA8\xCE\xC4\xBC\xFE"};
    return {false, error, gb18030FromLocale(std::strerror(error))};
}

std::string ReadProfileValue(std::string_view path, std::string_view section, std::string_view key,
                             std::string_view defaultValue) {
    path = skipControlBytes(path);
    section = skipControlBytes(section);
    key = skipControlBytes(key);
    if (path.empty() || section.empty() || key.empty()) return {};

    try {
        FileRead file = readRegularFile(std::string(path));
        return profileValueInBytes(file.ok ? std::move(file.bytes) : std::string(), section, key,
                                   defaultValue);
    } catch (const std::bad_alloc&) {
        // A file the memory cannot hold reads as a missing one.
    }
    return profileValueInBytes({}, section, key, defaultValue);
}

ProfileWriteResult WriteProfileValue(std::string_view path, std::string_view section,
                                     std::string_view key, std::string_view value,
                                     const BackupPlace& backup) {
    try {
        const ReplaceTarget target = replaceTarget(std::string(path));
        if (target.error != 0) return profileWriteFailure(target.error);
        FileRead old = readRegularFile(target.path);
        // Only a missing file is made anew, and not at the end of a link.
        if (!old.ok && (old.error != ENOENT || target.throughLink))
            return profileWriteFailure(old.error);
        // The file is replaced by a rename, which asks only the directory; a
        // file its owner made read-only is refused as a write into it would be.
        if (old.ok && ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
            return profileWriteFailure(errno);

        const std::string bytes = profileBytesWith(std::move(old.bytes), section, key, value);
        if (bytes.size() > kProfileFileLimit) return profileWriteFailure(EFBIG);
        const int error = replaceFile(target.path, bytes, old.ok ? &old.info : nullptr, backup);
        return error == 0 ? ProfileWriteResult{true, 0, {}} : profileWriteFailure(error);
    } catch (const std::bad_alloc&) {
        // Whatever was built is freed on the way here, and the temporary file
        // removed; the old file was not touched.
        return profileWriteFailure(ENOMEM);
    }
}

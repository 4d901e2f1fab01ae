#include "profile_file.h"

// The text layer walks lines in characters of one or two bytes; the file layer
// reads whole files and leaves their replace to file_replace.
// Narrow literals stay ASCII: this file is also built by clang for fuzzing.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <tuple>
#include <utility>

#include "double_byte_text.h"
#include "file_replace.h"
#include "text_encoding.h"

namespace {

// --- The text layer ---------------------------------------------------------

// One line of a text, as offsets: [start, contentEnd) is its content and
// [contentEnd, next) its line end ("\r\n", "\n", "\r", or none for a last
// line without one). Lines are walked one at a time, never collected: the
// memory a text costs does not depend on how many lines it has.
struct LineSpan {
    std::size_t start = 0;
    std::size_t contentEnd = 0;
    std::size_t next = 0;
};

// The line that begins at start (start < text.size()).
LineSpan lineAt(std::string_view text, std::size_t start) {
    std::size_t stop = start;
    while (stop < text.size() && text[stop] != '\r' && text[stop] != '\n') ++stop;
    if (stop == text.size()) return {start, stop, stop};
    const std::size_t endLength = text.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
    return {start, stop, stop + endLength};
}

std::string_view contentOf(std::string_view text, const LineSpan& line) {
    return text.substr(line.start, line.contentEnd - line.start);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The position of the first character c, or npos.
std::size_t findChar(std::string_view text, char c) {
    for (std::size_t pos = 0; pos < text.size(); pos += charWidth(text, pos)) {
        if (text[pos] == c) return pos;
    }
    return std::string_view::npos;
}

std::string_view trimBlanks(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    std::size_t stop = start;
    for (std::size_t pos = start; pos < text.size(); pos += charWidth(text, pos)) {
        if (!isBlank(text[pos])) stop = pos + charWidth(text, pos);
    }
    return text.substr(start, stop - start);
}

// Equal character by character; only single-byte letters fold.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t pos = 0; pos < a.size();) {
        std::size_t length = charWidth(a, pos);
        if (length == 2) {
            if (a.substr(pos, 2) != b.substr(pos, 2)) return false;
        } else if (foldAsciiCase(a[pos]) != foldAsciiCase(b[pos])) {
            return false;
        }
        pos += length;
    }
    return true;
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // the section's or the key's name
    std::string_view value;  // a key's value, blanks trimmed, quotes kept
};

ParsedLine parseLine(std::string_view content) {
    std::size_t first = 0;
    while (first < content.size() && isBlank(content[first])) ++first;
    std::string_view rest = content.substr(first);
    if (rest.empty() || rest[0] == ';') return {};
    if (rest[0] == '[') {
        std::string_view inside = rest.substr(1);
        return {LineKind::Section, trimBlanks(inside.substr(0, findChar(inside, ']'))), {}};
    }
    std::size_t equals = findChar(rest, '=');
    if (equals == std::string_view::npos) return {};
    return {LineKind::Key, trimBlanks(rest.substr(0, equals)), trimBlanks(rest.substr(equals + 1))};
}

std::string_view unquoted(std::string_view value) {
    if (value.size() < 2 || (value[0] != '"' && value[0] != '\'')) return value;
    std::size_t last = 0;
    for (std::size_t pos = 0; pos < value.size(); pos += charWidth(value, pos)) last = pos;
    if (last == 0 || value[last] != value[0] || charWidth(value, last) != 1) return value;
    return value.substr(1, last - 1);
}

// What one pass over a text finds for a section and a key.
struct KeyScan {
    // The first key line of that name in a section of that name.
    std::optional<LineSpan> keyLine;
    // Whether the text's last section line names the section, so that a line
    // added at the text's end falls into it.
    bool endsInSection = false;
    // The last section of that name, from its section line to the next
    // section line (or the text's end), when it has no such key.
    std::optional<std::pair<std::size_t, std::size_t>> lastSection;
};

KeyScan scanForKey(std::string_view text, std::string_view section, std::string_view key) {
    KeyScan scan;
    for (std::size_t start = 0; start < text.size();) {
        // An empty line changes nothing: its line end is stepped over at once,
        // so a file of empty lines costs a byte's look each.
        if (text[start] == '\r' || text[start] == '\n') {
            ++start;
            continue;
        }
        const LineSpan line = lineAt(text, start);
        const ParsedLine parsed = parseLine(contentOf(text, line));
        if (parsed.kind == LineKind::Section) {
            if (scan.endsInSection) scan.lastSection->second = line.start;
            scan.endsInSection = sameName(parsed.name, section);
            if (scan.endsInSection) scan.lastSection.emplace(line.start, text.size());
        } else if (scan.endsInSection && parsed.kind == LineKind::Key &&
                   sameName(parsed.name, key)) {
            scan.keyLine = line;
            return scan;
        }
        start = line.next;
    }
    return scan;
}

// --- The file layer ---------------------------------------------------------

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

enum class FileEncoding { Gb18030, Utf8, Utf16Le, Utf16Be };

// A file's text in GB18030 and how to give its bytes back.
struct DecodedFile {
    std::string text;
    FileEncoding encoding = FileEncoding::Gb18030;
    bool byteOrderMark = false;
};

// How a file's bytes read: UTF-16 of either byte order when they begin with
// its byte-order mark (neither mark begins a GB18030 text); UTF-8 when they
// are valid UTF-8, with its mark or with a byte above ASCII; GB18030 else.
DecodedFile decode(std::string bytes) {
    std::string_view body = bytes;
    for (const auto& [mark, encoding] : {std::pair{kUtf16LeMark, FileEncoding::Utf16Le},
                                         std::pair{kUtf16BeMark, FileEncoding::Utf16Be}}) {
        if (body.starts_with(mark)) {
            body.remove_prefix(mark.size());
            return {gb18030FromUtf16(body, encoding == FileEncoding::Utf16Be), encoding, true};
        }
    }
    const bool mark = body.starts_with(kUtf8Mark);
    if (mark) body.remove_prefix(kUtf8Mark.size());
    if ((mark || std::ranges::any_of(body, isLeadByte)) && isValidUtf8(body))
        return {gb18030FromUtf8(body), FileEncoding::Utf8, mark};
    return {std::move(bytes), FileEncoding::Gb18030, false};
}

// The text back in the file's own encoding, its byte-order mark kept.
std::string encode(DecodedFile file) {
    std::string bytes;
    std::string_view mark;
    switch (file.encoding) {
        case FileEncoding::Gb18030:
            return std::move(file.text);
        case FileEncoding::Utf8:
            bytes = utf8FromGb18030(file.text);
            mark = kUtf8Mark;
            break;
        case FileEncoding::Utf16Le:
        case FileEncoding::Utf16Be:
            bytes = utf16FromGb18030(file.text, file.encoding == FileEncoding::Utf16Be);
            mark = file.encoding == FileEncoding::Utf16Be ? kUtf16BeMark : kUtf16LeMark;
            break;
    }
    file.text = std::string();
    if (file.byteOrderMark) bytes.insert(0, mark);
    return bytes;
}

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

std::string_view cText(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

std::string_view skipControlBytes(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] >= 1 && text[start] <= 32) ++start;
    return text.substr(start);
}

}  // namespace

std::optional<std::string> profileValueIn(std::string_view text, std::string_view section,
                                          std::string_view key) {
    const KeyScan scan = scanForKey(text, section, key);
    if (!scan.keyLine) return std::nullopt;
    return std::string(unquoted(parseLine(contentOf(text, *scan.keyLine)).value));
}

std::string profileTextWith(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value) {
    const KeyScan scan = scanForKey(text, section, key);
    // The earlier value runs from its key line to the text's end: a value's
    // further lines may look like anything, a section line included, so no
    // line after the key line can be told apart from them. A new key goes at
    // the end to stay last: into the section when that is last, else with
    // the section's last block moved to the end, so that the text keeps one
    // such section and no lines of other sections follow the key.
    std::string_view kept = scan.keyLine ? text.substr(0, scan.keyLine->start) : text;
    std::string_view moved, after;
    if (!scan.keyLine && !scan.endsInSection && scan.lastSection) {
        const auto [start, end] = *scan.lastSection;
        std::tie(kept, moved, after) =
            std::tuple(text.substr(0, start), text.substr(start, end - start), text.substr(end));
    }
    const std::string_view last = after.empty() ? kept : after;
    const bool openLastLine = !last.empty() && last.back() != '\r' && last.back() != '\n';
    const bool newSection = !scan.keyLine && !scan.endsInSection && moved.empty();

    std::string result;
    result.reserve(text.size() + section.size() + key.size() + value.size() + 8);
    result.append(kept).append(after);
    if (openLastLine) result.append("\r\n");
    if (newSection) result.append("[").append(section).append("]\r\n");
    result.append(moved);
    result.append(key).append("=").append(value).append("\r\n");
    return result;
}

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

    std::string value(defaultValue);
    try {
        FileRead file = readRegularFile(std::string(path));
        if (file.ok) {
            if (std::optional<std::string> found =
                    profileValueIn(decode(std::move(file.bytes)).text, section, key)) {
                value = std::move(*found);
            }
        }
    } catch (const std::bad_alloc&) {
        // A file the memory cannot hold reads as a missing one.
    }
    // A C text: a zero byte (from a UTF-16 file's U+0000) ends it.
    value.resize(std::min(value.find('\0'), value.size()));
    if (value.size() > kProfileValueLimit)
        value.resize(wholeCharactersWithin(value, kProfileValueLimit));
    return value;
}

ProfileWriteResult WriteProfileValue(std::string_view path, std::string_view section,
                                     std::string_view key, std::string_view value,
                                     const BackupPlace& backup) {
    // C texts, as the platform call takes them: a zero byte ends each, so
    // none reaches the file.
    section = cText(section);
    key = cText(key);
    value = cText(value);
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

        DecodedFile file = decode(std::move(old.bytes));
        file.text = profileTextWith(file.text, section, key, value);
        const std::string bytes = encode(std::move(file));
        if (bytes.size() > kProfileFileLimit) return profileWriteFailure(EFBIG);
        const int error = replaceFile(target.path, bytes, old.ok ? &old.info : nullptr, backup);
        return error == 0 ? ProfileWriteResult{true, 0, {}} : profileWriteFailure(error);
    } catch (const std::bad_alloc&) {
        // Whatever was built is freed on the way here, and the temporary file
        // removed; the old file was not touched.
        return profileWriteFailure(ENOMEM);
    }
}

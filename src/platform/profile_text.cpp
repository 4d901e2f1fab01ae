#include "profile_text.h"

// Lines are walked in characters of one or two bytes, one line at a time; a
// file's bytes are brought to GB18030 for that walk and taken back after it.
// Narrow literals stay ASCII: this file is also built by clang for fuzzing.

#include <algorithm>
#include <tuple>
#include <utility>

#include "double_byte_text.h"
#include "text_encoding.h"

namespace {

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

std::string_view cText(std::string_view text) {
    return text.substr(0, text.find('\0'));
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

std::string profileValueInBytes(std::string bytes, std::string_view section, std::string_view key,
                                std::string_view defaultValue) {
    std::optional<std::string> found = profileValueIn(decode(std::move(bytes)).text, section, key);
    std::string value = found ? std::move(*found) : std::string(defaultValue);
    value.resize(cText(value).size());
    if (value.size() > kProfileValueLimit)
        value.resize(wholeCharactersWithin(value, kProfileValueLimit));
    return value;
}

std::string profileBytesWith(std::string bytes, std::string_view section, std::string_view key,
                             std::string_view value) {
    DecodedFile file = decode(std::move(bytes));
    file.text = profileTextWith(file.text, cText(section), cText(key), cText(value));
    return encode(std::move(file));
}

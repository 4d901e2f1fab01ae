// Any file bytes through the settings-file layer: the text after a write is
// as the rule of docs/behaviour.md says (what came before the key's line
// kept, the key last), writing twice leaves one record whatever the first
// value held, and a value written into them reads back as written. Some
// inputs also go through a real file in a temporary directory.
//
// Names are kept to what the format can carry: no "[", "]", "=", CR or LF, no
// blanks at either end, no ";" first in a key, and no lead byte left without
// its trail byte at the end. Values may be anything; those read back carry no
// CR or LF, no blanks at either end and no matching quotes around them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "profile_file.h"
#include "text_encoding.h"

namespace {

std::string g_path;

bool isLead(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Where the last character starts, walking one- and two-byte characters, and
// whether it is whole.
struct LastChar {
    std::size_t at = 0;
    bool whole = true;
};
LastChar lastChar(std::string_view s) {
    LastChar last;
    for (std::size_t at = 0; at < s.size(); at += isLead(s[at]) ? 2 : 1) {
        last.at = at;
        last.whole = !isLead(s[at]) || at + 1 < s.size();
    }
    return last;
}

bool endsInBlank(std::string_view s) {
    const LastChar last = lastChar(s);
    return !s.empty() && last.at + 1 == s.size() && isBlank(s[last.at]);
}

bool usableName(std::string_view name, bool isKey) {
    if (name.find_first_of(std::string_view("[]=\r\n", 5)) != std::string_view::npos) return false;
    if (!name.empty() && (isBlank(name[0]) || endsInBlank(name))) return false;
    if (isKey && !name.empty() && name[0] == ';') return false;
    return lastChar(name).whole;
}

bool usableValue(std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos) return false;
    if (!value.empty() && (isBlank(value[0]) || endsInBlank(value))) return false;
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'')) {
        const LastChar last = lastChar(value);
        if (last.at + 1 == value.size() && value[last.at] == value[0]) return false;
    }
    return true;
}

char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < a.size();) {
        if (isLead(a[at])) {
            if (a.substr(at, 2) != b.substr(at, 2)) return false;
            at += 2;
        } else {
            if (fold(a[at]) != fold(b[at])) return false;
            ++at;
        }
    }
    return true;
}

// The section name of a line whose first non-blank byte is "[".
std::optional<std::string_view> sectionName(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at == line.size() || line[at] != '[') return std::nullopt;
    std::string_view inside = line.substr(at + 1);
    for (std::size_t i = 0; i < inside.size(); i += isLead(inside[i]) ? 2 : 1) {
        if (inside[i] == ']') {
            inside = inside.substr(0, i);
            break;
        }
    }
    while (!inside.empty() && isBlank(inside[0])) inside.remove_prefix(1);
    while (endsInBlank(inside)) inside.remove_suffix(1);
    return inside;
}

// The name of a key line: a line whose first non-blank byte is neither "["
// nor ";" and that has "=" (the first as characters go), its name the part
// before it without blanks at either end.
std::optional<std::string_view> keyName(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at == line.size() || line[at] == '[' || line[at] == ';') return std::nullopt;
    std::string_view rest = line.substr(at);
    for (std::size_t i = 0; i < rest.size(); i += isLead(rest[i]) ? 2 : 1) {
        if (rest[i] == '=') {
            std::string_view name = rest.substr(0, i);
            while (endsInBlank(name)) name.remove_suffix(1);
            return name;
        }
    }
    return std::nullopt;
}

// The rule of docs/behaviour.md, written out plainly: everything before the
// first key line of that name in a section of that name is kept and the rest
// gives way to the key line; a text without one keeps all of it and gains the
// key at its end, under a section line unless its last section is the one.
std::string expectedTextWith(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value) {
    bool ours = false;
    std::size_t start = 0;
    std::size_t keyLine = std::string_view::npos;
    while (start < text.size() && keyLine == std::string_view::npos) {
        std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) stop = text.size();
        const std::string_view line = text.substr(start, stop - start);
        if (const std::optional<std::string_view> name = sectionName(line)) {
            ours = sameName(*name, section);
        } else if (const std::optional<std::string_view> name = keyName(line);
                   ours && name && sameName(*name, key)) {
            keyLine = start;
        }
        start = stop + (text.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
    }
    std::string expected(text.substr(0, keyLine));
    if (keyLine == std::string_view::npos) {
        if (!expected.empty() && expected.back() != '\r' && expected.back() != '\n')
            expected += "\r\n";
        if (!ours) expected += "[" + std::string(section) + "]\r\n";
    }
    return expected + std::string(key) + "=" + std::string(value) + "\r\n";
}

// Any value, line breaks and brackets included: the text is as the rule
// says; a plain value reads back as written; and a second write leaves what
// writing the second value alone would, so one record stays.
void checkText(std::string_view before, std::string_view section, std::string_view key,
               std::string_view value) {
    const std::string after = profileTextWith(before, section, key, value);
    if (after != expectedTextWith(before, section, key, value)) std::abort();
    if (usableValue(value) && profileValueIn(after, section, key) != value) std::abort();
    if (profileTextWith(after, section, key, "second") !=
        profileTextWith(before, section, key, "second"))
        std::abort();
}

bool isPrintableAscii(std::string_view s) {
    for (char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

std::string fileBytes() {
    std::ifstream in(g_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// How the file layer reads bytes: as GB18030, or as UTF-8 brought to GB18030.
std::string textOfFile(const std::string& bytes, bool& utf8) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    std::string_view body = bytes;
    const bool mark = body.substr(0, 3) == kMark;
    if (mark) body.remove_prefix(3);
    bool high = false;
    for (char c : body) high = high || isLead(c);
    utf8 = (mark || high) && IsValidUtf8(body);
    return utf8 ? Gb18030FromUtf8(body) : std::string(bytes);
}

void checkFile(std::string_view before, std::string_view section, std::string_view key,
               std::string_view value) {
    {
        std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
        out.write(before.data(), static_cast<std::streamsize>(before.size()));
    }
    const std::string oldBytes = fileBytes();
    if (!WriteProfileValue(g_path, section, key, value).written) std::abort();
    if (ReadProfileValue(g_path, section, key, "-") != value) std::abort();
    // The file's text as the text layer would make it, in the file's own
    // encoding.
    bool utf8Before = false, utf8After = false;
    const std::string oldText = textOfFile(oldBytes, utf8Before);
    const std::string newText = textOfFile(fileBytes(), utf8After);
    if (utf8Before == utf8After && newText != profileTextWith(oldText, section, key, value))
        std::abort();
    std::remove(g_path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/dev/shm/fuzz_profile_XXXXXX";
    char fallback[] = "/tmp/fuzz_profile_XXXXXX";
    const char* made = mkdtemp(dir);
    if (!made) made = mkdtemp(fallback);
    if (!made) std::abort();
    g_path = std::string(made) + "/t.ini";
    std::atexit([] { rmdir(g_path.substr(0, g_path.rfind('/')).c_str()); });
    return 0;
}

// Layout: the lengths of section (0..15), key (0..15) and value (0..63), a
// flag byte (bit 0: also through a file), the three texts, then the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    const auto take = [&rest](std::size_t length) {
        const std::string_view part = rest.substr(0, length);
        rest.remove_prefix(part.size());
        return part;
    };
    const std::string_view section = take(data[0] % 16);
    const std::string_view key = take(data[1] % 16);
    const std::string_view value = take(data[2] % 64);
    const std::string_view before = rest;

    profileValueIn(before, section, key);
    if (!usableName(section, false) || !usableName(key, true)) return 0;
    checkText(before, section, key, value);
    if (!usableValue(value)) return 0;

    if ((data[3] & 1) && !section.empty() && !key.empty() && isPrintableAscii(section) &&
        isPrintableAscii(key) && isPrintableAscii(value))
        checkFile(before, section, key, value);
    return 0;
}

// Any file bytes through the settings-file format, in memory: the text after a
// write is as the rule of docs/behaviour.md says (what came before the key's
// line kept, the key last), writing twice leaves one record whatever the first
// value held, and a value written into them reads back as written. Some inputs
// also go through a file's bytes, as given, as UTF-16 of either byte order
// with its mark, or as any bytes after such a mark; a value past the
// 10240-byte buffer must read cut at a whole character, ended at a zero byte.
// A few also go through a real file in a temporary directory, which must read
// and become what its bytes do.
//
// Names are kept to what the format can carry: no "[", "]", "=", CR or LF, no
// blanks at either end, no ";" first in a key, and no lead byte left without
// its trail byte at the end. Values may be anything; those read back carry no
// CR or LF, no blanks at either end and no matching quotes around them.
#include <iconv.h>
#include <unistd.h>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "profile_file.h"
#include "profile_text.h"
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
// key at its end, under a section line unless its last section is the one,
// or, where the section is there but not last, after the lines of its last
// block, which moves to the end.
std::string expectedTextWith(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value) {
    constexpr std::size_t npos = std::string_view::npos;
    bool ours = false;
    std::size_t start = 0;
    std::size_t keyLine = npos;
    std::size_t blockStart = npos, blockEnd = npos;  // the section's last block
    while (start < text.size() && keyLine == npos) {
        std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == npos) stop = text.size();
        const std::string_view line = text.substr(start, stop - start);
        if (const std::optional<std::string_view> name = sectionName(line)) {
            if (ours) blockEnd = start;
            ours = sameName(*name, section);
            if (ours) std::tie(blockStart, blockEnd) = std::pair(start, npos);
        } else if (const std::optional<std::string_view> name = keyName(line);
                   ours && name && sameName(*name, key)) {
            keyLine = start;
        }
        start = stop + (text.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
    }
    const std::string line = std::string(key) + "=" + std::string(value) + "\r\n";
    if (keyLine != npos) return std::string(text.substr(0, keyLine)) + line;
    const bool moves = !ours && blockStart != npos;
    std::string expected(text);
    if (moves) expected.erase(blockStart, blockEnd - blockStart);
    if (!expected.empty() && expected.back() != '\r' && expected.back() != '\n') expected += "\r\n";
    if (moves) return expected + std::string(text.substr(blockStart, blockEnd - blockStart)) + line;
    if (!ours) expected += "[" + std::string(section) + "]\r\n";
    return expected + line;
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

void writeFile(std::string_view bytes) {
    std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// iconv over all of input; nullopt when any of it does not convert. The
// reference for the file layer's own conversions, which go on past errors.
std::optional<std::string> strictConvert(const char* to, const char* from, std::string_view input) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) std::abort();
    std::string out(input.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(input.data());
    char* at = out.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &at, &outLeft) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &at, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

enum class Encoding { AsGiven, Utf16Le, Utf16Be };

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// How the file layer reads bytes, and in which encoding it writes them back:
// UTF-16 after its byte-order mark, UTF-8 when valid and not ASCII only (or
// marked), GB18030 else. nullopt for UTF-16 that does not convert cleanly.
std::optional<std::string> textOfFile(const std::string& bytes, Encoding& encoding, bool& utf8) {
    std::string_view body = bytes;
    utf8 = false;
    if (body.starts_with(kUtf16LeMark) || body.starts_with(kUtf16BeMark)) {
        encoding = body.starts_with(kUtf16LeMark) ? Encoding::Utf16Le : Encoding::Utf16Be;
        return strictConvert("GB18030", encoding == Encoding::Utf16Le ? "UTF-16LE" : "UTF-16BE",
                             body.substr(2));
    }
    encoding = Encoding::AsGiven;
    const bool mark = body.starts_with(kUtf8Mark);
    if (mark) body.remove_prefix(3);
    bool high = false;
    for (char c : body) high = high || isLead(c);
    utf8 = (mark || high) && isValidUtf8(body);
    return utf8 ? gb18030FromUtf8(body) : std::string(bytes);
}

// The length of a GB18030 character at pos: one byte below 0x81 or at 0xFF,
// four for lead, digit, lead, digit, else two; cut by the text's end.
std::size_t characterAt(std::string_view s, std::size_t pos) {
    const auto byte = [&s](std::size_t at) { return static_cast<unsigned char>(s[at]); };
    const auto lead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
    const auto digit = [](unsigned char b) { return b >= '0' && b <= '9'; };
    if (!lead(byte(pos))) return 1;
    if (pos + 3 < s.size() && digit(byte(pos + 1)) && lead(byte(pos + 2)) && digit(byte(pos + 3)))
        return 4;
    return std::min<std::size_t>(2, s.size() - pos);
}

// A value as ReadProfileValue gives it: ended at a zero byte, and cut to the
// whole characters within kProfileValueLimit bytes.
std::string asRead(std::string value) {
    value = value.substr(0, value.find('\0'));
    if (value.size() <= kProfileValueLimit) return value;
    std::size_t cut = 0;
    while (cut < value.size() && cut + characterAt(value, cut) <= kProfileValueLimit)
        cut += characterAt(value, cut);
    value.resize(cut);
    return value;
}

// A real file of bytes reads as the bytes do, and a write leaves what the
// bytes become.
void checkFile(const std::string& bytes, std::string_view section, std::string_view key,
               std::string_view value, const std::string& after) {
    writeFile(bytes);
    if (ReadProfileValue(g_path, section, key, "-") !=
        profileValueInBytes(bytes, section, key, "-"))
        std::abort();
    if (!WriteProfileValue(g_path, section, key, value).written) std::abort();
    if (fileBytes() != after) std::abort();
    std::remove(g_path.c_str());
}

// A file's bytes in the encoding the input chose: the write keeps the
// encoding and gives the text the text layer makes, and both the value
// written and the other values read as the text layer finds them.
void checkBytes(std::string_view before, Encoding encoding, std::string_view section,
                std::string_view key, std::string_view value, bool throughFile) {
    std::string bytes(before);
    if (encoding != Encoding::AsGiven) {
        const bool big = encoding == Encoding::Utf16Be;
        const std::optional<std::string> utf16 =
            strictConvert(big ? "UTF-16BE" : "UTF-16LE", "GB18030", before);
        if (!utf16) return;
        bytes = std::string(big ? kUtf16BeMark : kUtf16LeMark) + *utf16;
    }
    Encoding encodingBefore = Encoding::AsGiven, encodingAfter = Encoding::AsGiven;
    bool utf8Before = false, utf8After = false;
    const std::optional<std::string> oldText = textOfFile(bytes, encodingBefore, utf8Before);
    if (oldText) {
        const std::optional<std::string> found = profileValueIn(*oldText, section, key);
        if (profileValueInBytes(bytes, section, key, "-") != asRead(found.value_or("-")))
            std::abort();
    }
    const std::string after = profileBytesWith(bytes, section, key, value);
    if (profileValueInBytes(after, section, key, "-") != value) std::abort();
    const std::optional<std::string> newText = textOfFile(after, encodingAfter, utf8After);
    if (encodingAfter != encodingBefore) std::abort();
    if (oldText && newText && utf8Before == utf8After &&
        *newText != profileTextWith(*oldText, section, key, value))
        std::abort();
    if (throughFile && !section.empty() && !key.empty())
        checkFile(bytes, section, key, value, after);
}

// Any bytes after a UTF-16 mark, odd lengths and lone surrogates included:
// the read ends, its value holds no zero byte and fits the buffer, and a
// write still keeps the bytes UTF-16 of that order.
void checkRawUtf16(std::string_view before, bool bigEndian, std::string_view section,
                   std::string_view key, std::string_view value) {
    const std::string bytes =
        std::string(bigEndian ? kUtf16BeMark : kUtf16LeMark) + std::string(before);
    const std::string read = profileValueInBytes(bytes, section, key, "-");
    if (read.find('\0') != std::string::npos || read.size() > kProfileValueLimit) std::abort();
    const std::string after = profileBytesWith(bytes, section, key, value);
    if (profileValueInBytes(after, section, key, "-") != value) std::abort();
    if (!after.starts_with(bytes.substr(0, 2))) std::abort();
}

// A value that runs past the 10240-byte buffer, its end from the input: the
// read is the value ended at a zero byte and cut at a character's end.
void checkLongValue(std::string_view tail, std::string_view rest) {
    std::string text = "[s]\r\nk=" + std::string(kProfileValueLimit - 8, 'x');
    for (const char c : tail)
        if (c != '\r' && c != '\n') text += c;
    text += rest.substr(0, 16);
    // As a file's bytes read: valid UTF-8 is brought to GB18030.
    Encoding encoding = Encoding::AsGiven;
    bool utf8 = false;
    const std::optional<std::string> found =
        profileValueIn(textOfFile(text, encoding, utf8).value_or(""), "s", "k");
    if (!found || profileValueInBytes(text, "s", "k") != asRead(*found)) std::abort();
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
// flag byte, the three texts, then the file. Flags: bit 0, also as a file's
// bytes; bits 1 and 2, their encoding (as given, UTF-16 LE or BE of the text,
// or any bytes after a UTF-16 mark); bit 3, a value past the buffer ending in
// the value's bytes; bit 4, those bytes also through a real file.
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
    const int flags = data[3];

    if (flags & 8) checkLongValue(value, before);
    profileValueIn(before, section, key);
    if (!usableName(section, false) || !usableName(key, true)) return 0;
    checkText(before, section, key, value);
    if (!usableValue(value)) return 0;

    if ((flags & 1) && isPrintableAscii(section) && isPrintableAscii(key) &&
        isPrintableAscii(value)) {
        const bool throughFile = (flags & 16) != 0;
        switch ((flags >> 1) & 3) {
            case 0:
                checkBytes(before, Encoding::AsGiven, section, key, value, throughFile);
                break;
            case 1:
                checkBytes(before, Encoding::Utf16Le, section, key, value, throughFile);
                break;
            case 2:
                checkBytes(before, Encoding::Utf16Be, section, key, value, throughFile);
                break;
            case 3:
                checkRawUtf16(before, size % 2 == 1, section, key, value);
                break;
        }
    }
    return 0;
}

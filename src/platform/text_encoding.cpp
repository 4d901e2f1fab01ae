#include "text_encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>

#include "double_byte_text.h"

namespace {

// One converter for one direction, opened on first use and kept for the
// thread's life: opening one costs far more than a short conversion, and the
// clock's caption is converted every second. iconv descriptors hold state,
// so each thread has its own. The rarer directions open one per call.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // The descriptor in its initial state: a conversion that ended early must
    // not leave its shift state behind.
    iconv_t fresh() const {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        return m_cd;
    }

private:
    iconv_t m_cd;
};

// The machine's own UTF-16, in which a toolkit such as Qt holds its strings.
constexpr const char* kNativeUtf16 =
    std::endian::native == std::endian::big ? "UTF-16BE" : "UTF-16LE";
constexpr char16_t kQuestionMark = u'?';
const std::string_view kNativeQuestionMark(reinterpret_cast<const char*>(&kQuestionMark), 2);

// Converts from the start of input until it ends or out is full, and leaves
// input at what is left; returns the end of what was written. An invalid or
// cut-off sequence becomes replacement (the target's "?"), and the walk goes
// on after its first unit of unitBytes bytes (two for UTF-16, so the walk
// stays on its units).
char* convertSome(iconv_t cd, std::string_view& input, char* out, char* outEnd,
                  std::string_view replacement, std::size_t unitBytes) {
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
        size_t outLeft = static_cast<size_t>(outEnd - out);
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG || static_cast<std::size_t>(outEnd - out) < replacement.size()) break;
        out = std::copy(replacement.begin(), replacement.end(), out);
        const std::size_t skipped = std::min(unitBytes, inLeft);
        in += skipped;
        inLeft -= skipped;
    }
    input = std::string_view(in, inLeft);
    return out;
}

// Runs one iconv conversion over the whole input, a buffer at a time, where
// the result's length has no useful bound.
std::string convert(const Converter& converter, std::string_view input,
                    std::string_view replacement = "?", std::size_t unitBytes = 1) {
    if (!converter.ok()) return std::string(input);
    iconv_t cd = converter.fresh();

    std::string out;
    out.reserve(input.size() * 3 / 2 + 4);
    char buffer[4096];
    while (!input.empty())
        out.append(buffer,
                   convertSome(cd, input, buffer, buffer + sizeof buffer, replacement, unitBytes));
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, outPtr);
    return out;
}

std::string_view questionMarkIn(bool bigEndian) {
    return bigEndian ? std::string_view("\0?", 2) : std::string_view("?\0", 2);
}

}  // namespace

std::string gb18030FromUtf8(std::string_view utf8) {
    thread_local const Converter toGb18030("GB18030", "UTF-8");
    return convert(toGb18030, utf8);
}

std::string utf8FromGb18030(std::string_view gb18030) {
    thread_local const Converter toUtf8("UTF-8", "GB18030");
    return convert(toUtf8, gb18030);
}

std::string gb18030FromLocale(std::string_view text) {
    return convert(Converter("GB18030", ::nl_langinfo(CODESET)), text);
}

std::string gb18030FromUtf16(std::string_view utf16, bool bigEndian) {
    return convert(Converter("GB18030", bigEndian ? "UTF-16BE" : "UTF-16LE"), utf16, "?", 2);
}

std::string utf16FromGb18030(std::string_view gb18030, bool bigEndian) {
    return convert(Converter(bigEndian ? "UTF-16BE" : "UTF-16LE", "GB18030"), gb18030,
                   questionMarkIn(bigEndian));
}

std::size_t utf16FromGb18030(std::string_view gb18030, char16_t* out) {
    thread_local const Converter toUtf16(kNativeUtf16, "GB18030");
    // Without a converter each byte stands for itself, as convert() leaves it.
    if (!toUtf16.ok())
        return std::transform(gb18030.begin(), gb18030.end(), out,
                              [](char c) { return char16_t(static_cast<unsigned char>(c)); }) -
               out;
    char* begin = reinterpret_cast<char*>(out);
    // Every GB18030 character, and every byte that begins none, has at least
    // as many bytes as UTF-16 units.
    char* end = begin + 2 * gb18030.size();
    return (convertSome(toUtf16.fresh(), gb18030, begin, end, kNativeQuestionMark, 1) - begin) / 2;
}

std::string gb18030FromUtf16(std::u16string_view utf16) {
    thread_local const Converter toGb18030("GB18030", kNativeUtf16);
    const std::string_view input(reinterpret_cast<const char*>(utf16.data()), 2 * utf16.size());
    if (!toGb18030.ok()) return std::string(input);
    // A unit gives at most four bytes (most of the BMP), a surrogate pair four.
    std::string out(4 * utf16.size(), '\0');
    std::string_view rest = input;
    char* end = convertSome(toGb18030.fresh(), rest, out.data(), out.data() + out.size(), "?", 2);
    out.resize(end - out.data());
    return out;
}

std::size_t wholeCharactersWithin(std::string_view gb18030, std::size_t limit) {
    std::size_t pos = 0;
    while (pos < gb18030.size()) {
        const std::size_t end = pos + gb18030CharWidth(gb18030, pos);
        if (end > limit) break;
        pos = end;
    }
    return pos;
}

bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        size_t length = 0;
        std::uint32_t cp = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto b = static_cast<std::uint8_t>(bytes[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

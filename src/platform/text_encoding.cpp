#include "text_encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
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
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Runs one iconv conversion over the whole input; an invalid or cut-off
// sequence is replaced by "?" and the walk goes on after its first unit of
// unitBytes bytes (two for UTF-16, so the walk stays on its units).
std::string convert(const Converter& converter, std::string_view input,
                    std::size_t unitBytes = 1) {
    if (!converter.ok()) return std::string(input);
    iconv_t cd = converter.get();
    // A conversion that ended early must not leave its shift state behind.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    std::string out;
    out.reserve(input.size() * 3 / 2 + 4);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            out.push_back('?');
            const std::size_t skipped = std::min(unitBytes, inLeft);
            in += skipped;
            inLeft -= skipped;
        }
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, outPtr);
    return out;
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
    return convert(Converter("GB18030", bigEndian ? "UTF-16BE" : "UTF-16LE"), utf16, 2);
}

std::string utf16FromGb18030(std::string_view gb18030, bool bigEndian) {
    return convert(Converter(bigEndian ? "UTF-16BE" : "UTF-16LE", "GB18030"), gb18030);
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

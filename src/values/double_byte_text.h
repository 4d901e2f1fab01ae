#pragma once
// The character walk over the program's byte texts (GBK, and GB18030 where a
// text is cut to a size): where a character begins, how many bytes it takes,
// and the ASCII classes the readers test. Pure; what a walk looks for, and what
// it makes of a lead byte that the text's end cuts off, is left to each walker.
// Narrow literals here stay ASCII: the fuzz targets compile this with clang.

#include <cstddef>
#include <string_view>

// A byte of 0x80 or above begins a two-byte character, whatever byte follows.
//   '\xB3' -> true   '\x80' -> true   '\xFF' -> true   'a' -> false   '\0' -> false
constexpr bool isLeadByte(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// The bytes of the character at pos (pos < text.size()): 2 for a lead byte
// with a byte behind it, that byte taken whatever it is, and 1 otherwise.
//   ("\xB3\xD4x", 0) -> 2   ("\xB3\xD4x", 2) -> 1   ("\x81" "1x", 0) -> 2
// A lead byte cut off by the text's end counts as one byte: ("a\xB3", 1) -> 1.
constexpr std::size_t charWidth(std::string_view text, std::size_t pos) {
    return isLeadByte(text[pos]) && pos + 1 < text.size() ? 2 : 1;
}

// Whether the byte at pos (pos < text.size()) is a lead byte that the text's
// end cuts off, the one case where charWidth gives 1 for a lead byte.
//   ("a\xB3", 1) -> true   ("\xB3\xD4", 0) -> false   ("a", 0) -> false
constexpr bool isCutOffLead(std::string_view text, std::size_t pos) {
    return isLeadByte(text[pos]) && pos + 1 == text.size();
}

// The bytes of the GB18030 character at pos (pos < text.size()), for cutting
// a text at whole characters: 4 for a lead byte (0x81..0xFE), a digit, a lead
// byte and a digit; 2 for any other lead byte and the byte after it; 1 else.
//   ("\x95\x32\x82\x36" "b", 0) -> 4   ("\xB3\xD4", 0) -> 2   ("\x95\x32\x82", 0) -> 2
//   ("\x80\x41", 0) -> 1 and ("\xFF\x41", 0) -> 1 (no lead bytes in GB18030)
// A character cut off by the text's end counts as far as it goes: a four-byte
// form needs all four bytes, and a lead byte alone at the end counts as one.
constexpr std::size_t gb18030CharWidth(std::string_view text, std::size_t pos) {
    const auto isLead = [&text](std::size_t at) {
        if (at >= text.size()) return false;
        const auto b = static_cast<unsigned char>(text[at]);
        return b >= 0x81 && b <= 0xFE;
    };
    const auto isDigit = [&text](std::size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    if (!isLead(pos) || pos + 1 == text.size()) return 1;
    return isDigit(pos + 1) && isLead(pos + 2) && isDigit(pos + 3) ? 4 : 2;
}

// The ASCII digits '0'..'9'; full-width digits are two-byte characters.
constexpr bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// White space as the C locale has it: 0x09..0x0D (tab, line feed, vertical
// tab, form feed, carriage return) and 0x20. No byte of 0x80 or above.
constexpr bool isWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// 'A'..'Z' become 'a'..'z'; every other byte, 0x80 and above included, stays.
//   'Q' -> 'q'   'q' -> 'q'   '@' -> '@'   '[' -> '['   '\xC1' -> '\xC1'
constexpr char foldAsciiCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

#pragma once
// Conversions between the program's byte texts (GB18030, a superset of code
// page 936) and UTF-8, the encoding of file names here, and UTF-16, the
// encoding of Qt's strings. Backed by the C library's iconv; no Qt.
//
//   gb18030FromUtf8("\xE5\x90\x83")  -> "\xB3\xD4"   (吃)
//   utf8FromGb18030("\xB3\xD4")      -> "\xE5\x90\x83"
//   utf8FromGb18030("abc")           -> "abc"
// Failure cases: bytes that are not valid in the source encoding become "?"
// (one per unreadable byte) and the rest is converted; GB18030 covers all of
// Unicode, so valid UTF-8 never loses a character.

#include <string>
#include <string_view>

std::string gb18030FromUtf8(std::string_view utf8);
std::string utf8FromGb18030(std::string_view gb18030);

// A text of the C library (strerror's, for one), which comes in the encoding
// of the locale's LC_CTYPE (nl_langinfo(CODESET)): UTF-8 under zh_CN.UTF-8,
// GB18030 under zh_CN.GB18030, ASCII under C.
//   gb18030FromLocale("\xE6\x98\xAF...") -> "\xCA\xC7..."  under a UTF-8 locale
//   gb18030FromLocale("\xCA\xC7...")      -> "\xCA\xC7..."  under a GB18030 locale
// Failure cases: as for gb18030FromUtf8; a codeset iconv does not know leaves
// the bytes as they are.
std::string gb18030FromLocale(std::string_view text);

// Between GB18030 and UTF-16 of the given byte order, without a byte-order
// mark: for settings files saved as "Unicode" by Windows Notepad.
//   gb18030FromUtf16("\x03\x54", false)   -> "\xB3\xD4"   (吃, little-endian)
//   utf16FromGb18030("\xB3\xD4", true)    -> "\x54\x03"   (big-endian)
// Failure cases: an unpaired surrogate becomes "?" and the walk goes on at the
// next 16-bit unit; an odd last byte becomes "?"; GB18030 bytes that are not
// valid become "?" one per byte, in UTF-16 of the given byte order.
std::string gb18030FromUtf16(std::string_view utf16, bool bigEndian);
std::string utf16FromGb18030(std::string_view gb18030, bool bigEndian);

// Between GB18030 and UTF-16 in the machine's byte order, the form of a
// toolkit's strings. The UTF-16 is written straight into the caller's buffer
// (a QString's), which must hold gb18030.size() units: no GB18030 character
// has more UTF-16 units than bytes. Returns the units written.
//   utf16FromGb18030("\xB3\xD4", out)        -> 1, out[0] == u'吃'
//   utf16FromGb18030("\x95\x32\x82\x36", out) -> 2, the surrogate pair of 𠀀
//   gb18030FromUtf16(u"吃")                  -> "\xB3\xD4"
// Failure cases: GB18030 bytes that are not valid become u'?' one per byte;
// an unpaired surrogate becomes "?" and the walk goes on at the next unit.
std::size_t utf16FromGb18030(std::string_view gb18030, char16_t* out);
std::string gb18030FromUtf16(std::u16string_view utf16);

// The length of the longest start of a GB18030 text that is at most limit
// bytes and ends on a whole character: one byte below 0x80, four bytes for a
// lead byte, a digit, a lead byte and a digit, two bytes for any other lead
// byte (0x81 to 0xFE) and its next byte.
//   wholeCharactersWithin("a\xB3\xD4", 2)          -> 1
//   wholeCharactersWithin("\x95\x32\x82\x36b", 4)  -> 4
//   wholeCharactersWithin("abc", 10)               -> 3
// No failure cases: a byte that begins no character (0x80, 0xFF) counts as
// one, and a character cut off by the text's own end counts as far as it goes.
std::size_t wholeCharactersWithin(std::string_view gb18030, std::size_t limit);

// True when the bytes are well-formed UTF-8 (ASCII included).
bool isValidUtf8(std::string_view bytes);

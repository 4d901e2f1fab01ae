#pragma once
// Conversions between the program's byte texts (GB18030, a superset of code
// page 936) and UTF-8, the encoding of Qt's strings and of file names here.
// Backed by the C library's iconv; no Qt.
//
//   Gb18030FromUtf8("\xE5\x90\x83")  -> "\xB3\xD4"   (吃)
//   Utf8FromGb18030("\xB3\xD4")      -> "\xE5\x90\x83"
//   Utf8FromGb18030("abc")           -> "abc"
// Failure cases: bytes that are not valid in the source encoding become "?"
// (one per unreadable byte) and the rest is converted; GB18030 covers all of
// Unicode, so valid UTF-8 never loses a character.

#include <string>
#include <string_view>

std::string Gb18030FromUtf8(std::string_view utf8);
std::string Utf8FromGb18030(std::string_view gb18030);

// A text of the C library (strerror's, for one), which comes in the encoding
// of the locale's LC_CTYPE (nl_langinfo(CODESET)): UTF-8 under zh_CN.UTF-8,
// GB18030 under zh_CN.GB18030, ASCII under C.
//   Gb18030FromLocale("\xE6\x98\xAF...") -> "\xCA\xC7..."  under a UTF-8 locale
//   Gb18030FromLocale("\xCA\xC7...")      -> "\xCA\xC7..."  under a GB18030 locale
// Failure cases: as for Gb18030FromUtf8; a codeset iconv does not know leaves
// the bytes as they are.
std::string Gb18030FromLocale(std::string_view text);

// True when the bytes are well-formed UTF-8 (ASCII included).
bool IsValidUtf8(std::string_view bytes);

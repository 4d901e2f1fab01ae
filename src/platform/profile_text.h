#pragma once
// The format of Windows private profile files over texts in memory: "[section]"
// lines and "key=value" lines, as byte texts in GB18030 (a superset of code
// page 936), and a file's bytes in the encodings a settings file may come in.
// Pure: opening, reading and replacing the file is profile_file's. No Qt.
//
// Format, as this reader and writer see it:
// - Lines end in CR LF, LF or CR. Each line is walked in characters: a byte of
//   0x80 or above starts a double-byte character with the byte after it, so a
//   trail byte such as "[", "\", "]" or "A" is never taken for syntax or folded.
// - A line whose first non-blank character is "[" is a section line; the name
//   runs to the first "]" (or the line's end). One whose first non-blank
//   character is ";" is a comment. Any other line with "=" is a key line; a
//   line without "=" is no key and reads as nothing.
// - Names compare without regard to ASCII letter case. Blanks (spaces, tabs)
//   around names and values are not part of them; a value in one matching
//   pair of single or double quotes reads without them. "key=" is a key with
//   the empty value. Keys before the first section belong to no section.
// - A key's value, as read, is its line's rest. A value written with line
//   breaks runs over several lines, and its further lines may look like
//   anything (a section line such as "[备注]" included), so the writer keeps
//   the key it writes last in the file (moving its section to the end when
//   need be), and when the key is written again everything from its key line
//   to the file's end is the earlier value and is replaced (docs/behaviour.md).
//   Lines are walked one at a time: the memory is the input and the output,
//   whatever the line count.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The value of the first matching key in any section of that name.
//   profileValueIn("[a]\r\nk = v\r\n", "A", "K")  -> "v"
//   profileValueIn("[a]\nk=' v '", "a", "k")      -> " v "
//   profileValueIn("[a]\nk=", "a", "k")           -> ""
// Failure cases: no such section, no such key (a line without "=" is none),
// or an empty text give std::nullopt.
std::optional<std::string> profileValueIn(std::string_view text, std::string_view section,
                                          std::string_view key);

// The text with key=value in that section, written unchanged (a value with
// line breaks runs over several lines). Where the key is found (as
// profileValueIn finds it), its line and every line after it, to the end of
// the text, are the earlier value and give way to "key=value" and CR LF. A
// new key goes at the end of the text, so that it is last: under the text's
// last section line when that is of the section; else, where the section
// is there without the key, with the section's last block (its section line
// to the next section line) moved to the end, so the text never holds the
// section twice; else under a new section line. Every other line is kept
// byte for byte. So writing a key twice leaves what writing it once leaves,
// whatever the first value held.
//   profileTextWith("", "a", "k", "v")                        -> "[a]\r\nk=v\r\n"
//   profileTextWith("[a]\r\nk=1\r\n[b]\r\n", "a", "k", "3")     -> "[a]\r\nk=3\r\n"
//   profileTextWith("[b]\nj=1", "a", "k", "")                 -> "[b]\nj=1\r\n[a]\r\nk=\r\n"
//   profileTextWith("[a]\r\nj=1\r\n", "a", "k", "v")          -> "[a]\r\nj=1\r\nk=v\r\n"
//   profileTextWith("[a]\nj=1\n[b]\nx=2", "a", "k", "v")      -> "[b]\nx=2\r\n[a]\nj=1\nk=v\r\n"
// No failure cases.
std::string profileTextWith(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);

// The most bytes a read value holds (a 10240-byte buffer with its zero byte).
inline constexpr std::size_t kProfileValueLimit = 10239;

// The two functions below read a file's bytes as text. Bytes that begin with
// a UTF-16 byte-order mark (FF FE or FE FF: Windows Notepad's "Unicode" and
// "Unicode big endian") are UTF-16 of that order; bytes that are valid UTF-8
// and not ASCII only, or begin with the UTF-8 mark, are UTF-8; any other
// bytes are GB18030 and stay as they are. UTF-8 and UTF-16 are converted to
// GB18030 (text_encoding.h, whose "?" stands for what does not convert).

// The value of key in section of a file of these bytes, as the 10240-byte
// buffer of the platform call holds it: a C text, which a zero byte (U+0000
// in UTF-16) ends, cut when longer than kProfileValueLimit bytes to its whole
// characters within that many (a character of two or four bytes not split).
// The bytes are taken by value so that a GB18030 file costs no copy.
//   profileValueInBytes("[s]\r\nk=3000", "s", "k")                   -> "3000"
//   profileValueInBytes("\xEF\xBB\xBF[s]\nk=\xE5\x90\x83", "s", "k")  -> "\xB3\xD4" (吃)
//   profileValueInBytes("[s]\r\nk=30\0" "00", "s", "k")               -> "30"
// Failure cases: no such section or key, or no bytes, give defaultValue,
// ended and cut likewise.
std::string profileValueInBytes(std::string bytes, std::string_view section, std::string_view key,
                                std::string_view defaultValue = {});

// The bytes of the file with key=value written into its text by
// profileTextWith, given back in the encoding they were read in, a byte-order
// mark kept; no bytes (a new file) give GB18030. Section, key and value are C
// texts: a zero byte ends each, so the bytes never gain one from them.
//   profileBytesWith("", "a", "k", "v")                -> "[a]\r\nk=v\r\n"
//   profileBytesWith("", "a", "k", "v\0w")             -> "[a]\r\nk=v\r\n"
//   profileBytesWith("\xFE\xFF\0[\0s\0]", "s", "k", "v")  (UTF-16 big-endian)
//     -> "\xFE\xFF\0[\0s\0]\0\r\0\n\0k\0=\0v\0\r\0\n"
// No failure cases, besides the memory running out (std::bad_alloc).
std::string profileBytesWith(std::string bytes, std::string_view section, std::string_view key,
                             std::string_view value);

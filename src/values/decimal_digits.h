#pragma once
// Decimal digits read out of a text: a run of ASCII digits as an integer held
// at a cap, and a decimal significand and exponent as the nearest double.
// Every reader of numbers in the program's texts and messages takes its
// digits here. Pure, and independent of the C locale; where a number begins,
// its sign and what may follow it are left to each caller.

#include <cstdint>
#include <limits>
#include <string_view>

// The run of ASCII digits '0'..'9' at the start of text, at most maxDigits of
// them: its length in bytes, and its value held at cap when larger.
struct DigitRun {
    std::uint64_t value = 0;
    std::size_t length = 0;
};

inline constexpr std::uint64_t kNoDigitCap = std::numeric_limits<std::uint64_t>::max();
inline constexpr std::size_t kNoDigitLimit = std::numeric_limits<std::size_t>::max();

//   readDigitRun("2015-4-6")              -> {2015, 4}
//   readDigitRun("20150406", kNoDigitCap, 4) -> {2015, 4}    (the run stops at its limit)
//   readDigitRun("0042x")                 -> {42, 4}         (leading zeros count)
//   readDigitRun("99999", 1000)           -> {1000, 5}       (held at the cap)
//   readDigitRun(thirty 9s)               -> {UINT64_MAX, 30}
// No digits at the start, as in "", "x1", "+1", " 1" or "１" (a full-width
// digit), give {0, 0}; so does a limit of 0.
DigitRun readDigitRun(std::string_view text, std::uint64_t cap = kNoDigitCap,
                      std::size_t maxDigits = kNoDigitLimit);

// The length of the run of ASCII digits at the start of text.
//   "123.5" -> 3   "x1" -> 0   "" -> 0
std::size_t digitRunLength(std::string_view text);

// The double nearest to the decimal value sign × integer.fraction × 10 to the
// power exponent, where integer and fraction are runs of ASCII digits (either
// may be empty, leading and trailing zeros allowed), rounding to even between
// two neighbours. The exponent may lie far outside the range of doubles.
//   (false, "123", "45", 0) -> 123.45   (true, "", "5", 0) -> -0.5
//   (false, "1", "", 3) -> 1000         (false, "0", "000123", 2) -> 0.0123
// A value beyond the largest double gives an infinity, one nearer to zero
// than half the smallest subnormal gives a zero, each with the sign:
//   (false, "1", "", 400) -> +inf   (true, "1", "", -400) -> -0.0
//   (true, "", "", 5) and (true, "000", "0", 9) -> -0.0 (no digit other than 0)
double decimalToDouble(bool negative, std::string_view integerDigits,
                       std::string_view fractionDigits, long long exponent);

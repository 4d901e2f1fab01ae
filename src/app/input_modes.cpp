/*
 * Keeps each edit box's typing rule as a plain function of its mode and a code point, and derives
 * the text an IntegerValue box is rewritten to by reading its leading integer through
 * leadingInteger and writing that back in decimal.
 */
#include "input_modes.h"

#include <algorithm>
#include <cstdint>

#include "number_text.h"

bool isPrintableTyped(char32_t character) {
    return character >= 0x20 && character != 0x7F;
}

bool admitsTyped(InputMode mode, char32_t character) {
    const bool digitOrMinus = (character >= U'0' && character <= U'9') || character == U'-';
    switch (mode) {
        case InputMode::AnyText:
            return true;
        case InputMode::IntegerChars:
        case InputMode::IntegerValue:
            return digitOrMinus;
        case InputMode::DecimalChars:
            return digitOrMinus || character == U'.';
        // None admits nothing: it leaves the switch and reaches the closing false.
        case InputMode::None:
            break;
    }
    return false;
}

std::string integerValueText(std::string_view text) {
    // The reader saturates in 64 bits, far beyond the 32-bit range clamped to.
    const std::int64_t value = std::clamp<std::int64_t>(leadingInteger(text), INT32_MIN, INT32_MAX);
    return value == 0 ? std::string() : std::to_string(value);
}

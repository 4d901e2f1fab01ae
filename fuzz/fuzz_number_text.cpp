// Any bytes through the number readers and the folding, and the round trip
// of every finite double through its text. Where the folded text holds a
// plain integer the two readers agree on it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "number_text.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when, after the white space, the sign and the digits both readers
// take, nothing follows that TextToNumber would read on (a point or an
// exponent letter), and the digits are few enough for a double to hold them.
bool plainInteger(std::string_view folded) {
    std::size_t at = folded.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string_view::npos) return true;
    if (folded[at] == '+' || folded[at] == '-') ++at;
    const std::size_t digitsStart = at;
    while (at < folded.size() && isDigit(folded[at])) ++at;
    if (at - digitsStart > 15) return false;
    return at == folded.size() ||
           std::string_view(".eEdD").find(folded[at]) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string folded = FoldFullWidth(text);
    if (folded.size() > text.size()) std::abort();
    if (FoldFullWidth(folded) != folded) std::abort();
    const std::int64_t integer = TextToInteger(text);

    const double x = TextToNumber(text);
    const std::string shown = NumberToText(x);
    if (shown.size() > 20) std::abort();
    if (std::isfinite(x) && NumberToText(TextToNumber(shown)) != shown) std::abort();
    if (plainInteger(folded) && x != static_cast<double>(integer)) std::abort();

    if (size >= sizeof(double)) {
        double bits;
        std::memcpy(&bits, data, sizeof bits);
        if (std::isfinite(bits)) {
            const std::string once = NumberToText(bits);
            if (NumberToText(TextToNumber(once)) != once) std::abort();
        }
    }
    return 0;
}

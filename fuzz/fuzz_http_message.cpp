// Any bytes as an HTTP answer, framed whole, again as they would arrive in
// two reads, and by the reader as they would arrive in small pieces. Whatever the framing says lies
// inside the bytes, within the caps, and never goes back on an answer that needed nothing more.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "http_message.h"

namespace {

bool inside(std::string_view part, std::string_view all) {
    return part.empty() ||
           (part.data() >= all.data() && part.data() + part.size() <= all.data() + all.size());
}

void check(const HttpAnswer& answer, std::string_view received, bool closed) {
    if (closed && !answer.complete) std::abort();
    if (answer.body.size() > kHttpBodyCap) std::abort();
    if (!inside(answer.body, received) || !inside(answer.location, received)) std::abort();
    for (const HttpHeader& header : answer.headers)
        if (!inside(header.name, received) || !inside(header.value, received)) std::abort();
    if (answer.status < 0 || answer.status > 999) std::abort();
    if (!answer.location.empty() && !answer.complete) std::abort();
}

}  // namespace

// Layout: the first byte says where the bytes are split into two reads; the
// rest is the answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view received(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = received.empty() ? 0 : data[0] % (received.size() + 1);

    const HttpAnswer whole = frameHttpAnswer(received, true);
    check(whole, received, true);
    const HttpAnswer open = frameHttpAnswer(received, false);
    check(open, received, false);
    // A closed answer's body begins where the still-open one's did.
    if (open.status != whole.status) std::abort();
    if (open.body.size() > whole.body.size() || open.body != whole.body.substr(0, open.body.size()))
        std::abort();

    const std::string_view first = received.substr(0, split);
    const HttpAnswer early = frameHttpAnswer(first, false);
    check(early, first, false);
    // More bytes never shorten a body that had its status, nor change it.
    if (early.status != 0 &&
        (open.status != early.status || open.body.substr(0, early.body.size()) != early.body))
        std::abort();
    if (early.complete && early.status != 0 && open.body.size() != early.body.size() &&
        early.location.empty())
        std::abort();

    // Taken in pieces of a size the split gives, the reader says at each
    // piece what framing everything taken so far says.
    HttpAnswerReader reader;
    const std::size_t piece = split % 7 + 1;
    for (std::size_t at = 0; at < received.size(); at += piece) {
        reader.take(received.substr(at, piece));
        if (reader.complete() != frameHttpAnswer(reader.received(), false).complete) std::abort();
    }
    if (reader.answer(true).body != whole.body) std::abort();

    const std::string request = httpRequestBytes(first, received.substr(split), "");
    if (request.size() < first.size()) std::abort();
    return 0;
}

/*
 * Builds the request bytes and frames answers from whatever has arrived so far without copying:
 * every view in an HttpAnswer points into the received bytes. frameHttpAnswer rescans all the
 * bytes on each call. It ends the head at the first blank line, splits header lines into name and
 * value views, and sizes the body from Content-Length and kHttpBodyCap. HttpAnswerReader keeps its
 * own cursors through the head, so each take looks only at new bytes. It frames the head once when
 * it ends and from then on judges completeness by byte counts alone, while answer() still frames
 * everything taken.
 */
#include "http_message.h"

#include <algorithm>
#include <array>
#include <optional>

#include "decimal_digits.h"
#include "double_byte_text.h"

namespace {

constexpr std::string_view kStatusLineStart = "HTTP/";
constexpr std::array kRedirectStatuses = {301, 302, 303, 307, 308};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldAsciiCase(x) == foldAsciiCase(y);
           });
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// "HTTP/1.0 404 Not Found" -> 404; 0 when no three digits follow the version.
int statusOf(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return 0;
    const std::string_view rest = trimmed(line.substr(space + 1));
    const DigitRun status = readDigitRun(rest, kNoDigitCap, 3);
    if (status.length != 3) return 0;
    // The three digits must stand alone: "HTTP/1.0 2000 OK" gives 0, because the fourth character
    // of the rest is '0', not a space.
    if (rest.size() > 3 && rest[3] != ' ') return 0;
    return int(status.value);
}

// A positive decimal length, held at one past the body cap when larger; no
// value for 0, a sign or anything but digits.
std::optional<std::size_t> positiveLength(std::string_view value) {
    const DigitRun length = readDigitRun(value, kHttpBodyCap + 1);
    // The digit run must cover the whole value, so "12abc" gives no length. A length held at
    // kHttpBodyCap + 1 is brought back to the cap by the callers' min.
    if (length.length != value.size() || length.value == 0) return std::nullopt;
    return std::size_t(length.value);
}

}  // namespace

std::string httpRequestBytes(std::string_view target, std::string_view host,
                             std::string_view cookies) {
    std::string request;
    // The fixed lines come to 155 bytes with a cookie line. Reserving 192 plus the three inputs
    // therefore lets every append go without a reallocation.
    request.reserve(192 + target.size() + host.size() + cookies.size());
    request.append("GET ").append(target).append(" HTTP/1.0\r\n");
    request.append("Host: ").append(host).append("\r\n");
    request.append("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n");
    request.append("Accept: */*\r\nCache-Control: no-cache\r\nPragma: no-cache\r\n");
    if (!cookies.empty()) request.append("Cookie: ").append(cookies).append("\r\n");
    request.append("\r\n");
    return request;
}

HttpAnswer frameHttpAnswer(std::string_view received, bool closed) {
    HttpAnswer answer;
    // Only as many bytes as have come are compared with "HTTP/". "HTT" still matches and waits,
    // while "<html>" differs at once and is all body. An empty received also lands in the body
    // branch, complete only when closed.
    const std::size_t prefix = std::min(received.size(), kStatusLineStart.size());
    if (received.substr(0, prefix) != kStatusLineStart.substr(0, prefix) || received.empty()) {
        // Without a status line everything is body, up to the close.
        answer.body = received.substr(0, kHttpBodyCap);
        answer.complete = closed || received.size() >= kHttpBodyCap;
        return answer;
    }
    if (prefix < kStatusLineStart.size()) {
        // Still too short to tell; when nothing more comes these few bytes
        // were an answer of their own.
        if (closed) answer.body = received;
        answer.complete = closed;
        return answer;
    }

    // The head: the status line, header lines, and a blank line.
    // Only the first kHttpHeadCap bytes (and the line end behind them) can
    // hold a head, however much body has come.
    const std::string_view headArea = received.substr(0, kHttpHeadCap + 2);
    std::size_t headEnd = std::string_view::npos;
    std::vector<std::string_view> lines;
    // Each line loses its CR. The first blank line after the status line ends the head, and
    // headEnd is set just past its LF.
    for (std::size_t at = 0; at < headArea.size();) {
        const std::size_t newline = headArea.find('\n', at);
        if (newline == std::string_view::npos) break;
        std::string_view line = headArea.substr(at, newline - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = newline + 1;
        if (line.empty() && !lines.empty()) {
            headEnd = at;
            break;
        }
        lines.push_back(line);
    }
    // A blank line found only in the two bytes past kHttpHeadCap gives a headEnd beyond the cap,
    // and it counts as a head that never ended.
    if (headEnd == std::string_view::npos || headEnd > kHttpHeadCap) {
        answer.complete = closed || received.size() > kHttpHeadCap;
        return answer;
    }

    answer.status = statusOf(lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t colon = lines[i].find(':');
        if (colon == std::string_view::npos) continue;
        answer.headers.push_back(
            {trimmed(lines[i].substr(0, colon)), trimmed(lines[i].substr(colon + 1))});
    }

    std::string_view body = received.substr(headEnd);
    std::size_t wanted = kHttpBodyCap;
    // Content-Length lowers the cap but never raises it. With Content-Length 2 and "abc" received,
    // the body is "ab" and complete; with 5000000 the body stays at kHttpBodyCap.
    if (const auto length = positiveLength(httpHeaderValue(answer, "Content-Length")))
        wanted = std::min(wanted, *length);
    answer.body = body.substr(0, wanted);
    answer.complete = closed || answer.body.size() >= wanted;

    const bool redirects = std::find(kRedirectStatuses.begin(), kRedirectStatuses.end(),
                                     answer.status) != kRedirectStatuses.end();
    // A redirection without a Location is read like any other answer, up to its body's end or the
    // close.
    if (redirects) {
        answer.location = httpHeaderValue(answer, "Location");
        // The next address is all a redirection's answer is read for.
        if (!answer.location.empty()) answer.complete = true;
    }
    return answer;
}

std::string_view httpHeaderValue(const HttpAnswer& answer, std::string_view name) {
    for (const HttpHeader& header : answer.headers)
        if (equalsIgnoringCase(header.name, name)) return header.value;
    return {};
}

void HttpAnswerReader::take(std::string_view bytes) {
    m_received.append(bytes);
    // The head is scanned only once the first five bytes read "HTTP/", and only until it has
    // ended. An answer without a status line is never scanned, and complete() just counts its
    // bytes.
    if (m_headEnd == std::string::npos && m_received.size() >= kStatusLineStart.size() &&
        m_received.compare(0, kStatusLineStart.size(), kStatusLineStart) == 0)
        scanHead();
}

void HttpAnswerReader::scanHead() {
    // Only the first kHttpHeadCap bytes, and the line end behind them, can
    // hold a head.
    const std::string_view area = std::string_view(m_received).substr(0, kHttpHeadCap + 2);
    // m_searched resumes where the last take stopped, and m_lineStart keeps the start of a line
    // split between takes. After "...Length: 2\r\n" and then "\r\na", the next LF ends a line of
    // just "\r". Two lines came before it, so it ends the head.
    while (m_searched < area.size()) {
        const std::size_t newline = area.find('\n', m_searched);
        if (newline == std::string_view::npos) {
            m_searched = area.size();
            return;
        }
        const std::size_t length = newline - m_lineStart;
        const bool blank = length == 0 || (length == 1 && area[m_lineStart] == '\r');
        m_lineStart = m_searched = newline + 1;
        if (blank && m_lines > 0) {
            m_headEnd = newline + 1;
            break;
        }
        ++m_lines;
    }
    if (m_headEnd == std::string::npos || m_headEnd > kHttpHeadCap) return;
    // The head is framed once, on its own.
    const HttpAnswer head = frameHttpAnswer(area.substr(0, m_headEnd), false);
    // The head framed alone has an empty body, but its Content-Length and Location are those
    // frameHttpAnswer reads over all the bytes. So m_bodyWanted and m_redirects agree with its
    // later answers.
    m_bodyWanted = kHttpBodyCap;
    if (const auto length = positiveLength(httpHeaderValue(head, "Content-Length")))
        m_bodyWanted = std::min(m_bodyWanted, *length);
    m_redirects = !head.location.empty();
}

bool HttpAnswerReader::complete() const {
    const std::size_t size = m_received.size();
    const std::size_t prefix = std::min(size, kStatusLineStart.size());
    // Each branch follows frameHttpAnswer with closed false. size - m_headEnd is the body
    // received, which completes the answer once it reaches m_bodyWanted, just as the cut body does
    // there.
    if (size == 0) return false;
    if (m_received.compare(0, prefix, kStatusLineStart.substr(0, prefix)) != 0)
        return size >= kHttpBodyCap;
    if (prefix < kStatusLineStart.size()) return false;
    if (m_headEnd == std::string::npos || m_headEnd > kHttpHeadCap) return size > kHttpHeadCap;
    return m_redirects || size - m_headEnd >= m_bodyWanted;
}

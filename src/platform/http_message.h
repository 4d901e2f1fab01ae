#pragma once
// The bytes of an HTTP/1.0 exchange: the request the client sends, and the
// framing of what comes back (status, headers, body, where it redirects).
// Pure functions without Qt or sockets; the HTTP client does the sending and
// the reading, and decides what to do with a redirection.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Bodies stop here; a longer answer gives its first kHttpBodyCap bytes.
inline constexpr std::size_t kHttpBodyCap = 1024 * 1024;
// The status line and headers together may take this much; an answer whose
// head has not ended by then gives no body at all.
inline constexpr std::size_t kHttpHeadCap = 64 * 1024;

// The request for target ("/path?query", or the absolute URL when it goes to
// a proxy), with host ("host" or "host:port") and the cookies ("a=1; b=2",
// or "" for none):
//   httpRequestBytes("/special/time/", "example.com", "") ->
//     "GET /special/time/ HTTP/1.0\r\nHost: example.com\r\n"
//     "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"
//     "Accept: */*\r\nCache-Control: no-cache\r\nPragma: no-cache\r\n\r\n"
// A non-empty cookie text adds "Cookie: a=1; b=2\r\n" before the blank line.
std::string httpRequestBytes(std::string_view target, std::string_view host,
                             std::string_view cookies);

struct HttpHeader {
    std::string_view name;   // as sent, without the colon
    std::string_view value;  // without the white space around it
};

// What the bytes received so far say. Views point into those bytes.
struct HttpAnswer {
    // Nothing more needs reading: the connection closed, or the head ended
    // and Content-Length bytes, kHttpBodyCap bytes or a redirection are
    // there, or the head outgrew kHttpHeadCap.
    bool complete = false;
    // 0 when there is no status line (an HTTP/0.9 answer, all body) or the
    // head has not ended yet.
    int status = 0;
    std::vector<HttpHeader> headers;
    std::string_view body;
    // The Location of a 301, 302, 303, 307 or 308 answer; "" otherwise.
    std::string_view location;
};

// Frames received, the bytes of one answer from its first byte; closed says
// the server has closed the connection (or the read broke, or time ran out),
// so no more will come.
//   ("HTTP/1.0 404 Not Found\r\n\r\nabc", true)   -> status 404, body "abc"
//   ("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nabc", false)
//                                                  -> complete, body "ab"
//   ("<html>", true)                              -> status 0, body "<html>"
//   ("HTTP/1.0 302 Found\r\nLocation: /b\r\n\r\n", false)
//                                                  -> complete, location "/b"
// The status is never judged: any status keeps its body. Content-Length ends
// the body only when it is a positive decimal number; 0, a negative or an
// unreadable length leave the end to the server's close. The head ends at the
// first blank line (CR LF or bare LF). Failure cases, all giving an empty
// body: an answer that closes or outgrows kHttpHeadCap before its head ends,
// and no bytes at all. A body is cut at kHttpBodyCap bytes.
HttpAnswer frameHttpAnswer(std::string_view received, bool closed);

// The value of the first header of that name, letter case ignored; "" when
// there is none.
std::string_view httpHeaderValue(const HttpAnswer& answer, std::string_view name);

// An answer taken as it arrives. Each piece costs what its own bytes cost,
// however much came before: the head's lines are looked at once each, as they
// end, and once the head has ended the body is only counted. What it says
// agrees with frameHttpAnswer over everything taken:
//   take("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n"); complete() -> false
//   take("\r\na");  complete() -> false
//   take("b");      complete() -> true, answer(false).body "ab"
class HttpAnswerReader {
public:
    void take(std::string_view bytes);
    // frameHttpAnswer(received(), false).complete, at a constant cost.
    bool complete() const;
    // frameHttpAnswer(received(), closed); its views point into received().
    HttpAnswer answer(bool closed) const { return frameHttpAnswer(m_received, closed); }
    const std::string& received() const { return m_received; }
    // Forgets everything taken, for the next answer.
    void clear() { *this = {}; }

private:
    void scanHead();

    std::string m_received;
    // The head: where its current line began, how far a line end has been
    // looked for, how many lines it has had, and where it ended (npos while
    // it goes on).
    std::size_t m_lineStart = 0;
    std::size_t m_searched = 0;
    std::size_t m_lines = 0;
    std::size_t m_headEnd = std::string::npos;
    // Once the head has ended: the body bytes that complete the answer, and
    // whether it is a redirection, which needs no body.
    std::size_t m_bodyWanted = 0;
    bool m_redirects = false;
};

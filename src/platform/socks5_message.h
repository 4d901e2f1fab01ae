#pragma once
// The bytes of a SOCKS5 handshake without authentication (RFC 1928): the
// greeting, the CONNECT request by name or by address, and the reading of
// the proxy's two answers. Pure functions; the HTTP client sends and reads
// them, and speaks HTTP through the tunnel once the proxy has connected it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The greeting: version 5, one method, "no authentication".
//   socks5Greeting() -> "\x05\x01\x00"
std::string socks5Greeting();

// The CONNECT request for a host name, which the proxy resolves (socks5h):
//   socks5ConnectByName("a.test", 80) -> "\x05\x01\x00\x03\x06" "a.test" "\x00\x50"
// "" for a name the request cannot carry: empty or longer than 255 bytes.
std::string socks5ConnectByName(std::string_view host, std::uint16_t port);

// The CONNECT request for an address resolved here (socks5), given as its 4
// (IPv4) or 16 (IPv6) bytes in network order:
//   socks5ConnectByAddress("\x7f\x00\x00\x01", 80)
//     -> "\x05\x01\x00\x01\x7f\x00\x00\x01\x00\x50"
// "" for any other number of bytes.
std::string socks5ConnectByAddress(std::string_view addressBytes, std::uint16_t port);

// What the proxy's answers received so far say.
struct Socks5Answer {
    enum class State { Incomplete, Accepted, Refused };
    State state = State::Incomplete;
    // Accepted: the answer's length, after which the tunnel's bytes begin.
    std::size_t length = 0;
};

// The answer to the greeting: "\x05\x00" accepts; any other method
// (0xFF: none acceptable) or version refuses; fewer than 2 bytes are
// incomplete.
Socks5Answer readSocks5Choice(std::string_view received);

// The answer to CONNECT: version 5, reply 0 (succeeded), a reserved byte, and
// the bound address (IPv4, a name, or IPv6) and port:
//   "\x05\x00\x00\x01" + 4 bytes + 2 bytes -> Accepted, length 10
//   "\x05\x05..."                           -> Refused (connection refused)
// Refused too for another version, an unknown address type or an empty name;
// Incomplete while the bytes stop short of the whole answer.
Socks5Answer readSocks5Reply(std::string_view received);

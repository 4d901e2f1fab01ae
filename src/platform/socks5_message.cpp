/*
 * Builds the byte messages of a SOCKS5 handshake without authentication and reads the proxy's
 * answers. The greeting offers only "no authentication", and CONNECT names the target by host name
 * or by a 4- or 16-byte address. Each reader reports whether the bytes so far are incomplete,
 * accepted or refused, and on acceptance gives the answer's length.
 */
#include "socks5_message.h"

namespace {

constexpr char kVersion = 0x05;
constexpr char kNoAuthentication = 0x00;
constexpr char kConnect = 0x01;
constexpr char kIPv4 = 0x01;
constexpr char kName = 0x03;
constexpr char kIPv6 = 0x04;

// A name is preceded by its length byte. The port goes high byte first: 80 gives 0x00 0x50.
std::string connectRequest(char addressType, std::string_view address, std::uint16_t port) {
    std::string request{kVersion, kConnect, 0x00, addressType};
    if (addressType == kName) request += char(address.size());
    request.append(address);
    request += char(port >> 8);
    request += char(port & 0xFF);
    return request;
}

}  // namespace

std::string socks5Greeting() {
    return {kVersion, 0x01, kNoAuthentication};
}

std::string socks5ConnectByName(std::string_view host, std::uint16_t port) {
    // The name's length must fit in one byte.
    if (host.empty() || host.size() > 255) return {};
    return connectRequest(kName, host, port);
}

std::string socks5ConnectByAddress(std::string_view addressBytes, std::uint16_t port) {
    if (addressBytes.size() == 4) return connectRequest(kIPv4, addressBytes, port);
    if (addressBytes.size() == 16) return connectRequest(kIPv6, addressBytes, port);
    return {};
}

Socks5Answer readSocks5Choice(std::string_view received) {
    using State = Socks5Answer::State;
    if (received.size() < 2) return {};
    if (received[0] != kVersion || received[1] != kNoAuthentication) return {State::Refused, 0};
    return {State::Accepted, 2};
}

Socks5Answer readSocks5Reply(std::string_view received) {
    using State = Socks5Answer::State;
    if (received.size() < 2) return {};
    // A refusal is known from the first two bytes, before the rest has arrived.
    if (received[0] != kVersion || received[1] != 0x00) return {State::Refused, 0};
    if (received.size() < 5) return {};
    std::size_t address = 0;
    switch (received[3]) {
        case kIPv4:
            address = 4;
            break;
        case kIPv6:
            address = 16;
            break;
        case kName:
            address = 1 + static_cast<unsigned char>(received[4]);
            if (address == 1) return {State::Refused, 0};
            break;
        default:
            return {State::Refused, 0};
    }
    // Version, reply, reserved and type bytes, then the address and two port bytes: 4 + 4 + 2 = 10
    // for IPv4.
    const std::size_t length = 4 + address + 2;
    if (received.size() < length) return {};
    return {State::Accepted, length};
}

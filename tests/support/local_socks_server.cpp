/*
 * Serves SOCKS5 clients on a loopback port: one acceptor thread takes each connection and starts a
 * session thread for it, which runs the no-authentication handshake, reads one request, records
 * its address and port, and for CONNECT opens the target and relays bytes until a side closes.
 * Every loop waits in poll with a short timeout and checks the shared m_stop flag, so the
 * destructor can set it and join the threads. m_connects is shared between sessions and readers
 * and is guarded by m_mutex.
 */
#include "local_socks_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Each poll waits at most this long, so every loop sees m_stop within about 20 ms and the
// destructor's joins return soon after.
constexpr int kPollMs = 20;
constexpr unsigned char kVersion = 5;
constexpr unsigned char kNoAuthentication = 0;
// Sent as the chosen method when the client offers no "no authentication"; the session then ends.
constexpr unsigned char kNoAcceptableMethod = 0xFF;
constexpr unsigned char kConnect = 1;
// Reply codes.
constexpr unsigned char kSucceeded = 0;
constexpr unsigned char kHostUnreachable = 4;
constexpr unsigned char kCommandNotSupported = 7;
constexpr unsigned char kAddressTypeNotSupported = 8;

// send may write only part of the buffer, so it loops; MSG_NOSIGNAL turns a write to a closed peer
// into a failure here instead of a SIGPIPE that would end the test process.
bool sendAll(int fd, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t sent = ::send(fd, at, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        at += sent;
        size -= std::size_t(sent);
    }
    return true;
}

// A reply whose bound address is 0.0.0.0:0, which clients read past.
bool reply(int fd, unsigned char code) {
    // Version, reply code, a reserved zero, address type 1 (IPv4), four zero address bytes and two
    // zero port bytes.
    const unsigned char bytes[] = {kVersion, code, 0, 1, 0, 0, 0, 0, 0, 0};
    return sendAll(fd, bytes, sizeof bytes);
}

// A connected socket to host:port (a name or an address), or -1.
int connectTo(const std::string& host, std::uint16_t port) {
    // AF_UNSPEC lets a name resolve to IPv4 and IPv6 addresses; they are tried in the resolver's
    // order and the first that connects is kept.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    // The loop stops at the first connected socket; a failed one is closed and reset to -1, so -1
    // returns when none connects.
    for (const addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

}  // namespace

// sin_port is left at zero, so the kernel picks a free port, and getsockname reads it back into
// m_port.
LocalSocksServer::LocalSocksServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (m_listener >= 0) ::close(m_listener);
        throw std::runtime_error("no port to listen on at 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    // The acceptor starts only after m_port and m_listener are set, since it reads the listener
    // from its first pass.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

// m_acceptor is joined before the sessions because it is the only thread that adds to m_sessions;
// once it has ended the vector no longer changes.
LocalSocksServer::~LocalSocksServer() {
    m_stop = true;
    m_acceptor.join();
    for (std::thread& session : m_sessions) session.join();
    ::close(m_listener);
}

std::vector<LocalSocksServer::Connect> LocalSocksServer::connects() const {
    std::lock_guard lock(m_mutex);
    return m_connects;
}

void LocalSocksServer::acceptLoop() {
    while (!m_stop) {
        pollfd listener{m_listener, POLLIN, 0};
        if (::poll(&listener, 1, kPollMs) <= 0) continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Only this thread adds sessions, and the destructor joins them
        // after it has ended.
        m_sessions.emplace_back([this, client] {
            serve(client);
            ::close(client);
        });
    }
}

// Polling before each recv lets the read give up when m_stop is set; recv returning 0 (peer
// closed) or an error returns false, and a size of 0 returns true at once.
bool LocalSocksServer::readAll(int fd, void* into, std::size_t size) {
    auto* at = static_cast<char*>(into);
    while (size > 0 && !m_stop) {
        pollfd peer{fd, POLLIN, 0};
        if (::poll(&peer, 1, kPollMs) <= 0) continue;
        const ssize_t got = ::recv(fd, at, size, 0);
        if (got <= 0) return false;
        at += got;
        size -= std::size_t(got);
    }
    return size == 0;
}

void LocalSocksServer::serve(int client) {
    unsigned char head[2];
    if (!readAll(client, head, 2) || head[0] != kVersion) return;
    // A client offering zero methods gets an empty list, which reads as success and leads to the
    // 0xFF answer.
    std::vector<unsigned char> methods(head[1]);
    if (!readAll(client, methods.data(), methods.size())) return;
    const bool plain =
        std::find(methods.begin(), methods.end(), kNoAuthentication) != methods.end();
    const unsigned char chosen[] = {kVersion, plain ? kNoAuthentication : kNoAcceptableMethod};
    if (!sendAll(client, chosen, sizeof chosen) || !plain) return;

    unsigned char request[4];  // version, command, reserved, address type
    if (!readAll(client, request, 4) || request[0] != kVersion) return;
    Connect connect;
    // Any byte converts to Type; values other than 1, 3 and 4 fall to the final branch.
    connect.type = Connect::Type(request[3]);
    if (connect.type == Connect::Type::Name) {
        unsigned char length = 0;
        if (!readAll(client, &length, 1)) return;
        connect.host.resize(length);
        if (!readAll(client, connect.host.data(), length)) return;
    } else if (connect.type == Connect::Type::IPv4 || connect.type == Connect::Type::IPv6) {
        const bool v4 = connect.type == Connect::Type::IPv4;
        unsigned char address[16];
        char text[INET6_ADDRSTRLEN] = {};
        if (!readAll(client, address, v4 ? 4 : 16)) return;
        ::inet_ntop(v4 ? AF_INET : AF_INET6, address, text, sizeof text);
        connect.host = text;
    } else {
        reply(client, kAddressTypeNotSupported);
        return;
    }
    unsigned char port[2];
    if (!readAll(client, port, 2)) return;
    // Network byte order: bytes 0x1F 0x90 give 8080.
    connect.port = std::uint16_t(port[0] << 8 | port[1]);
    {
        // Recorded before the command is checked, so a request that is not CONNECT still appears
        // in connects().
        std::lock_guard lock(m_mutex);
        m_connects.push_back(connect);
    }
    if (request[1] != kConnect) {
        reply(client, kCommandNotSupported);
        return;
    }
    const int target = connectTo(connect.host, connect.port);
    // A target that cannot be reached gets kHostUnreachable whatever the cause; a successful
    // connect whose reply cannot be sent closes the target.
    if (!reply(client, target < 0 ? kHostUnreachable : kSucceeded) || target < 0) {
        if (target >= 0) ::close(target);
        return;
    }
    // Relay until either side closes.
    pollfd ends[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
    char buffer[16 * 1024];
    bool open = true;
    while (open && !m_stop) {
        if (::poll(ends, 2, kPollMs) <= 0) continue;
        for (int i = 0; i < 2 && open; ++i) {
            // POLLHUP and POLLERR count as readable so that a side that went away is read, its
            // recv returns 0 or -1, and the relay ends.
            if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t got = ::recv(ends[i].fd, buffer, sizeof buffer, 0);
            open = got > 0 && sendAll(ends[1 - i].fd, buffer, std::size_t(got));
        }
    }
    ::close(target);
}

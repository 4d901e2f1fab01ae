#pragma once
// A SOCKS5 proxy for tests on 127.0.0.1: the handshake without
// authentication and CONNECT (RFC 1928), to the IPv4 or IPv6 address or the
// name the client gives, a name resolved here (in a test's network namespace,
// by its DNS server); then it relays the bytes both ways. It records what
// each CONNECT asked for, as the client sent it. Threads of its own; no Qt.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalSocksServer {
public:
    struct Connect {
        enum class Type { IPv4 = 1, Name = 3, IPv6 = 4 };
        Type type = Type::IPv4;
        std::string host;  // "127.0.0.1", "timepage.lan" or "::1"
        std::uint16_t port = 0;
    };

    // Listens on a free port; throws std::runtime_error when it cannot.
    LocalSocksServer();
    ~LocalSocksServer();
    LocalSocksServer(const LocalSocksServer&) = delete;
    LocalSocksServer& operator=(const LocalSocksServer&) = delete;

    std::uint16_t port() const { return m_port; }
    std::vector<Connect> connects() const;

private:
    void acceptLoop();
    void serve(int client);
    // Reads exactly size bytes unless the peer goes or the server stops.
    bool readAll(int fd, void* into, std::size_t size);

    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    std::vector<Connect> m_connects;
    std::vector<std::thread> m_sessions;  // joined by the destructor
    std::thread m_acceptor;
};

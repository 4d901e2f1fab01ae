#pragma once
// A small DNS server for tests, on UDP 127.0.0.1:53 inside a network
// namespace the test has made (or on any loopback port it is given). Each
// name gets a behaviour: an A record, an AAAA record or both, no answer ever,
// an answer after a delay, SERVFAIL or NXDOMAIN. It records the names asked.
// No Qt.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalDnsServer {
public:
    enum class Kind { Address, Silent, ServFail, NxDomain };
    struct Behaviour {
        Kind kind = Kind::NxDomain;
        std::string ipv4;    // Address: the A record ("127.0.0.1"), or none
        int delayMs = 0;     // Address, ServFail, NxDomain: answered this late
        std::string ipv6{};  // Address: the AAAA record ("2001:db8::2"), or none
    };

    // Throws std::runtime_error when the port cannot be bound.
    explicit LocalDnsServer(std::uint16_t port = 53);
    ~LocalDnsServer();
    LocalDnsServer(const LocalDnsServer&) = delete;
    LocalDnsServer& operator=(const LocalDnsServer&) = delete;

    // Names are matched without regard to letter case; anything not set is
    // NXDOMAIN.
    void set(const std::string& name, Behaviour behaviour);
    std::vector<std::string> namesAsked() const;

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        std::vector<unsigned char> answer;
        std::vector<unsigned char> peer;  // sockaddr_in bytes
    };
    void loop();
    void handle(const unsigned char* query, std::size_t size, const void* peer, unsigned peerSize);

    int m_fd = -1;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    std::map<std::string, Behaviour> m_names;
    std::vector<std::string> m_asked;
    std::vector<Pending> m_pending;
    std::thread m_thread;
};

/*
 * Answers DNS queries over UDP on loopback from a background thread that the constructor starts
 * once the socket is bound. loop polls the socket and passes each datagram to handle. handle
 * parses the question, records the name and looks up its behaviour, then queues a reply with the
 * time it falls due. loop then sends every reply that has come due. set and namesAsked run on the
 * test's thread and share the names, the asked list and the pending queue with that thread under
 * m_mutex. The destructor stops and joins the thread before closing the socket.
 */
#include "local_dns_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace {

// A stop request or a reply coming due waits at most this long, because loop checks both only
// between polls.
constexpr int kPollMs = 20;
// DNS record type codes for A and AAAA, and response codes that go into the low four bits of
// header byte 3.
constexpr std::uint16_t kTypeA = 1;
constexpr std::uint16_t kTypeAAAA = 28;
constexpr std::uint8_t kServFail = 2;
constexpr std::uint8_t kNxDomain = 3;

// Names are keyed in lower case. Each char goes through unsigned char because std::tolower accepts
// only unsigned char values or EOF.
std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

LocalDnsServer::LocalDnsServer(std::uint16_t port) {
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // A constructor that throws never runs the destructor, so the socket is closed here before the
    // throw.
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        throw std::runtime_error("bind 127.0.0.1:" + std::to_string(port));
    }
    // The thread starts only after the bind succeeds, so loop always works on a bound descriptor.
    m_thread = std::thread([this] { loop(); });
}

// Stopping and joining first keeps loop from using a closed descriptor. Replies still pending are
// dropped.
LocalDnsServer::~LocalDnsServer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    ::close(m_fd);
}

void LocalDnsServer::set(const std::string& name, Behaviour behaviour) {
    std::lock_guard lock(m_mutex);
    m_names[lowered(name)] = std::move(behaviour);
}

// Each query adds its name as it was asked, before lower-casing. Repeats and names never set
// therefore appear too.
std::vector<std::string> LocalDnsServer::namesAsked() const {
    std::lock_guard lock(m_mutex);
    return m_asked;
}

void LocalDnsServer::loop() {
    while (!m_stop) {
        pollfd socket{m_fd, POLLIN, 0};
        if (::poll(&socket, 1, kPollMs) > 0) {
            unsigned char query[512];
            sockaddr_in peer{};
            socklen_t peerSize = sizeof peer;
            // recvfrom cuts a datagram longer than the 512-byte buffer down to the buffer's size.
            const ssize_t n = ::recvfrom(m_fd, query, sizeof query, 0,
                                         reinterpret_cast<sockaddr*>(&peer), &peerSize);
            if (n > 0) handle(query, std::size_t(n), &peer, peerSize);
        }
        // Answers that have come due go out; the rest keep waiting.
        std::vector<Pending> due;
        {
            std::lock_guard lock(m_mutex);
            const auto now = std::chrono::steady_clock::now();
            // stable_partition keeps replies not yet due at the front in their order, so due
            // replies go out in the order they were queued. They are sent after the lock is
            // released.
            auto late = std::stable_partition(m_pending.begin(), m_pending.end(),
                                              [&](const Pending& p) { return p.due > now; });
            due.assign(std::make_move_iterator(late), std::make_move_iterator(m_pending.end()));
            m_pending.erase(late, m_pending.end());
        }
        for (const Pending& p : due)
            ::sendto(m_fd, p.answer.data(), p.answer.size(), 0,
                     reinterpret_cast<const sockaddr*>(p.peer.data()), socklen_t(p.peer.size()));
    }
}

void LocalDnsServer::handle(const unsigned char* query, std::size_t size, const void* peer,
                            unsigned peerSize) {
    // Anything shorter than the 12-byte header gets no reply.
    if (size < 12) return;
    // The question: labels, then type and class.
    std::string name;
    std::size_t at = 12;
    // Labels 1 'a' 1 'b' 0 give "a.b" and leave at on the zero byte. A length over 63, which
    // includes a compression pointer, or a label that runs past the datagram drops the query
    // unanswered.
    while (at < size && query[at] != 0) {
        const std::size_t length = query[at];
        if (length > 63 || at + 1 + length > size) return;
        if (!name.empty()) name += '.';
        name.append(reinterpret_cast<const char*>(query + at + 1), length);
        at += 1 + length;
    }
    // The zero byte plus two bytes of type and two of class must fit. The type is read big-endian
    // from the two bytes after the zero.
    if (at + 5 > size) return;
    const std::size_t questionEnd = at + 5;
    const std::uint16_t type = std::uint16_t(query[at + 1] << 8 | query[at + 2]);

    Behaviour behaviour;
    {
        std::lock_guard lock(m_mutex);
        // The name is recorded before the lookup. A name never set keeps the default behaviour,
        // NXDOMAIN with no delay.
        m_asked.push_back(name);
        const auto it = m_names.find(lowered(name));
        if (it != m_names.end()) behaviour = it->second;
    }
    if (behaviour.kind == Kind::Silent) return;

    // The reply starts as a copy of the header and question, which keeps the query's ID and its
    // question section.
    std::vector<unsigned char> answer(query, query + questionEnd);
    answer[2] = 0x80 | (query[2] & 0x01);  // a response; recursion desired as asked
    answer[3] = 0x80;                      // recursion available, no error
    answer[4] = 0, answer[5] = 1;          // one question
    // The answer, authority and additional counts all start at zero.
    for (int i = 6; i < 12; ++i) answer[i] = 0;
    if (behaviour.kind == Kind::ServFail) answer[3] |= kServFail;
    if (behaviour.kind == Kind::NxDomain) answer[3] |= kNxDomain;
    // The one record of the type asked for; a name without one has no data
    // of that type (no error, no answer).
    unsigned char address[16];
    // An empty or unparsable address string gives no record, and so does a query of any other
    // type.
    const bool ipv4 = type == kTypeA && ::inet_pton(AF_INET, behaviour.ipv4.c_str(), address) == 1;
    const bool ipv6 =
        type == kTypeAAAA && ::inet_pton(AF_INET6, behaviour.ipv6.c_str(), address) == 1;
    if (behaviour.kind == Kind::Address && (ipv4 || ipv6)) {
        const unsigned char length = ipv4 ? 4 : 16;
        answer[7] = 1;  // one answer
        // The record points back to the name at offset 12 and has class 1, a TTL of 60 seconds and
        // the address length. An A answer therefore adds 12 + 4 bytes.
        const unsigned char record[] = {0xC0, 0x0C, 0,     std::uint8_t(type), 0, 1, 0, 0, 0,
                                        60,   0,    length};
        answer.insert(answer.end(), std::begin(record), std::end(record));
        answer.insert(answer.end(), address, address + length);
    }
    const auto* peerBytes = static_cast<const unsigned char*>(peer);
    // The peer bytes are copied because the sockaddr lives on loop's stack. With a zero delay the
    // reply is due at once and goes out in the same turn of loop that received the query.
    Pending pending{std::chrono::steady_clock::now() + std::chrono::milliseconds(behaviour.delayMs),
                    std::move(answer),
                    {peerBytes, peerBytes + peerSize}};
    std::lock_guard lock(m_mutex);
    m_pending.push_back(std::move(pending));
}

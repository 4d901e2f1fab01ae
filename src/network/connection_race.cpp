/*
 * Races non-blocking TCP connects to a host's addresses from the Qt event loop. The constructor
 * orders the addresses with attemptOrder, puts the port into each IPv4 and IPv6 address, and
 * schedules startNext through a zero-delay single-shot timer. startNext opens sockets until one is
 * connecting or connected, watches it with a write notifier that calls settle, and restarts the
 * timer so the next address follows after kAttemptDelay. settle reads the socket's result: success
 * ends the race with that socket, and failure drops the attempt and moves on. end closes every
 * other attempt, stops any further starts and calls done at most once.
 */
#include "connection_race.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

// Splits the addresses into the first one's family, the other of IPv4 and IPv6, and anything else,
// then merges them. For example, [6a, x, 4a, 6b], where x is neither family, gives same [6a, 6b],
// other [4a], neither [x], and the result [6a, 4a, 6b, x].
std::vector<NetworkAddress> attemptOrder(const std::vector<NetworkAddress>& addresses) {
    if (addresses.empty()) return {};
    const auto first = addresses.front().address.ss_family;
    std::vector<NetworkAddress> same, other, neither;
    for (const NetworkAddress& address : addresses) {
        const auto family = address.address.ss_family;
        if (family == first)
            same.push_back(address);
        else if (family == AF_INET || family == AF_INET6)
            other.push_back(address);
        else
            neither.push_back(address);
    }
    std::vector<NetworkAddress> order;
    order.reserve(addresses.size());
    // Runs to the longer list's length, taking one from each side while that side still has any.
    for (std::size_t i = 0; i < std::max(same.size(), other.size()); ++i) {
        if (i < same.size()) order.push_back(same[i]);
        if (i < other.size()) order.push_back(other[i]);
    }
    order.insert(order.end(), neither.begin(), neither.end());
    return order;
}

ConnectionRace::ConnectionRace(const std::vector<NetworkAddress>& addresses, std::uint16_t port,
                               std::function<void(int)> done, QObject* parent)
    : QObject(parent), m_addresses(attemptOrder(addresses)), m_done(std::move(done)) {
    // The port goes only into the stored copies. Addresses of other families keep whatever port
    // field they have.
    for (NetworkAddress& address : m_addresses) {
        if (address.address.ss_family == AF_INET)
            reinterpret_cast<sockaddr_in&>(address.address).sin_port = htons(port);
        else if (address.address.ss_family == AF_INET6)
            reinterpret_cast<sockaddr_in6&>(address.address).sin6_port = htons(port);
    }
    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    // The timer is a child of this race, so it goes with it; each timeout tries the next address.
    connect(m_delay, &QTimer::timeout, this, [this] { startNext(); });
    // The first attempt may fail at once, and done is never called from here.
    m_delay->start(0);
}

ConnectionRace::~ConnectionRace() {
    for (Attempt& attempt : m_running) drop(attempt);
}

void ConnectionRace::startNext() {
    while (m_next < m_addresses.size()) {
        const NetworkAddress& address = m_addresses[m_next++];
        const int fd = ::socket(address.address.ss_family,
                                SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        // A failed socket() uses up its address without starting a timer, and the loop tries the
        // next one at once.
        if (fd < 0) continue;  // a family this machine does not have
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.address), address.length) !=
                0 &&
            errno != EINPROGRESS) {
            // Refused or unreachable at once: the next address goes now.
            ::close(fd);
            continue;
        }
        // Connected or on its way: either way the notifier says when.
        Attempt attempt{fd, new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this)};
        // The lambda captures fd by value, so settle can find the matching entry in m_running.
        connect(attempt.notifier, &QSocketNotifier::activated, this, [this, fd] { settle(fd); });
        m_running.push_back(attempt);
        // Restarting the timer staggers the attempts. A failure in settle starts the next address
        // without waiting for it.
        m_delay->start(kAttemptDelay);
        return;
    }
    // With no address left, the race ends with -1 only when nothing is still connecting. Otherwise
    // the running attempts decide.
    m_delay->stop();
    if (m_running.empty()) end(-1);
}

// Write readiness on a non-blocking connect means it has finished. SO_ERROR then holds its result,
// 0 for connected.
void ConnectionRace::settle(int socket) {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    // Still connecting: the notifier stays enabled and the attempt keeps running.
    if (error == EINPROGRESS || error == EALREADY) return;
    if (error == 0) return end(socket);
    // The loop breaks right after erasing, because erase invalidates the iterator.
    for (auto it = m_running.begin(); it != m_running.end(); ++it) {
        if (it->socket != socket) continue;
        drop(*it);
        m_running.erase(it);
        break;
    }
    // A failed attempt leaves its turn to the next address at once.
    if (m_next < m_addresses.size())
        startNext();
    else if (m_running.empty())
        end(-1);
}

// deleteLater instead of delete, since drop can run inside that notifier's activated signal.
// Disabling it first stops any further activations.
void ConnectionRace::drop(Attempt& attempt) {
    // The notifier may be the one whose signal is being handled.
    attempt.notifier->setEnabled(false);
    attempt.notifier->deleteLater();
    if (attempt.socket >= 0) ::close(attempt.socket);
    attempt.socket = -1;
}

// Marks the winning socket -1 before drop, so its notifier is released but the descriptor stays
// open for done.
void ConnectionRace::end(int socket) {
    m_delay->stop();
    for (Attempt& attempt : m_running) {
        if (attempt.socket == socket) attempt.socket = -1;  // handed over, not closed
        drop(attempt);
    }
    m_running.clear();
    // Setting m_next to the end means a later timeout or settle cannot open another socket.
    m_next = m_addresses.size();
    // std::exchange empties m_done before the call, so a second end finds nothing to call.
    if (auto done = std::exchange(m_done, nullptr)) done(socket);
}

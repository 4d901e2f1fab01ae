#pragma once
// Connecting to a host that has several addresses, as RFC 8305 ("Happy
// Eyeballs v2") has it: the two families alternate, a new attempt starts
// every kAttemptDelay while none has connected (and at once when one fails),
// and the first socket that connects wins while the others are closed. Each
// attempt is a non-blocking connect watched from the event loop, so nothing
// waits; how long the whole may take is the caller's to bound. What the
// connection then carries is the HTTP client's.

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "network_route.h"

class QSocketNotifier;
class QTimer;

inline constexpr std::chrono::milliseconds kAttemptDelay{250};

// The order in which the addresses are tried: the family of the first one
// first, then the families take turns, each in the order given.
//   [6a, 6b, 4a, 4b]  -> [6a, 4a, 6b, 4b]
//   [4a, 6a, 6b, 6c]  -> [4a, 6a, 6b, 6c]
//   [4a, 4b] -> [4a, 4b];  [] -> []
// Addresses of neither family keep their place in their own turn behind both.
std::vector<NetworkAddress> attemptOrder(const std::vector<NetworkAddress>& addresses);

class ConnectionRace : public QObject {
public:
    // Tries attemptOrder(addresses) at port and calls done once, from the
    // event loop and never inside the constructor: with the connected
    // socket, non-blocking, which done then owns, or with -1 when every
    // address has failed. Destroying the race closes every attempt still
    // running, and done is not called then.
    ConnectionRace(const std::vector<NetworkAddress>& addresses, std::uint16_t port,
                   std::function<void(int socket)> done, QObject* parent = nullptr);
    ~ConnectionRace() override;

private:
    struct Attempt {
        int socket = -1;
        QSocketNotifier* notifier = nullptr;
    };

    void startNext();
    void settle(int socket);
    void drop(Attempt& attempt);
    void end(int socket);

    std::vector<NetworkAddress> m_addresses;
    std::size_t m_next = 0;
    std::vector<Attempt> m_running;
    QTimer* m_delay = nullptr;
    std::function<void(int)> m_done;
};

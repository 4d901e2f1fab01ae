// The order in which a host's addresses are tried, as a table, and the race
// itself against real sockets on 127.0.0.1: the first address that connects
// wins, refused ones give way at once, and with none left the race fails.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QtTest>

#include "connection_race.h"
#include "row_name.h"

Q_DECLARE_METATYPE(std::string)

namespace {

// "4a" is an IPv4 address and "6a" an IPv6 one, each with its own bytes.
NetworkAddress address(const std::string& name) {
    NetworkAddress a;
    if (name[0] == '4') {
        auto& v4 = reinterpret_cast<sockaddr_in&>(a.address);
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(0x7F000000u | std::uint32_t(name[1]));
        a.length = sizeof v4;
    } else {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(a.address);
        v6.sin6_family = AF_INET6;
        v6.sin6_addr.s6_addr[15] = std::uint8_t(name[1]);
        a.length = sizeof v6;
    }
    return a;
}

std::string name(const NetworkAddress& a) {
    if (a.address.ss_family == AF_INET)
        return {'4', char(ntohl(reinterpret_cast<const sockaddr_in&>(a.address).sin_addr.s_addr) &
                          0xFF)};
    return {'6', char(reinterpret_cast<const sockaddr_in6&>(a.address).sin6_addr.s6_addr[15])};
}

// A socket listening on 127.0.0.1; its port, or 0.
struct Listener {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::uint16_t port = 0;
    Listener() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), length) == 0 && ::listen(fd, 4) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
            port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
};

}  // namespace

class TestConnectionRace : public QObject {
    Q_OBJECT
private slots:
    void order_data() {
        QTest::addColumn<std::string>("given");  // two characters an address
        QTest::addColumn<std::string>("tried");
        newRow("none") << std::string() << std::string();
        newRow("one") << std::string("6a") << std::string("6a");
        newRow("IPv6 first") << std::string("6a6b4a4b") << std::string("6a4a6b4b");
        newRow("IPv4 first") << std::string("4a4b6a6b") << std::string("4a6a4b6b");
        newRow("already mixed") << std::string("6a4a6b4b") << std::string("6a4a6b4b");
        newRow("more of the first family") << std::string("6a6b6c4a") << std::string("6a4a6b6c");
        newRow("more of the other family") << std::string("4a6a6b6c") << std::string("4a6a6b6c");
        newRow("one family only") << std::string("4a4b4c") << std::string("4a4b4c");
        newRow("each family in its own order")
            << std::string("6c4b6a4a") << std::string("6c4b6a4a");
    }
    void order() {
        QFETCH(std::string, given);
        QFETCH(std::string, tried);
        std::vector<NetworkAddress> addresses;
        for (std::size_t i = 0; i < given.size(); i += 2)
            addresses.push_back(address(given.substr(i, 2)));
        std::string result;
        for (const NetworkAddress& a : attemptOrder(addresses)) result += name(a);
        QCOMPARE(result, tried);
    }

    // "4x" is 127.0.0.x: ".1" listens, ".2" has nothing behind the port and
    // refuses at once; the race connects or fails without waiting 250 ms for
    // each refusal.
    void race_data() {
        QTest::addColumn<std::string>("given");
        QTest::addColumn<bool>("connects");
        newRow("the only address") << std::string("4\x01") << true;
        newRow("behind two refusals") << std::string(
                                             "4\x02"
                                             "4\x03"
                                             "4\x01")
                                      << true;
        newRow("all refuse") << std::string(
                                    "4\x02"
                                    "4\x03")
                             << false;
        newRow("no address") << std::string() << false;
    }
    void race() {
        QFETCH(std::string, given);
        QFETCH(bool, connects);
        Listener listener;
        QVERIFY(listener.port != 0);
        std::vector<NetworkAddress> addresses;
        for (std::size_t i = 0; i < given.size(); i += 2)
            addresses.push_back(address(given.substr(i, 2)));
        int socket = -2;
        QElapsedTimer clock;
        clock.start();
        ConnectionRace race(addresses, listener.port, [&](int s) { socket = s; });
        QCOMPARE(socket, -2);  // never inside the constructor
        QVERIFY(QTest::qWaitFor([&] { return socket != -2; }, 5000));
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(socket >= 0, connects);
        if (socket >= 0) ::close(socket);
        // Refusals move on at once, not after the attempt delay each.
        QVERIFY2(elapsed < 2 * kAttemptDelay.count(), QByteArray::number(elapsed));
    }
};

QTEST_GUILESS_MAIN(TestConnectionRace)
#include "test_connection_race.moc"

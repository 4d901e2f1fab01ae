// The SOCKS5 handshake's bytes as tables: the requests for a name and for an
// address, and what each of the proxy's answers says, whole, cut short,
// refused or malformed.
#include <QtTest>

#include <string>

#include "row_name.h"
#include "socks5_message.h"

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(Socks5Answer::State)

namespace {

using State = Socks5Answer::State;

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += char(v);
    return s;
}

}  // namespace

class TestSocks5Message : public QObject {
    Q_OBJECT
private slots:
    void greeting() { QCOMPARE(socks5Greeting(), bytes({5, 1, 0})); }

    void connectRequest_data() {
        QTest::addColumn<std::string>("request");
        QTest::addColumn<std::string>("expected");
        newRow("by name") << socks5ConnectByName("a.test", 80)
                          << bytes({5, 1, 0, 3, 6}) + "a.test" + bytes({0, 80});
        newRow("high port") << socks5ConnectByName("h", 65535)
                            << bytes({5, 1, 0, 3, 1, 'h', 255, 255});
        newRow("longest name") << socks5ConnectByName(std::string(255, 'n'), 8080)
                               << bytes({5, 1, 0, 3, 255}) + std::string(255, 'n') +
                                      bytes({0x1F, 0x90});
        newRow("name too long") << socks5ConnectByName(std::string(256, 'n'), 80) << std::string();
        newRow("empty name") << socks5ConnectByName("", 80) << std::string();
        newRow("IPv4") << socks5ConnectByAddress(bytes({127, 0, 0, 1}), 80)
                       << bytes({5, 1, 0, 1, 127, 0, 0, 1, 0, 80});
        newRow("IPv6") << socks5ConnectByAddress(std::string(15, '\0') + "\x01", 443)
                       << bytes({5, 1, 0, 4}) + std::string(15, '\0') + "\x01" + bytes({1, 0xBB});
        newRow("five address bytes") << socks5ConnectByAddress("12345", 80) << std::string();
    }
    void connectRequest() {
        QFETCH(std::string, request);
        QFETCH(std::string, expected);
        QCOMPARE(request, expected);
    }

    void answers_data() {
        QTest::addColumn<bool>("toGreeting");  // else to CONNECT
        QTest::addColumn<std::string>("received");
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("length");
        auto row = [](const char* name, bool toGreeting, std::string received, State state,
                      int length = 0) {
            newRow(name) << toGreeting << received << state << length;
        };
        row("choice: none yet", true, "", State::Incomplete);
        row("choice: one byte", true, bytes({5}), State::Incomplete);
        row("choice: no authentication", true, bytes({5, 0}), State::Accepted, 2);
        row("choice: none acceptable", true, bytes({5, 0xFF}), State::Refused);
        row("choice: user and password", true, bytes({5, 2}), State::Refused);
        row("choice: SOCKS4 answer", true, bytes({0, 0x5A}), State::Refused);
        const std::string ipv4 = bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x1F, 0x90});
        row("reply: IPv4 bound", false, ipv4, State::Accepted, 10);
        row("reply: tunnel bytes behind it", false, ipv4 + "HTTP/1.0", State::Accepted, 10);
        row("reply: cut in the port", false, ipv4.substr(0, 9), State::Incomplete);
        row("reply: IPv6 bound", false, bytes({5, 0, 0, 4}) + std::string(18, '\0'),
            State::Accepted, 22);
        row("reply: IPv6 cut", false, bytes({5, 0, 0, 4}) + std::string(17, '\0'),
            State::Incomplete);
        row("reply: name bound", false, bytes({5, 0, 0, 3, 2}) + "ab" + bytes({0, 80}),
            State::Accepted, 9);
        row("reply: empty name", false, bytes({5, 0, 0, 3, 0, 0, 80}), State::Refused);
        row("reply: connection refused", false, bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0}),
            State::Refused);
        row("reply: refused, cut short", false, bytes({5, 1}), State::Refused);
        row("reply: unknown address type", false, bytes({5, 0, 0, 9, 0, 0, 0, 0}), State::Refused);
        row("reply: other version", false, bytes({4, 0, 0, 1, 0, 0, 0, 0, 0, 0}), State::Refused);
        row("reply: header only", false, bytes({5, 0, 0}), State::Incomplete);
    }
    void answers() {
        QFETCH(bool, toGreeting);
        QFETCH(std::string, received);
        QFETCH(State, state);
        QFETCH(int, length);
        const Socks5Answer answer =
            toGreeting ? readSocks5Choice(received) : readSocks5Reply(received);
        QCOMPARE(answer.state, state);
        QCOMPARE(answer.length, std::size_t(length));
    }
};

QTEST_APPLESS_MAIN(TestSocks5Message)
#include "test_socks5_message.moc"

#pragma once
// A real HTTP server on 127.0.0.1 for tests: it listens on a free port,
// answers each request with a canned response and records the request line
// and its headers. Its event loop runs on a thread of its own, so it answers
// while the test's thread is busy or blocked; what a client does is the test's.
//
// A response is data: its bytes, sent as they stand (so a test controls the
// status line, the headers and whether a Content-Length is there at all), the
// pace they go out at, and what follows them.

#include <QThread>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;

class LocalHttpServer {
public:
    struct Response {
        // What follows the bytes: the server closes, holds the connection
        // open without a word more, sends filler until the client goes away,
        // or resets it (RST) pauseMs later.
        enum class End { Close, Hold, Endless, Reset };

        std::string bytes;
        std::size_t pieceSize = 0;  // sent in pieces of this many bytes, pauseMs apart; 0: at once
        int pauseMs = 0;
        End end = End::Close;
        std::size_t firstPieceSize{};  // the first piece's size when not 0 (a head at once)

        // A complete answer; Content-Length is written only when asked for.
        static Response page(std::string_view body, int status = 200, bool contentLength = true,
                             std::string_view extraHeaders = {});
        static Response redirect(std::string_view location, int status = 302) {
            return page("moved", status, true, "Location: " + std::string(location) + "\r\n");
        }
        static Response silent() { return {{}, 0, 0, End::Hold}; }
        static Response slow(std::string bytes, std::size_t pieceSize, int pauseMs) {
            return {std::move(bytes), std::max<std::size_t>(pieceSize, 1), pauseMs};
        }
        // head at once, then body a byte at a time, pauseMs apart.
        static Response trickle(const std::string& head, const std::string& body, int pauseMs) {
            return {head + body, 1, pauseMs, End::Close, head.size()};
        }
        static Response endless(std::string bytes) {
            return {std::move(bytes), 0, 0, End::Endless};
        }
        static Response resetAfter(std::string bytes, int pauseMs = 200) {
            return {std::move(bytes), 0, pauseMs, End::Reset};
        }
    };

    struct Request {
        std::string line;  // "GET /special/time/ HTTP/1.0"
        std::vector<std::pair<std::string, std::string>> headers;

        std::string path() const;
        // The value of the first header of that name (case ignored), or "".
        std::string header(std::string_view name) const;
        bool hasHeader(std::string_view name) const;
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::uint16_t port() const { return m_port; }
    std::string host() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::string url(std::string_view path) const { return "http://" + host() + std::string(path); }

    // The response for the next request not yet answered; queued ones go first.
    void enqueue(Response response);
    // The response for every request of that path once the queue is empty.
    void setResponse(std::string path, Response response);
    // The response for everything else; at first a 404 page.
    void setDefault(Response response);

    std::vector<Request> requests() const;
    std::size_t requestCount() const;
    void clearRequests();
    // The requests recorded so far, which are then forgotten: a long run
    // counts them in batches without the record growing.
    std::vector<Request> takeRequests();

    // Closes the port and every connection, held ones too; idempotent.
    void stop();

private:
    // Each runs on m_thread.
    void serve(QTcpSocket* socket);
    void send(QTcpSocket* socket, std::shared_ptr<const Response> response, std::size_t at);
    Response responseFor(Request request);

    std::uint16_t m_port = 0;
    QThread m_thread;
    std::unique_ptr<QObject> m_home;  // lives on m_thread, as the server does
    QTcpServer* m_server = nullptr;

    mutable std::mutex m_mutex;
    std::deque<Response> m_queue;
    std::map<std::string, Response> m_byPath;
    Response m_default = Response::page("not found", 404);
    std::vector<Request> m_requests;
};

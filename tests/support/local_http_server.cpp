#include "local_http_server.h"

#include <sys/socket.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// A request head longer than this is no request; its connection is dropped.
constexpr std::size_t kMaxRequestBytes = 64 * 1024;
// Pieces sent without a pause go out this many a turn of the loop.
constexpr int kBurstPieces = 64;
// An endless body is topped up by this much whenever less is left to send.
constexpr qsizetype kFillerBytes = 64 * 1024;

// Reason phrases for the statuses tests use; any other status gets the word "Status".
constexpr std::pair<int, const char*> kReasons[] = {
    {200, "OK"},        {301, "Moved Permanently"},     {302, "Found"},
    {404, "Not Found"}, {500, "Internal Server Error"},
};

// std::ranges::equal also compares lengths, so a header name that is only a prefix of another does
// not match.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Strips spaces and tabs at both ends; a string made only of them becomes empty.
std::string_view trimmed(std::string_view s) {
    const std::size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

// The head arrives without its blank line. "GET / HTTP/1.0\r\nHost: x" gives the line "GET /
// HTTP/1.0" and one header, ("Host", "x"). On the last line lineEnd is npos, so substr takes the
// rest of the head. A line with no colon is skipped.
LocalHttpServer::Request parseRequest(std::string_view head) {
    LocalHttpServer::Request request;
    std::size_t lineEnd = head.find("\r\n");
    request.line = std::string(head.substr(0, lineEnd));
    while (lineEnd != std::string_view::npos) {
        const std::size_t begin = lineEnd + 2;
        lineEnd = head.find("\r\n", begin);
        const std::string_view line = head.substr(begin, lineEnd - begin);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        request.headers.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                     std::string(trimmed(line.substr(colon + 1))));
    }
    return request;
}

}  // namespace

// With contentLength false the body ends only when the connection closes. extraHeaders is appended
// as it is, so each header in it must bring its own "\r\n". The result is built from its bytes
// alone, so every other field of the response keeps its default.
LocalHttpServer::Response LocalHttpServer::Response::page(std::string_view body, int status,
                                                          bool contentLength,
                                                          std::string_view extraHeaders) {
    const auto* reason = std::ranges::find(kReasons, status, &std::pair<int, const char*>::first);
    std::string bytes = "HTTP/1.0 " + std::to_string(status) + " " +
                        (reason != std::end(kReasons) ? reason->second : "Status") + "\r\n";
    bytes += "Content-Type: text/html\r\n";
    if (contentLength) bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    bytes += extraHeaders;
    bytes += "\r\n";
    bytes += body;
    return {std::move(bytes)};
}

// The path is the text between the first and second spaces: "GET /a?b HTTP/1.0" gives "/a?b". With
// no second space it runs to the end, and with no space at all it is empty.
std::string LocalHttpServer::Request::path() const {
    const std::size_t begin = line.find(' ');
    if (begin == std::string::npos) return {};
    const std::size_t end = line.find(' ', begin + 1);
    return line.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
}

// Returns the first match regardless of letter case. A missing header and an empty one both give
// "", which hasHeader tells apart.
std::string LocalHttpServer::Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name)) return value;
    return {};
}

bool LocalHttpServer::Request::hasHeader(std::string_view name) const {
    return std::ranges::any_of(headers,
                               [&](const auto& h) { return equalsIgnoringCase(h.first, name); });
}

// The blocking call waits until the lambda has run on the server thread, so m_port is final by the
// time it is checked. Port 0 lets the system choose a free port.
LocalHttpServer::LocalHttpServer() : m_home(std::make_unique<QObject>()) {
    m_home->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_home.get(),
        [this] {
            m_server = new QTcpServer(m_home.get());
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
                while (QTcpSocket* socket = m_server->nextPendingConnection()) serve(socket);
            });
            if (m_server->listen(QHostAddress::LocalHost, 0)) m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    // The destructor does not run when the constructor throws, so the thread is stopped here.
    if (m_port == 0) {
        stop();
        throw std::runtime_error("no port to listen on at 127.0.0.1");
    }
}

LocalHttpServer::~LocalHttpServer() {
    stop();
}

// The isRunning check lets the destructor follow an explicit stop without doing anything twice.
// The server is deleted on its own thread, and m_home goes later with its unique_ptr.
void LocalHttpServer::stop() {
    if (!m_thread.isRunning()) return;
    // The connections are the server's children and go with it.
    QMetaObject::invokeMethod(
        m_home.get(), [this] { delete std::exchange(m_server, nullptr); },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// Queued responses are used once each, first in first out, ahead of the path and default
// responses.
void LocalHttpServer::enqueue(Response response) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(response));
}

void LocalHttpServer::setResponse(std::string path, Response response) {
    std::lock_guard lock(m_mutex);
    m_byPath[std::move(path)] = std::move(response);
}

void LocalHttpServer::setDefault(Response response) {
    std::lock_guard lock(m_mutex);
    m_default = std::move(response);
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t LocalHttpServer::requestCount() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void LocalHttpServer::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

// Hands over the requests and empties the list under one lock, so no request falls between the two
// steps.
std::vector<LocalHttpServer::Request> LocalHttpServer::takeRequests() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_requests, {});
}

// The path is read before the request is moved into the list. Every request is recorded, whichever
// response it gets.
LocalHttpServer::Response LocalHttpServer::responseFor(Request request) {
    std::lock_guard lock(m_mutex);
    const std::string path = request.path();
    m_requests.push_back(std::move(request));
    if (!m_queue.empty()) {
        Response response = std::move(m_queue.front());
        m_queue.pop_front();
        return response;
    }
    const auto it = m_byPath.find(path);
    return it != m_byPath.end() ? it->second : m_default;
}

// head and answered are shared_ptrs so that every readyRead call on this connection sees the same
// state.
void LocalHttpServer::serve(QTcpSocket* socket) {
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A GET carries no body, so the head is all there is to read; whatever
    // comes after it is read and dropped.
    auto head = std::make_shared<std::string>();
    auto answered = std::make_shared<bool>(false);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [=, this] {
        const QByteArray received = socket->readAll();
        // readAll runs even after the answer so that later bytes are drained and dropped.
        if (*answered) return;
        head->append(received.constData(), static_cast<std::size_t>(received.size()));
        const std::size_t end = head->find("\r\n\r\n");
        if (end == std::string::npos) {
            // A head still missing its blank line after 64 KiB drops the connection. Bytes after
            // the blank line in the same read are ignored.
            if (head->size() > kMaxRequestBytes) socket->abort();
            return;
        }
        *answered = true;
        const auto response =
            std::make_shared<const Response>(responseFor(parseRequest(head->substr(0, end))));
        send(socket, response, 0);
    });
}

// Example: 10 bytes, pieceSize 3, firstPieceSize 1, no pause. The first call writes byte 0 and
// sets a timer. The call at 1 writes [1,4), and its burst loop writes [4,7) and [7,10). At 7, 7 +
// 3 is not below 10, so the reply ends. With pieceSize 0 the rest goes out as one piece.
void LocalHttpServer::send(QTcpSocket* socket, std::shared_ptr<const Response> response,
                           std::size_t at) {
    const std::string_view bytes = response->bytes;
    std::size_t piece = response->pieceSize ? response->pieceSize : bytes.size();
    if (at == 0 && response->firstPieceSize) piece = response->firstPieceSize;
    // Each piece a segment of its own: without this, pieces written while
    // the last one waits for its acknowledgement go out together.
    if (at == 0 && response->pieceSize) socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const std::string_view sent = bytes.substr(at, piece);
    socket->write(sent.data(), static_cast<qint64>(sent.size()));
    socket->flush();
    // Without a pause, pieces go out a burst of separate writes at a time,
    // as fast as the loop turns.
    for (int burst = 1; response->pauseMs == 0 && at > 0 && burst < kBurstPieces &&
                        at + piece < bytes.size() && socket->bytesToWrite() == 0;
         ++burst) {
        at += piece;
        socket->write(bytes.data() + at, static_cast<qint64>(std::min(piece, bytes.size() - at)));
        socket->flush();
    }
    // A pause of 0 sends the next piece on the next turn of the event loop. With the socket as
    // context, the timer is dropped if the socket is deleted.
    if (at + piece < bytes.size()) {
        QTimer::singleShot(response->pauseMs, socket,
                           [=, this] { send(socket, response, at + piece); });
        return;
    }
    switch (response->end) {
        case Response::End::Close:
            socket->disconnectFromHost();  // once what is written has gone out
            break;
        case Response::End::Hold:
            break;
        // Each bytesWritten tops the buffer back up to at least 64 KiB of 'x', so sending never
        // stops while the peer reads.
        case Response::End::Endless: {
            const auto topUp = [socket] {
                if (socket->bytesToWrite() < kFillerBytes)
                    socket->write(QByteArray(kFillerBytes, 'x'));
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
            topUp();
            break;
        }
        case Response::End::Reset:
            // SO_LINGER on with a zero timeout makes abort send a RST instead of a normal close.
            // The reset follows the same pause as the pieces.
            QTimer::singleShot(response->pauseMs, socket, [socket] {
                // Closed with nothing left to linger for, the socket sends RST.
                const linger hard{1, 0};
                ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                             &hard, sizeof hard);
                socket->abort();
            });
            break;
    }
}

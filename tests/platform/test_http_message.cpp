// The request bytes and the framing of answers, as tables: what the status,
// the body and the redirection are for answers whole, cut, capped, without a
// status line, with every kind of Content-Length, and still arriving.
#include <QtTest>

#include <ctime>
#include <string>

#include "http_message.h"
#include "row_name.h"

// Lets the data tables hold std::string columns, so that QTest::addColumn and QFETCH can store and
// fetch them.
Q_DECLARE_METATYPE(std::string)

namespace {

// A 200 head with the given header lines, ended by its blank line.
std::string head(std::string_view lines) {
    // An empty argument gives just the status line and the blank line. Otherwise each line of the
    // argument must already be joined by CRLF, and the last one gets its own:
    // head("Content-Length: 3") is "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\n".
    return "HTTP/1.0 200 OK\r\n" + (lines.empty() ? std::string() : std::string(lines) + "\r\n") +
           "\r\n";
}

}  // namespace

class TestHttpMessage : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the exact bytes expected for a target, host and cookie string. The fixed
    // User-Agent, Accept and no-cache lines are shared as common, so both rows also pin their
    // order.
    void request_data() {
        QTest::addColumn<std::string>("target");
        QTest::addColumn<std::string>("host");
        QTest::addColumn<std::string>("cookies");
        QTest::addColumn<std::string>("bytes");
        const std::string common =
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"
            "Accept: */*\r\nCache-Control: no-cache\r\nPragma: no-cache\r\n";
        // With no cookies there is no Cookie line at all, and the common lines run straight into
        // the closing blank line.
        newRow("to the page") << std::string("/special/time/") << std::string("www.baidu.com")
                              << std::string()
                              << "GET /special/time/ HTTP/1.0\r\nHost: www.baidu.com\r\n" + common +
                                     "\r\n";
        // For a proxy the target is the absolute URL, Host keeps its port, and the Cookie line
        // comes after the common lines, just before the blank line.
        newRow("to a proxy, with cookies")
            << std::string("http://a.test:8080/special/time/") << std::string("a.test:8080")
            << std::string("a=1; b=2")
            << "GET http://a.test:8080/special/time/ HTTP/1.0\r\nHost: a.test:8080\r\n" + common +
                   "Cookie: a=1; b=2\r\n\r\n";
    }
    void request() {
        QFETCH(std::string, target);
        QFETCH(std::string, host);
        QFETCH(std::string, cookies);
        QFETCH(std::string, bytes);
        QCOMPARE(httpRequestBytes(target, host, cookies), bytes);
    }

    void framing_data() {
        QTest::addColumn<std::string>("received");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("status");
        QTest::addColumn<std::string>("body");
        QTest::addColumn<std::string>("location");
        // Location defaults to empty, so only the redirect rows need to spell it out.
        auto row = [](const char* name, std::string received, bool closed, bool complete,
                      int status, std::string body, std::string location = {}) {
            newRow(name) << received << closed << complete << status << body << location;
        };
        row("closed page", head("") + "abc", true, true, 200, "abc");
        row("open page without length", head("") + "abc", false, false, 200, "abc");
        // A reached Content-Length completes the answer without a close and cuts away the extra
        // bytes: "abcdef" with length 3 gives "abc".
        row("length reached", head("Content-Length: 3") + "abcdef", false, true, 200, "abc");
        row("length not yet reached", head("Content-Length: 9") + "abc", false, false, 200, "abc");
        row("cut before the length", head("Content-Length: 9") + "abc", true, true, 200, "abc");
        // The header name matches in any case, and the spaces around the value are dropped before
        // it is parsed.
        row("length in any case", head("content-LENGTH:   2  ") + "abc", false, true, 200, "ab");
        // A length of 0 counts as no length here: the answer waits for the close, and the body is
        // everything after the head.
        row("length 0 leaves the close", head("Content-Length: 0") + "abc", false, false, 200,
            "abc");
        // Negative, unreadable, empty and overflowing lengths all fall back to the close as well;
        // the huge one stays incomplete while the connection is open.
        row("negative length", head("Content-Length: -1") + "abc", true, true, 200, "abc");
        row("unreadable length", head("Content-Length: 12a") + "abc", true, true, 200, "abc");
        row("empty length", head("Content-Length:") + "abc", true, true, 200, "abc");
        row("huge length", head("Content-Length: 99999999999999999999999") + "abc", false, false,
            200, "abc");
        row("404 keeps its body", "HTTP/1.1 404 Not Found\r\n\r\nmissing", true, true, 404,
            "missing");
        row("bare line ends", "HTTP/1.0 200 OK\nContent-Length: 2\n\nabc", false, true, 200, "ab");
        // A status that does not parse gives 0, yet the head is still split off, so only "x" is
        // body.
        row("unreadable status", "HTTP/1.0 abc\r\n\r\nx", true, true, 0, "x");
        row("no status line is all body", "window.baidu_time(1)", true, true, 0,
            "window.baidu_time(1)");
        // Bytes that cannot start "HTTP/" are body at once. "HTT" still might, so while open it
        // gives no body yet; after the close it becomes the body.
        row("HTTP/0.9 still arriving", "<html>", false, false, 0, "<html>");
        row("a start of HTTP/ still arriving", "HTT", false, false, 0, "");
        row("a start of HTTP/ and the close", "HTT", true, true, 0, "HTT");
        // The status line is matched case-sensitively, so lower-case bytes are all body.
        row("lower-case http is body", "http/1.0 200 OK\r\n\r\nx", true, true, 0,
            "http/1.0 200 OK\r\n\r\nx");
        row("nothing at all", "", true, true, 0, "");
        // A head cut off by the close gives no status and no body.
        row("head never ends", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n", true, true, 0, "");
        row("head still arriving", "HTTP/1.0 200 OK\r\n", false, false, 0, "");
        row("zero bytes in the body", head("") + std::string("a\0b", 3), true, true, 200,
            std::string("a\0b", 3));
        // A 302 with Location is complete as soon as its head is in, even on an open connection.
        row("302 with Location", "HTTP/1.0 302 Found\r\nLocation: /next\r\n\r\n", false, true, 302,
            "", "/next");
        for (int status : {301, 303, 307, 308}) {
            const std::string answer = "HTTP/1.0 " + std::to_string(status) +
                                       " Moved\r\nLocation: http://b.test/\r\n\r\nmoved";
            // Uses addRow rather than newRow so the status number can be formatted into the row
            // name.
            QTest::addRow("%d with Location", status)
                << answer << false << true << status << std::string("moved")
                << std::string("http://b.test/");
        }
        // Of the codes here, only 301, 302, 303, 307 and 308 take a Location; 300 and 200 leave it
        // empty even when the header is sent.
        row("300 does not redirect", "HTTP/1.0 300 Choices\r\nLocation: /next\r\n\r\nx", true, true,
            300, "x");
        row("302 without Location", "HTTP/1.0 302 Found\r\n\r\nx", true, true, 302, "x");
        row("200 with Location", head("Location: /next") + "x", true, true, 200, "x");
    }
    void framing() {
        QFETCH(std::string, received);
        QFETCH(bool, closed);
        QFETCH(bool, complete);
        QFETCH(int, status);
        QFETCH(std::string, body);
        QFETCH(std::string, location);
        const HttpAnswer answer = frameHttpAnswer(received, closed);
        QCOMPARE(answer.complete, complete);
        QCOMPARE(answer.status, status);
        QCOMPARE(std::string(answer.body), body);
        QCOMPARE(std::string(answer.location), location);

        // Taken a byte at a time, as a page may send it, the reader agrees.
        HttpAnswerReader reader;
        // Each byte is taken as a one-byte view, the worst split a sender can make.
        for (char byte : received) reader.take({&byte, 1});
        // The reader never learns of the close until answer(closed), so its completeness is
        // checked against framing while still open.
        QCOMPARE(reader.complete(), frameHttpAnswer(received, false).complete);
        QCOMPARE(std::string(reader.answer(closed).body), body);
    }

    void headersAsSent() {
        const std::string received = head("Set-Cookie: a=1\r\nX-Odd :  v w \r\nno colon") + "b";
        const HttpAnswer answer = frameHttpAnswer(received, true);
        // The line without a colon is dropped, leaving 2 headers.
        QCOMPARE(answer.headers.size(), 2u);
        QCOMPARE(std::string(answer.headers[0].name), std::string("Set-Cookie"));
        QCOMPARE(std::string(answer.headers[0].value), std::string("a=1"));
        // The lookup ignores case, and the space before the colon is not part of the name; the
        // value loses its outer spaces but keeps the inner one.
        QCOMPARE(std::string(httpHeaderValue(answer, "x-odd")), std::string("v w"));
        QCOMPARE(std::string(httpHeaderValue(answer, "Location")), std::string());
    }

    void caps() {
        // A body past the cap is cut and needs no more reading.
        const std::string endless = head("") + std::string(kHttpBodyCap + 10, 'x');
        HttpAnswer answer = frameHttpAnswer(endless, false);
        QVERIFY(answer.complete);
        QCOMPARE(answer.body.size(), kHttpBodyCap);
        const std::string noStatus(kHttpBodyCap + 10, 'y');
        answer = frameHttpAnswer(noStatus, false);
        QVERIFY(answer.complete);
        QCOMPARE(answer.body.size(), kHttpBodyCap);

        // A head that outgrows its cap gives up without a body.
        const std::string longHead = "HTTP/1.0 200 OK\r\nX: " + std::string(kHttpHeadCap, 'h');
        answer = frameHttpAnswer(longHead, false);
        QVERIFY(answer.complete);
        QCOMPARE(answer.status, 0);
        QVERIFY(answer.body.empty());
        answer = frameHttpAnswer(longHead + "\r\n\r\nbody", true);
        QVERIFY(answer.body.empty());
        // Just inside the cap, the head counts.
        const std::string fits = head("X: " + std::string(kHttpHeadCap - 40, 'h')) + "body";
        QCOMPARE(std::string(frameHttpAnswer(fits, true).body), std::string("body"));

        // The reader stops at the same caps, fed in pieces that split lines.
        for (const std::string& bytes : {endless, noStatus, longHead, fits}) {
            HttpAnswerReader reader;
            // Pieces of 4093 bytes cut the data at odd places, lines and CRLF pairs included.
            for (std::size_t at = 0; at < bytes.size(); at += 4093)
                reader.take(std::string_view(bytes).substr(at, 4093));
            QCOMPARE(reader.complete(), frameHttpAnswer(bytes, false).complete);
            QCOMPARE(reader.answer(true).body.size(), frameHttpAnswer(bytes, true).body.size());
        }
    }

    // A head of 63 KiB in short lines, then 200 000 body bytes one at a
    // time: the reader looks at each byte once. Framing everything again for
    // each byte takes tens of seconds of CPU; the bound is far from both.
    void readerCostsEachByteOnce() {
        // Lines of 5 bytes after the 17-byte status line reach exactly 64512 bytes (63 KiB) after
        // 12899 lines; the blank line makes 64514.
        std::string head = "HTTP/1.0 200 OK\r\n";
        while (head.size() < 63 * 1024) head += "X:y\r\n";
        head += "\r\n";
        // std::clock counts this process's CPU time, so waiting on a loaded machine does not count
        // against the bound.
        const std::clock_t start = std::clock();
        HttpAnswerReader reader;
        reader.take(head);
        bool complete = false;
        for (int i = 0; i < 200000; ++i) {
            reader.take("b");
            // Latched, so if any single byte makes the reader report complete, the check below
            // fails.
            complete = complete || reader.complete();
        }
        const double cpuSeconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        qInfo("%.3f s of CPU", cpuSeconds);
        QVERIFY(!complete);
        QCOMPARE(reader.answer(true).body.size(), std::size_t(200000));
        QVERIFY2(cpuSeconds < 2, QByteArray::number(cpuSeconds));
    }
};

// No QApplication is made; these tests need no event loop.
QTEST_APPLESS_MAIN(TestHttpMessage)
#include "test_http_message.moc"

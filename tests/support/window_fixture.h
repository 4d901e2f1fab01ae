#pragma once
// The real main window for tests: built on a fresh temporary directory (the
// program directory, where 文本.ini and 文本.txt live) with its clock fetching
// a fixed time page from a local server, started as the program starts it.
// answerNextModalBox() plays the person who closes the next message box.

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <span>
#include <vector>

#include "local_http_server.h"
#include "main_window.h"
#include "transparent_label.h"

// 2015-04-06 06:24:59 UTC.
inline constexpr const char* kFixtureTimePage = "window.baidu_time(1428301499000)";

// The window definition with 时钟1 ticking every periodMs instead.
inline std::vector<ControlDefinition> withClockPeriod(int periodMs) {
    const std::span<const ControlDefinition> rows = windowDefinition();
    std::vector<ControlDefinition> definition(rows.begin(), rows.end());
    for (ControlDefinition& row : definition)
        if (row.name == Control::时钟1) row.intervalMs = periodMs;
    return definition;
}

class WindowFixture {
public:
    // A test may give its own definition (for instance a faster 时钟1); it
    // must outlive the fixture.
    explicit WindowFixture(std::span<const ControlDefinition> definition = windowDefinition())
        : m_definition(definition) {
        for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"}) qunsetenv(name);
        m_timePage.setResponse("/special/time/", LocalHttpServer::Response::page(kFixtureTimePage));
    }

    // The program directory; write 文本.ini here before start().
    QString directory() const { return m_directory.path(); }
    LocalHttpServer& timePage() { return m_timePage; }

    // Built hidden on first use, not started.
    主窗口& window() {
        if (!m_window)
            m_window = std::make_unique<主窗口>(directory().toStdString(), m_timePage.host(),
                                                m_definition);
        return *m_window;
    }

    // Runs the created event and shows the window; true once it is active.
    bool start() {
        window().start();
        return QTest::qWaitForWindowActive(m_window.get());
    }

    template <typename Widget = QWidget>
    Widget* control(const QString& name) {
        return window().findChild<Widget*>(name);
    }

    // Builds the window first if need be, as control() does.
    QByteArray text(Control control) {
        return QByteArray::fromStdString(window().ReadControlText(control));
    }

private:
    std::span<const ControlDefinition> m_definition;
    QTemporaryDir m_directory;
    LocalHttpServer m_timePage;
    std::unique_ptr<主窗口> m_window;
};

// Runs the event loop for ms as the program runs it. QTest::qWait sleeps
// between its passes over the events, which would slow a fast clock down to
// the pace of the test and hide how long the loop is away.
inline void runEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What a box or label shows, as Qt holds it.
inline QString shownText(QWidget* widget) {
    if (auto* box = qobject_cast<QLineEdit*>(widget)) return box->text();
    if (auto* box = qobject_cast<QTextEdit*>(widget)) return box->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* label = dynamic_cast<TransparentLabel*>(widget)) return label->text();
    return u"(no text)"_qs;
}

struct ModalBoxSeen {
    bool answered = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString buttonText;
    bool buttonHasIcon = false;
};

// Waits (events going on) for the next modal box, records it, keeps it open
// for holdMs and then presses its OK button. Call it before the action that
// opens the box; the result fills in when the box has been answered. The
// wait ends when the result is dropped, so a box that never came does not
// leave a poll behind to take the next test's box.
inline std::shared_ptr<ModalBoxSeen> answerNextModalBox(int holdMs = 0, int timeoutMs = 5000) {
    auto seen = std::make_shared<ModalBoxSeen>();
    auto* poll = new QTimer(qApp);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(poll, &QTimer::timeout, poll, [=, watched = std::weak_ptr(seen)] {
        const std::shared_ptr<ModalBoxSeen> result = watched.lock();
        QWidget* modal = QApplication::activeModalWidget();
        if (!result || !modal) {
            if (!result || waited->elapsed() > timeoutMs) {
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box) {
            result->caption = box->windowTitle();
            result->text = box->text();
            result->icon = box->icon();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                result->buttonText = ok->text();
                result->buttonHasIcon = !ok->icon().isNull();
            }
        }
        QTimer::singleShot(holdMs, modal, [=] {
            if (box && box->button(QMessageBox::Ok))
                box->button(QMessageBox::Ok)->click();
            else
                modal->close();
            result->answered = true;
        });
    });
    poll->start(10);
    return seen;
}

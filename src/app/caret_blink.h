#pragma once
// Lets the text caret blink as the desktop's setting says, but only while the
// person is at work: after kCaretBlinkIdle without a key or a click it stays
// on, steady, and it blinks again at the next key or click. Idle, the window
// then wakes for its clock alone. The edit boxes themselves are Qt's.

#include <QObject>
#include <QTimer>
#include <chrono>

// GNOME's cursor-blink-timeout.
inline constexpr std::chrono::milliseconds kCaretBlinkIdle{10000};

class CaretBlinkLimit : public QObject {
public:
    explicit CaretBlinkLimit(QObject* parent, std::chrono::milliseconds idle = kCaretBlinkIdle);
    ~CaretBlinkLimit() override;

    bool blinking() const { return !m_stopped; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stop();

    int m_flashTime;  // the desktop's, in ms; 0 or less means it never blinks
    bool m_stopped = false;
    QTimer m_idle;
};

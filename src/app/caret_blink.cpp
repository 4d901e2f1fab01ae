/*
 * Reads the desktop's flash time once at construction and starts a single-shot idle timer. When
 * the timer fires, the flash time is set to 0. An application-wide event filter restores the flash
 * time and restarts the timer on each key or mouse press.
 */
#include "caret_blink.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

CaretBlinkLimit::CaretBlinkLimit(QObject* parent, std::chrono::milliseconds idle)
    : QObject(parent), m_flashTime(QGuiApplication::styleHints()->cursorFlashTime()) {
    m_idle.setSingleShot(true);
    m_idle.setInterval(idle);
    connect(&m_idle, &QTimer::timeout, this, [this] { stop(); });
    m_idle.start();
    qApp->installEventFilter(this);
}

CaretBlinkLimit::~CaretBlinkLimit() {
    // The flash time belongs to the application; it outlives the window.
    if (m_stopped) QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
}

void CaretBlinkLimit::stop() {
    // A desktop that never blinks leaves nothing to stop, and m_stopped stays false.
    if (m_flashTime <= 0) return;
    m_stopped = true;
    // Edit boxes follow the change at once and show a steady caret.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

bool CaretBlinkLimit::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (m_stopped) {
                m_stopped = false;
                QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
            }
            m_idle.start();
            break;
        default:
            break;
    }
    // Returning false lets every event continue on to its target.
    return false;
}

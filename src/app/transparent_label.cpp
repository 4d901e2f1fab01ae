/*
 * Paints a caption straight over its parent, with no background of its own, and reports each
 * change of the text to one optional listener.
 */
#include "transparent_label.h"

#include <QPainter>

TransparentLabel::TransparentLabel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
    // With no auto-fill and no system background, Qt paints nothing behind paintEvent, so the
    // parent shows through.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TransparentLabel::setText(const QString& text) {
    m_text = text;
    // Not opaque, so Qt repaints the parent beneath first.
    update();
    if (m_onTextChanged) m_onTextChanged(m_text);
}

void TransparentLabel::onTextChanged(std::function<void(const QString&)> callback) {
    m_onTextChanged = std::move(callback);
    // The listener is called at once, so one registered after the last setText still gets the
    // present text.
    if (m_onTextChanged) m_onTextChanged(m_text);
}

void TransparentLabel::paintEvent(QPaintEvent*) {
    constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    QPainter painter(this);
    painter.setPen(Qt::white);
    // The white copy is drawn first, so the window-text copy lands on top of it, one pixel up and
    // left.
    painter.drawText(rect().translated(1, 1), kFlags, m_text);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), kFlags, m_text);
}

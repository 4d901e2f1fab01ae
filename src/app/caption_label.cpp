/*
 * Paints a single-line plain caption from a cached QTextLayout and lays it out again only when the
 * text, the font or the contents rectangle changes, counting each layout in m_layouts. changeEvent
 * records font changes, which the cached layout cannot detect itself. Mnemonic, multi-line,
 * wrapped, rich, margined and indented labels go to QLabel's painting.
 */
#include "caption_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

void CaptionLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) m_fontChanged = true;
    QLabel::changeEvent(event);
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
    // A "&" only marks a mnemonic when a buddy is set, e.g. "&Name" with a buddy.
    const bool mnemonic = buddy() && text().contains(u'&');
    const bool lines = text().contains(u'\n');
    if (mnemonic || lines || wordWrap() || textFormat() != Qt::PlainText || margin() != 0 ||
        indent() > 0) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect();
    if (m_fontChanged || m_laidOutText != text() || m_laidOutIn != area) {
        // Laid out as QPainter::drawText lays out one line of QLabel's, and
        // placed where it places it, so both draw the same pixels.
        m_laidOut.setText(text());
        m_laidOut.setFont(font());
        m_laidOut.setCacheEnabled(true);
        m_laidOut.beginLayout();
        QTextLine line = m_laidOut.createLine();
        if (line.isValid()) line.setPosition({0, 0});
        m_laidOut.endLayout();
        const int flags = QStyle::visualAlignment(layoutDirection(), alignment());
        // The alignment decides the start point: for right-aligned text, the area's width minus
        // the text's width.
        m_origin = QFontMetricsF(font()).boundingRect(QRectF(area), flags, text()).topLeft();
        m_laidOutText = text();
        m_laidOutIn = area;
        m_fontChanged = false;
        // Counted so tests can tell that an unchanged caption was not laid out again.
        ++m_layouts;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    m_laidOut.draw(&painter, m_origin);
}

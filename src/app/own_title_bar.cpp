/*
 * Draws a replacement title bar as a child widget across the top of a window: a darker strip with
 * the window's icon, its elided title and a close button that closes the window. Pressing the left
 * button on the strip hands the move to the compositor. A change of activation repaints the bar,
 * so the title takes the active or inactive text colour. addOwnTitleBar only creates the bar;
 * whoever owns the window keeps its width up to date.
 */
#include "own_title_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

namespace {

class OwnTitleBar : public QWidget {
public:
    explicit OwnTitleBar(QWidget& window) : QWidget(&window) {
        setGeometry(0, 0, window.width(), kOwnTitleBarHeight);
        auto* close = new QToolButton(this);
        close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
        close->setAutoRaise(true);
        close->setFocusPolicy(Qt::NoFocus);
        close->setToolTip(u"关闭"_qs);
        close->setAccessibleName(u"关闭"_qs);
        // The button is square and 6 pixels shorter than the bar, which leaves 3 pixels above and
        // below it and 4 from the right edge.
        const int side = kOwnTitleBarHeight - 6;
        close->setGeometry(width() - side - 4, 3, side, side);
        QObject::connect(close, &QToolButton::clicked, &window, &QWidget::close);
        m_close = close;
    }

protected:
    // Only the close button needs moving on a resize, to keep its 4-pixel gap from the right edge;
    // everything painted follows width() at each paint.
    void resizeEvent(QResizeEvent*) override {
        m_close->move(width() - m_close->width() - 4, m_close->y());
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window).darker(108));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, height() - 1, width(), height() - 1);
        const QWidget* window = this->window();
        const int iconSide = 16;
        window->windowIcon().paint(&painter, 8, (height() - iconSide) / 2, iconSide, iconSide);
        // The title centred on the whole bar, as desktops centre it, and cut
        // short before the close button rather than run under it.
        const int room = width() - 2 * (m_close->width() + 8);
        painter.setPen(palette().color(isActiveWindow() ? QPalette::Active : QPalette::Inactive,
                                       QPalette::WindowText));
        // room keeps the button's width plus 8 free on both sides, so the centred title clears the
        // button on the right and stays centred on the whole bar.
        const QString title = fontMetrics().elidedText(window->windowTitle(), Qt::ElideRight, room);
        painter.drawText(rect(), Qt::AlignCenter, title);
    }

    void mousePressEvent(QMouseEvent* event) override {
        // The compositor moves the window; a Wayland client cannot place
        // itself.
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    }

    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ActivationChange) update();
    }

private:
    QToolButton* m_close = nullptr;
};

}  // namespace

QWidget* addOwnTitleBar(QWidget& window) {
    return new OwnTitleBar(window);
}

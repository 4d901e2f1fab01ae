#include "framed_line_edit.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QTextEdit>
#include <limits>

namespace {

int frameWidth(EditFrame frame) {
    switch (frame) {
        case EditFrame::Sunken:
            return 2;
        case EditFrame::ThinSunken:
        case EditFrame::Flat:
            return 1;
        case EditFrame::None:
            break;
    }
    return 0;
}

// QFrame's shapes for the same frames, so both kinds of box look alike.
int frameStyle(EditFrame frame) {
    switch (frame) {
        case EditFrame::Sunken:
            return QFrame::WinPanel | QFrame::Sunken;
        case EditFrame::ThinSunken:
            return QFrame::Panel | QFrame::Sunken;
        case EditFrame::Flat:
            return QFrame::Box | QFrame::Plain;
        case EditFrame::None:
            break;
    }
    return QFrame::NoFrame;
}

void setBlackOnWhite(QWidget* box) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    box->setPalette(palette);
}

}  // namespace

FramedLineEdit::FramedLineEdit(EditFrame frame, QWidget* parent)
    : QLineEdit(parent), m_frame(frame) {
    setFrame(false);
    // A box takes a text of any length, typed or pasted (Qt's default is
    // 32767 characters).
    setMaxLength(std::numeric_limits<int>::max());
    // It paints every pixel of its box, so a caret blink repaints the box
    // alone and not the group frame beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const int width = frameWidth(frame);
    setTextMargins(width, width, width, width);
    setBlackOnWhite(this);
}

void FramedLineEdit::paintEvent(QPaintEvent* event) {
    {
        QPainter background(this);
        background.fillRect(rect(), palette().base());
    }
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    switch (m_frame) {
        case EditFrame::Sunken:
            qDrawWinPanel(&painter, rect(), palette(), true);
            break;
        case EditFrame::ThinSunken:
            qDrawShadePanel(&painter, rect(), palette(), true, 1);
            break;
        case EditFrame::Flat:
            qDrawPlainRect(&painter, rect(), Qt::black, 1);
            break;
        case EditFrame::None:
            break;
    }
}

void setEditFrame(QTextEdit* box, EditFrame frame) {
    // A WinPanel is two pixels whatever the line width; the others take one.
    box->setFrameStyle(frameStyle(frame));
    box->setLineWidth(1);
    setBlackOnWhite(box);
}

#pragma once
// Edit box frames drawn the way the window definition names them: sunken (the
// three-dimensional edge), thin sunken (one pixel) and flat (a plain line),
// with black text on white. Qt's own line edit frame is the style's, and a
// style sheet, the other way to change it, makes every box slow to create and
// to paint first; so the one-line box draws its frame itself, and the
// multi-line box, being a QFrame, takes the same frame as a frame style.
// Neither limits the length of its text.

#include <QLineEdit>

#include "window_definition.h"

class QTextEdit;

class FramedLineEdit : public QLineEdit {
public:
    FramedLineEdit(EditFrame frame, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EditFrame m_frame = EditFrame::None;
};

// Gives a multi-line box the frame and the colours of the one-line boxes.
void setEditFrame(QTextEdit* box, EditFrame frame);

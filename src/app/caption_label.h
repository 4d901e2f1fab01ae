#pragma once
// A plain-text label that keeps its caption laid out (a QTextLayout) and lays
// it out again only when the caption, the font or the size changes. QLabel lays its text
// out on every paint; the clock's label is repainted every second. Labels that
// show a mnemonic for their buddy, wrap, or hold rich text are QLabel's to
// draw.

#include <QLabel>
#include <QTextLayout>

class CaptionLabel : public QLabel {
public:
    explicit CaptionLabel(QWidget* parent) : QLabel(parent) {}

    // How many times the caption has been laid out, for tests.
    int layouts() const { return m_layouts; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTextLayout m_laidOut;
    QString m_laidOutText;
    QRect m_laidOutIn;
    QPointF m_origin;
    bool m_fontChanged = false;
    int m_layouts = 0;
};

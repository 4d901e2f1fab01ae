// The label that keeps its caption laid out: it draws what QLabel draws, pixel
// for pixel, and lays the caption out again only when the caption or the font
// changes, however often it is written and repainted.
#include <QLabel>
#include <QtTest>

#include "caption_label.h"
#include "main_window.h"
#include "row_name.h"

namespace {

// Builds one label of the given type with every setting the test controls fixed: plain text, the
// alignment, the interface font, a filled background and a blue WindowText. It is resized to 240
// by 24 and grabbed, so a CaptionLabel and a QLabel given the same text and alignment can be
// compared image for image.
template <typename Label>
QImage drawn(const QString& text, Qt::Alignment alignment) {
    Label label(nullptr);
    label.setTextFormat(Qt::PlainText);
    label.setAlignment(alignment);
    label.setAutoFillBackground(true);
    label.setFont(interfaceFont());
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, QColor(0, 96, 192));
    label.setPalette(palette);
    label.setText(text);
    label.resize(240, 24);
    return label.grab().toImage();
}

}  // namespace

class TestCaptionLabel : public QObject {
    Q_OBJECT
private slots:
    void drawsWhatQLabelDraws_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        newRow("clock caption") << u"当前北京时间为：2015年4月6日14时24分59秒"_qs
                                << int(Qt::AlignLeft | Qt::AlignVCenter);
        newRow("short, right") << u"元"_qs << int(Qt::AlignRight | Qt::AlignVCenter);
        newRow("empty") << QString() << int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    void drawsWhatQLabelDraws() {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        const auto align = Qt::Alignment(alignment);
        // The rows cover a caption as long as the clock's, a one-character right-aligned caption
        // and a null text.
        QCOMPARE(drawn<CaptionLabel>(text, align), drawn<QLabel>(text, align));
    }

    // Traced: the first caption with a paint makes layouts() 1. Five more writes of the same
    // caption, each repainted, leave it at 1. A caption one second later makes it 2, and setting
    // the font makes it 3.
    void laysOutOnlyWhenTheCaptionChanges() {
        CaptionLabel label(nullptr);
        label.setTextFormat(Qt::PlainText);
        label.resize(240, 24);
        label.setText(u"当前北京时间为：2015年4月6日14时24分59秒"_qs);
        // The grab paints the label before layouts() is read.
        label.grab();
        QCOMPARE(label.layouts(), 1);
        for (int i = 0; i < 5; ++i) {
            label.setText(u"当前北京时间为：2015年4月6日14时24分59秒"_qs);
            label.grab();
        }
        QCOMPARE(label.layouts(), 1);
        label.setText(u"当前北京时间为：2015年4月6日14时25分0秒"_qs);
        label.grab();
        QCOMPARE(label.layouts(), 2);
        label.setFont(interfaceFont());
        label.grab();
        QCOMPARE(label.layouts(), 3);
    }
};

QTEST_MAIN(TestCaptionLabel)
#include "test_caption_label.moc"

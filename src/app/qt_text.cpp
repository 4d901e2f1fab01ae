#include "qt_text.h"

#include "text_encoding.h"

// Straight between GB18030 and the UTF-16 inside the QString: no UTF-8 and no
// text copied on the way.

QString qtText(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    text.resize(
        static_cast<qsizetype>(utf16FromGb18030(bytes, reinterpret_cast<char16_t*>(text.data()))));
    return text;
}

std::string byteText(const QString& text) {
    const QStringView beforeNul = QStringView(text).left(text.indexOf(QChar(0)));
    return gb18030FromUtf16(std::u16string_view(beforeNul.utf16(), beforeNul.size()));
}

QString qtLines(std::string_view bytes) {
    QString text = qtText(bytes);
    text.replace(u"\r\n"_qs, u"\n"_qs);
    return text;
}

std::string byteLines(const QString& text) {
    QString lines = text;
    lines.replace(u'\n', u"\r\n"_qs);
    return byteText(lines);
}

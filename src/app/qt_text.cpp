/*
 * Converts between GB18030 byte texts and QStrings by way of UTF-8; the line variants change only
 * the line-break form.
 */
#include "qt_text.h"

#include "text_encoding.h"

QString qtText(std::string_view bytes) {
    return QString::fromStdString(utf8FromGb18030(bytes));
}

std::string byteText(const QString& text) {
    // With no NUL, indexOf gives -1 and left(-1) keeps the whole view. For u"12\0 34", indexOf
    // gives 2 and only "12" is converted.
    return gb18030FromUtf8(QStringView(text).left(text.indexOf(QChar(0))).toUtf8().toStdString());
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

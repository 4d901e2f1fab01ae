#pragma once
// Settings files' bytes for the tests of the format and of the files: the
// byte texts of the libraries without Qt as QByteArray and back, and a text
// in the encodings a settings file may come in besides GB18030.

#include <QByteArray>
#include <QStringEncoder>
#include <string>

inline std::string text(const QByteArray& bytes) {
    return bytes.toStdString();
}

inline QByteArray fromStd(const std::string& bytes) {
    return QByteArray::fromStdString(bytes);
}

inline const QByteArray kBom("\xEF\xBB\xBF");

// A text as UTF-16 with its byte-order mark, as Windows Notepad saves
// "Unicode" (little-endian) and "Unicode big endian".
inline QByteArray utf16(const QString& text, bool bigEndian) {
    QStringEncoder encoder(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE,
                           QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

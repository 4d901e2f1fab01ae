#pragma once
// Whole files as bytes for tests on real files, and UTF-8 literals as bytes
// (file names, and the contents of files saved by a Linux editor).

#include <sys/stat.h>

#include <QtTest>
#include <string>

inline QByteArray u8(const char8_t* text) {
    return QByteArray(reinterpret_cast<const char*>(text));
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The empty array when the file cannot be read.
inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A path in the file system's encoding, as the libraries without Qt take it.
inline std::string fileSystemPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The stat of path, a link followed; all zero when it cannot be had.
inline struct stat statOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

#pragma once
// The earlier records a save keeps in 备份, in the order they were made: by
// the second in their names, then by the serial after it ("-2", "-3"), so
// that ten copies of one second read in order too.

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

#include "file_bytes.h"

// The names of the copies of 文本.txt in directory/备份, oldest first; a name
// of another form makes the list empty, so a test sees it.
inline QStringList keptRecords(const QString& directory) {
    static const QRegularExpression name(
        QString::fromUtf8(u8(u8R"(^文本-(\d{8}-\d{6})(?:-([1-9]\d*))?\.txt$)")));
    const QStringList names =
        QDir(directory + "/" + QString::fromUtf8(u8(u8"备份"))).entryList(QDir::Files);
    QList<std::tuple<QString, int, QString>> ordered;
    for (const QString& each : names) {
        const QRegularExpressionMatch match = name.match(each);
        if (!match.hasMatch()) return {};
        const int serial = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
        ordered.append({match.captured(1), serial, each});
    }
    std::ranges::sort(ordered);
    QStringList result;
    for (const auto& each : ordered) result.append(std::get<2>(each));
    return result;
}

// The bytes of each kept copy, oldest first.
inline QList<QByteArray> keptRecordBytes(const QString& directory) {
    QList<QByteArray> result;
    for (const QString& name : keptRecords(directory))
        result.append(readBytes(directory + "/" + QString::fromUtf8(u8(u8"备份")) + "/" + name));
    return result;
}

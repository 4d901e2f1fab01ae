#pragma once
// Telling a clock caption that shows the machine's own time: the caption is
// written when a refresh ends, so it may lag the test's clock by a second.

#include <QByteArray>

#include <ctime>

#include "datetime_text.h"
#include "timestamp_conversion.h"

inline const QByteArray kCaptionPrefix("当前北京时间为：");
// What the window fixture's time page (1428301499000) shows in UTC+8.
inline const QByteArray kFixtureCaption = kCaptionPrefix + "2015年4月6日14时24分59秒";

// True when caption shows the machine's clock within a second of [from, to].
inline bool showsLocalTime(const QByteArray& caption, std::time_t from, std::time_t to) {
    for (std::time_t t = from - 1; t <= to + 1; ++t)
        if (caption == kCaptionPrefix + QByteArray::fromStdString(DateTimeToText(localDateTime(t))))
            return true;
    return false;
}

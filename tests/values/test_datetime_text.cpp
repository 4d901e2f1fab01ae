// The date-time text rules on their edge cases: the field reader with its
// separators and range checks, and the Chinese writer with its limits. The
// Chinese literals here compile to the GB18030 bytes the rules work on.
#include <QtTest>

#include <climits>
#include <sstream>

#include "datetime_text.h"
#include "row_name.h"

// Lets DateTime be a QTest column type and be read back by QFETCH.
Q_DECLARE_METATYPE(DateTime)

// Lets QCOMPARE print both date-times when they differ.
char* toString(const DateTime& dt) {
    // QTest frees the returned string with delete[], which is why qstrdup, not a pointer into the
    // temporary string.
    std::ostringstream out;
    out << dt;
    return qstrdup(out.str().c_str());
}

namespace {

// The reader returns this default date-time on every rejection, and the writer shows it as the
// first day of the range.
const DateTime kFailure{};

DateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return {year, month, day, hour, minute, second};
}

}  // namespace

class TestDateTimeText : public QObject {
    Q_OBJECT
private slots:
    void textToDateTime_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<DateTime>("expected");
        const DateTime aprilSixth = at(2015, 4, 6);
        // Accepted rows first, then rejected ones; each rejected row expects kFailure, not a
        // partial result.
        newRow("dashes, colons") << QByteArray("2015-4-6 14:24:59") << at(2015, 4, 6, 14, 24, 59);
        newRow("leading zeros") << QByteArray("2015-04-06 14:24:59") << at(2015, 4, 6, 14, 24, 59);
        newRow("slashes") << QByteArray("2015/4/6") << aprilSixth;
        newRow("points") << QByteArray("2015.4.6") << aprilSixth;
        newRow("chinese date") << QByteArray("2015年4月6日") << aprilSixth;
        newRow("chinese full") << QByteArray("2015年4月6日14时24分59秒")
                               << at(2015, 4, 6, 14, 24, 59);
        newRow("chinese hour") << QByteArray("2015年4月6日14时") << at(2015, 4, 6, 14);
        newRow("mixed") << QByteArray("2015-4-6 12时30分") << at(2015, 4, 6, 12, 30);
        newRow("no seconds") << QByteArray("2015-4-6 14:24") << at(2015, 4, 6, 14, 24);
        newRow("single digits") << QByteArray("2015-4-6 9:5:7") << at(2015, 4, 6, 9, 5, 7);
        newRow("all dashes") << QByteArray("2015-4-6-12-30-15") << at(2015, 4, 6, 12, 30, 15);
        newRow("all colons") << QByteArray("2015:4:6:12:30:15") << at(2015, 4, 6, 12, 30, 15);
        newRow("full-width") << QByteArray("２０１５－４－６") << aprilSixth;
        // The ideographic space counts as the one separator between date and time, like an ASCII
        // space.
        newRow("ideographic space") << QByteArray("2015-4-6　14:24") << at(2015, 4, 6, 14, 24);
        newRow("digits only, date") << QByteArray("20150406") << aprilSixth;
        // A run of digits alone is read as year, month, day and then hour, minute and second, two
        // digits each after the four of the year.
        newRow("digits only, time") << QByteArray("20150406143000") << at(2015, 4, 6, 14, 30);
        // Each time field takes at most two digits and the rest goes on to the next: "123:45"
        // reads as hour 12, minute 3, second 45.
        newRow("three-digit hour") << QByteArray("2015-4-6 123:45") << at(2015, 4, 6, 12, 3, 45);
        // Text after the seconds mark is allowed, while the "other chinese after" row shows that a
        // minutes mark after the seconds is not.
        newRow("after the seconds mark")
            << QByteArray("2015-4-6 12:30:15秒后") << at(2015, 4, 6, 12, 30, 15);
        newRow("leap day") << QByteArray("2016-2-29") << at(2016, 2, 29);
        newRow("leap day 2000") << QByteArray("2000-2-29") << at(2000, 2, 29);
        // Years of fewer than three digits are rejected, as the "year 99" row checks; a leading
        // zero still makes a four-digit year here.
        newRow("first of range") << QByteArray("0100-1-1") << at(100, 1, 1);
        newRow("last of range") << QByteArray("9999-12-31 23:59:59")
                                << at(9999, 12, 31, 23, 59, 59);
        newRow("not a leap year") << QByteArray("2015-2-29") << kFailure;
        newRow("1900 not a leap year") << QByteArray("1900-2-29") << kFailure;
        newRow("april 31") << QByteArray("2015-4-31") << kFailure;
        newRow("month 13") << QByteArray("2015-13-1") << kFailure;
        newRow("month 0") << QByteArray("2015-0-1") << kFailure;
        newRow("year 99") << QByteArray("99-1-1") << kFailure;
        newRow("hour 24") << QByteArray("2015-4-6 24:00:00") << kFailure;
        newRow("minute 60") << QByteArray("2015-4-6 12:60") << kFailure;
        newRow("second 60") << QByteArray("2015-4-6 12:30:60") << kFailure;
        newRow("fraction of a second") << QByteArray("2015-4-6 12:30:15.5") << kFailure;
        newRow("trailing space") << QByteArray("2015-4-6 12:30:15 ") << kFailure;
        newRow("leading space") << QByteArray(" 2015-4-6") << kFailure;
        newRow("two spaces") << QByteArray("2015-4-6  12:30") << kFailure;
        newRow("day mark and space") << QByteArray("2015年4月6日 12:30") << kFailure;
        newRow("two separators") << QByteArray("2015--4-6") << kFailure;
        newRow("T") << QByteArray("2015-4-6T12:30") << kFailure;
        newRow("tab after the day") << QByteArray("2015-4-6\t12:30") << kFailure;
        newRow("no day") << QByteArray("2015-4") << kFailure;
        newRow("year only") << QByteArray("2015") << kFailure;
        newRow("empty") << QByteArray() << kFailure;
        // A trailing byte that begins a double-byte character but has no second byte is dropped,
        // and the date before it is kept.
        newRow("cut-off character") << QByteArray("2015-4-6\xC3") << aprilSixth;
        newRow("other chinese after") << QByteArray("2015-4-6 12:30:15分") << kFailure;
    }
    void textToDateTime() {
        QFETCH(QByteArray, input);
        QFETCH(DateTime, expected);
        QCOMPARE(TextToDateTime(input.toStdString()), expected);
    }

    void dateTimeToText_data() {
        QTest::addColumn<DateTime>("value");
        QTest::addColumn<QByteArray>("shown");
        // The writer leaves out trailing zero fields but keeps zeros before a field that is shown,
        // as the "zero minute" and "zero hour" rows show.
        newRow("seconds") << at(2015, 4, 6, 14, 24, 59) << QByteArray("2015年4月6日14时24分59秒");
        newRow("minutes") << at(2015, 4, 6, 14, 24) << QByteArray("2015年4月6日14时24分");
        newRow("hour") << at(2015, 4, 6, 14) << QByteArray("2015年4月6日14时");
        newRow("noon") << at(2015, 4, 6, 12) << QByteArray("2015年4月6日12时");
        newRow("zero minute") << at(2015, 4, 6, 14, 0, 9) << QByteArray("2015年4月6日14时0分9秒");
        newRow("zero hour") << at(2015, 4, 6, 0, 30) << QByteArray("2015年4月6日0时30分");
        newRow("zero hour, minute")
            << at(2015, 4, 6, 0, 0, 5) << QByteArray("2015年4月6日0时0分5秒");
        newRow("midnight") << at(2015, 4, 6) << QByteArray("2015年4月6日");
        newRow("failure") << kFailure << QByteArray("100年1月1日");
        // On the range's first and last day only the date is written, whatever the time; the
        // "second day, noon" row shows the hour returning a day later.
        newRow("first day, noon") << at(100, 1, 1, 12) << QByteArray("100年1月1日");
        newRow("second day, noon") << at(100, 1, 2, 12) << QByteArray("100年1月2日12时");
        newRow("last day") << at(9999, 12, 31) << QByteArray("9999年12月31日");
        newRow("last moment") << at(9999, 12, 31, 23, 59, 59) << QByteArray("9999年12月31日");
        // In GB18030 this is 14 ASCII digits and six two-byte characters, 26 bytes, the most
        // dateTimeToText allows.
        newRow("longest text") << at(2015, 12, 31, 23, 59, 59)
                               << QByteArray("2015年12月31日23时59分59秒");
        newRow("before the range") << at(50, 6, 1, 8) << QByteArray("100年1月1日");
        newRow("after the range") << at(12000, 1, 1) << QByteArray("9999年12月31日");
        // Fields out of range are carried into the larger ones before writing, both forwards and
        // back.
        newRow("day carries") << at(2015, 4, 31) << QByteArray("2015年5月1日");
        newRow("seconds carry") << at(2015, 12, 31, 23, 59, 60) << QByteArray("2016年1月1日");
        newRow("month carries") << at(2015, 13, 1) << QByteArray("2016年1月1日");
        newRow("month 0 carries back") << at(2015, 0, 1) << QByteArray("2014年12月1日");
        newRow("day 0 carries back") << at(2016, 3, 0) << QByteArray("2016年2月29日");
        newRow("hour -1 carries back") << at(2000, 1, 1, -1) << QByteArray("1999年12月31日23时");
        // Day 16897 of January is 16896 days after the first of that month.
        newRow("days carry into years") << at(1970, 1, 16897) << QByteArray("2016年4月5日");
        // Years beyond 32767 and far below the range still carry exactly.
        newRow("year beyond 32767 carried back")
            << at(40015, -455996, 6) << QByteArray("2015年4月6日");
        // Extreme fields must still carry without overflow and clamp to the nearest end of the
        // range.
        newRow("largest year") << at(INT_MAX, 1, 1) << QByteArray("9999年12月31日");
        newRow("smallest year") << at(INT_MIN, 1, 1) << QByteArray("100年1月1日");
        newRow("largest fields") << at(INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX)
                                 << QByteArray("9999年12月31日");
        newRow("smallest fields") << at(INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN)
                                  << QByteArray("100年1月1日");
    }
    void dateTimeToText() {
        QFETCH(DateTime, value);
        QFETCH(QByteArray, shown);
        const std::string text = DateTimeToText(value);
        QCOMPARE(QByteArray::fromStdString(text), shown);
        // Checked on every row, so no input, however far out of range, can give a longer text.
        QVERIFY(text.size() <= 26);
    }

    // Every date-time the reader accepts comes back from its own text in
    // the Chinese form, and the failure date-time from "100年1月1日".
    void roundTrip_data() {
        QTest::addColumn<DateTime>("value");
        // Rows pick the cases where the writer leaves fields out: zero parts, a lone hour, and the
        // failure value.
        newRow("full") << at(2015, 4, 6, 14, 24, 59);
        newRow("zero parts") << at(2015, 4, 6, 0, 0, 5);
        newRow("hour only") << at(2015, 4, 6, 14);
        newRow("failure") << kFailure;
        newRow("leap day") << at(2024, 2, 29, 23, 59);
    }
    void roundTrip() {
        QFETCH(DateTime, value);
        // The writer's output must always be text the reader accepts and reads back to the same
        // value.
        QCOMPARE(TextToDateTime(DateTimeToText(value)), value);
    }
};

// No QApplication is created, since these tests use no widgets or events.
QTEST_APPLESS_MAIN(TestDateTimeText)
#include "test_datetime_text.moc"

// The timestamp text as a local date text, in fixed zones: the ECMAScript
// reading of the number, the cut toward zero, the limits of a time value,
// the texts that give no date, and the reassembly of the engine's fields.
#include <QtTest>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <sstream>

#include "row_name.h"
#include "timestamp_conversion.h"

namespace {

// Runs the body with TZ set to zone and puts the machine's zone back after.
class ZoneScope {
public:
    // Saves TZ and whether it was set at all, since an unset TZ and an empty one select different
    // zones. tzset makes the C library read TZ again before the row converts.
    explicit ZoneScope(const char* zone)
        : m_saved(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    // Restores the earlier state exactly, unsetting TZ if it was unset, then calls tzset so later
    // rows do not keep this zone.
    ~ZoneScope() {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_saved;
    bool m_had;
};

// Turns an absent date into the same literal kNoDate holds, so one QByteArray column can expect
// either outcome.
QByteArray shown(const std::optional<std::string>& dateText) {
    return dateText ? QByteArray::fromStdString(*dateText) : QByteArray("(no date)");
}

// New York changes its offset over the year, which the summer (-4) and winter (-5) rows rely on.
constexpr char kShanghai[] = "Asia/Shanghai";
constexpr char kUtc[] = "UTC";
constexpr char kNewYork[] = "America/New_York";
const QByteArray kNoDate("(no date)");

}  // namespace

class TestTimestampConversion : public QObject {
    Q_OBJECT
private slots:
    // Timestamps are milliseconds since 1970 UTC, shown in the row's zone. 1428301499000 ms is
    // 1428301499 s, which is 06:24:59 on 6 April 2015 in UTC and 14:24:59 at UTC+8. Month and day
    // have no leading zeros, but the time fields do.
    void timestampToDateText_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("timestamp");
        QTest::addColumn<QByteArray>("dateText");
        struct Row {
            const char* name;
            const char* zone;
            QByteArray timestamp;
            QByteArray dateText;
        };
        // Empty or blank text reads as 0, so New York shows 19:00 on the eve of 1970. Hex needs
        // "0x" with no sign, and 0X14C8D674A78 equals 1428301499000. A fraction is cut toward zero
        // before seconds are taken, so -1000.5 becomes -1000 ms (23:59:59), while -1001 ms falls a
        // second earlier (23:59:58). ±8.64e15 ms bound an ECMAScript time value, and one more
        // gives no date. In the 5200-zero row the mantissa is 10^-5201, so 10^5213 makes 10^12.
        const Row rows[] = {
            {"UTC+8", kShanghai, "1428301499000", "2015-4-6 14:24:59"},
            {"UTC", kUtc, "1428301499000", "2015-4-6 06:24:59"},
            {"New York summer", kNewYork, "1428301499000", "2015-4-6 02:24:59"},
            {"New York winter", kNewYork, "1420070400000", "2014-12-31 19:00:00"},
            {"empty in UTC+8", kShanghai, "", "1970-1-1 08:00:00"},
            {"0 in UTC+8", kShanghai, "0", "1970-1-1 08:00:00"},
            {"empty in UTC", kUtc, "", "1970-1-1 00:00:00"},
            {"blank in UTC", kUtc, " \t ", "1970-1-1 00:00:00"},
            {"0 in New York", kNewYork, "0", "1969-12-31 19:00:00"},
            {"white space around", kShanghai, " \t1428301499000\f\v ", "2015-4-6 14:24:59"},
            {"ideographic space around", kShanghai,
             "\xA1\xA1"
             "1428301499000\xA1\xA1",
             "2015-4-6 14:24:59"},
            {"fraction cut", kUtc, "1428301499999.9", "2015-4-6 06:24:59"},
            {"hex", kUtc, "0x10", "1970-1-1 00:00:00"},
            {"hex timestamp", kUtc, "0X14C8D674A78", "2015-4-6 06:24:59"},
            {"hex after many zeros", kUtc, "0x" + QByteArray(300, '0') + "10", "1970-1-1 00:00:00"},
            {"hex beyond every double", kUtc, "0x" + QByteArray(300, 'f'), kNoDate},
            {"exponent", kUtc, "1e12", "2001-9-9 01:46:40"},
            {"signed exponent", kUtc, "+1.5E+12", "2017-7-14 02:40:00"},
            {"leading point", kUtc, ".5e4", "1970-1-1 00:00:05"},
            {"tiny", kUtc, "1e-400", "1970-1-1 00:00:00"},
            {"exponent beyond 64 bits", kUtc, "1e-99999999999999999999999", "1970-1-1 00:00:00"},
            // No cap on the exponent: the fraction's zeros bring 10^5213 back.
            {"exponent beyond 5200", kUtc, "0." + QByteArray(5200, '0') + "1e5213",
             "2001-9-9 01:46:40"},
            {"-1", kUtc, "-1", "1969-12-31 23:59:59"},
            {"-1000.5 cut toward zero", kUtc, "-1000.5", "1969-12-31 23:59:59"},
            {"-1001", kUtc, "-1001", "1969-12-31 23:59:58"},
            {"largest", kUtc, "8.64e15", "275760-9-13 00:00:00"},
            {"smallest", kUtc, "-8.64e15", "-271821-4-20 00:00:00"},
            {"just above", kUtc, "8640000000000001", kNoDate},
            {"far above", kUtc, "1e400", kNoDate},
            {"Infinity", kUtc, "Infinity", kNoDate},
            {"abc", kShanghai, "abc", kNoDate},
            {"unit behind", kShanghai, "1428301499000ms", kNoDate},
            {"space inside", kShanghai, "1428 301499000", kNoDate},
            {"signed hex", kUtc, "-0x10", kNoDate},
            {"bare 0x", kUtc, "0x", kNoDate},
            {"bare exponent", kUtc, "1e", kNoDate},
            {"bare point", kUtc, ".", kNoDate},
            {"line break", kShanghai, "1428301499000\n", kNoDate},
            {"carriage return", kShanghai, "14283\r01499000", kNoDate},
            {"quote", kShanghai, "1428301499000'", kNoDate},
            {"script", kShanghai, "0');alert('", kNoDate},
            {"backslash", kShanghai, "1\\x30", kNoDate},
            {"two-byte character", kShanghai, "\xC4\xEA", kNoDate},
        };
        for (const Row& row : rows)
            newRow(row.name) << QByteArray(row.zone) << row.timestamp << row.dateText;
    }
    // The scope is made before the conversion so the conversion reads the row's zone. Because
    // QCOMPARE returns on failure, its destructor is what restores TZ. Tab, form feed, vertical
    // tab, space and the ideographic space are trimmed around the number, but a trailing line feed
    // gives no date.
    void timestampToDateText() {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, timestamp);
        QFETCH(QByteArray, dateText);
        ZoneScope scope(zone.constData());
        QCOMPARE(shown(TimestampToDateText(timestamp.toStdString())), dateText);
    }

    // A lone lead byte without its pair is not blank, and neither is " 0 "; "\r\n" counts as blank
    // here, though inside a number it gives no date.
    void blankTimestamp_data() {
        QTest::addColumn<QByteArray>("timestamp");
        QTest::addColumn<bool>("blank");
        newRow("empty") << QByteArray() << true;
        newRow("white space") << QByteArray(" \t\r\n") << true;
        newRow("ideographic space") << QByteArray("\xA1\xA1 ") << true;
        newRow("0") << QByteArray(" 0 ") << false;
        newRow("lead byte alone") << QByteArray("\xA1") << false;
    }
    void blankTimestamp() {
        QFETCH(QByteArray, timestamp);
        QFETCH(bool, blank);
        QCOMPARE(isBlankTimestamp(timestamp.toStdString()), blank);
    }

    // The engine text holds six space-separated fields: weekday, month name, day, time, offset as
    // UTC±HHMM, and year. At the same instant New York shows -0400 because April is in its summer
    // time.
    void engineDateText_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QByteArray>("engineText");
        newRow("UTC+8") << QByteArray(kShanghai) << qint64(1428301499000)
                        << QByteArray("Mon Apr 6 14:24:59 UTC+0800 2015");
        newRow("UTC-4") << QByteArray(kNewYork) << qint64(1428301499000)
                        << QByteArray("Mon Apr 6 02:24:59 UTC-0400 2015");
        newRow("UTC") << QByteArray(kUtc) << qint64(0)
                      << QByteArray("Thu Jan 1 00:00:00 UTC+0000 1970");
        newRow("beyond") << QByteArray(kUtc) << qint64(8640000000000001) << kNoDate;
    }
    void engineDateText() {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, milliseconds);
        QFETCH(QByteArray, engineText);
        ZoneScope scope(zone.constData());
        QCOMPARE(shown(::engineDateText(milliseconds)), engineText);
    }

    // localDateTime streams a zero-padded "YYYY-MM-DD HH:MM:SS"; -1 s at UTC-5 is 18:59:59.
    void localDateTime_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QByteArray>("shown");
        newRow("UTC+8") << QByteArray(kShanghai) << qint64(1428301499)
                        << QByteArray("2015-04-06 14:24:59");
        newRow("UTC") << QByteArray(kUtc) << qint64(0) << QByteArray("1970-01-01 00:00:00");
        newRow("UTC-5, before 1970")
            << QByteArray(kNewYork) << qint64(-1) << QByteArray("1969-12-31 18:59:59");
    }
    void localDateTime() {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, seconds);
        QFETCH(QByteArray, shown);
        ZoneScope scope(zone.constData());
        std::ostringstream text;
        text << ::localDateTime(static_cast<std::time_t>(seconds));
        QCOMPARE(QByteArray::fromStdString(text.str()), shown);
    }

    // Fields split on single spaces and come back as year-month-day time, and only exact
    // three-letter month names become numbers. Fields past the sixth are dropped. With two spaces,
    // the empty second field shifts the rest: "UTC+0800" fills the year slot, the empty field the
    // month, "Apr" the day and "6" the time. A trailing space or only five fields give no date.
    void dateTextFromEngineText_data() {
        QTest::addColumn<QByteArray>("engineText");
        QTest::addColumn<QByteArray>("dateText");
        newRow("six fields") << QByteArray("Mon Apr 6 14:24:59 UTC+0800 2015")
                             << QByteArray("2015-4-6 14:24:59");
        newRow("Dec") << QByteArray("Sun Dec 6 14:24:59 UTC+0800 2015")
                      << QByteArray("2015-12-6 14:24:59");
        newRow("Sept unchanged") << QByteArray("Sun Sept 6 14:24:59 UTC+0800 2015")
                                 << QByteArray("2015-Sept-6 14:24:59");
        newRow("dec unchanged") << QByteArray("Sun dec 6 14:24:59 UTC+0800 2015")
                                << QByteArray("2015-dec-6 14:24:59");
        newRow("seventh field") << QByteArray("Mon Apr 6 14:24:59 UTC+0800 2015 (CST)")
                                << QByteArray("2015-4-6 14:24:59");
        newRow("space first") << QByteArray(" Apr 6 14:24:59 UTC+0800 2015")
                              << QByteArray("2015-4-6 14:24:59");
        newRow("two spaces") << QByteArray("Mon  Apr 6 14:24:59 UTC+0800 2015")
                             << QByteArray("UTC+0800--Apr 6");
        newRow("space last") << QByteArray("Mon Apr 6 14:24:59 UTC+0800 ") << kNoDate;
        newRow("five fields") << QByteArray("Mon Apr 6 14:24:59 2015") << kNoDate;
        newRow("empty") << QByteArray() << kNoDate;
        // The 0x81 byte takes the following space as its pair, so no split happens there and too
        // few fields remain, unlike the plain leading-space row.
        newRow("space as a trail byte")
            << QByteArray("\x81 Apr 6 14:24:59 UTC+0800 2015") << kNoDate;
    }
    void dateTextFromEngineText() {
        QFETCH(QByteArray, engineText);
        QFETCH(QByteArray, dateText);
        // ::dateTextFromEngineText is qualified because the slot bears the same name.
        QCOMPARE(shown(::dateTextFromEngineText(engineText.toStdString())), dateText);
    }
};

QTEST_APPLESS_MAIN(TestTimestampConversion)
#include "test_timestamp_conversion.moc"

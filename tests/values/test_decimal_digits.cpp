// The digit readers under every number of the program: a digit run held at
// its cap or cut at its limit, and the nearest double of a decimal value,
// rounding and the ends of the double range included.
#include <QtTest>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>

#include "decimal_digits.h"
#include "row_name.h"

namespace {

// The largest quint64. As the cap it leaves only the 64-bit range to stop the value, and a run one
// past it is held at this value while its length still counts all 20 digits.
constexpr quint64 kMax = std::numeric_limits<quint64>::max();

}  // namespace

class TestDecimalDigits : public QObject {
    Q_OBJECT
private slots:
    // Reading must not follow a locale that a GUI toolkit may switch on.
    void initTestCase() { std::setlocale(LC_ALL, "C"); }

    // Reading starts at the first byte and stops at the first byte that is not an ASCII digit or
    // after maxDigits digits. The value is held at cap once it would pass it, but length still
    // counts every digit taken, leading zeros included. A text that starts with no digit,
    // including one that starts with a sign or a space, gives value 0 and length 0.
    void readDigitRun_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<quint64>("cap");
        QTest::addColumn<qulonglong>("maxDigits");
        QTest::addColumn<quint64>("value");
        QTest::addColumn<int>("length");
        // With kNoDigitLimit as maxDigits, the run ends only at a non-digit or at the text's end,
        // so forty zeros and "17" give length 42.
        const qulonglong all = kNoDigitLimit;
        newRow("year") << QByteArray("2015-4-6") << kMax << all << quint64(2015) << 4;
        // Of "20150406" with limit 4, only "2015" is taken and the other four digits stay unread.
        newRow("cut at the limit")
            << QByteArray("20150406") << kMax << qulonglong(4) << quint64(2015) << 4;
        newRow("fewer than the limit")
            << QByteArray("7:") << kMax << qulonglong(2) << quint64(7) << 1;
        newRow("limit 0") << QByteArray("12") << kMax << qulonglong(0) << quint64(0) << 0;
        newRow("leading zeros") << QByteArray("0042x") << kMax << all << quint64(42) << 4;
        newRow("forty zeros") << QByteArray(40, '0') + "17" << kMax << all << quint64(17) << 42;
        // 99999 passes the cap of 1000, so the value stays at 1000 while all five digits count as
        // read.
        newRow("held at the cap") << QByteArray("99999") << quint64(1000) << all << quint64(1000)
                                  << 5;
        newRow("at the cap") << QByteArray("1000") << quint64(1000) << all << quint64(1000) << 4;
        newRow("below the cap") << QByteArray("999") << quint64(1000) << all << quint64(999) << 3;
        newRow("largest") << QByteArray("18446744073709551615") << kMax << all << kMax << 20;
        newRow("one past the largest")
            << QByteArray("18446744073709551616") << kMax << all << kMax << 20;
        // Thirty 9s overflow 64 bits, yet the cap of 5 holds the value and the length is 30.
        newRow("beyond 64 bits, capped")
            << QByteArray(30, '9') << quint64(5) << all << quint64(5) << 30;
        newRow("empty") << QByteArray() << kMax << all << quint64(0) << 0;
        newRow("letter first") << QByteArray("x1") << kMax << all << quint64(0) << 0;
        newRow("sign first") << QByteArray("+1") << kMax << all << quint64(0) << 0;
        newRow("space first") << QByteArray(" 1") << kMax << all << quint64(0) << 0;
        // The two bytes of a full-width digit are not ASCII digits, so nothing is read.
        newRow("full-width digit") << QByteArray("\xA3\xB1") << kMax << all << quint64(0) << 0;
    }
    void readDigitRun() {
        QFETCH(QByteArray, text);
        QFETCH(quint64, cap);
        QFETCH(qulonglong, maxDigits);
        QFETCH(quint64, value);
        QFETCH(int, length);
        // The :: reaches the free readDigitRun, which this slot of the same name would otherwise
        // hide.
        const DigitRun run = ::readDigitRun(text.toStdString(), cap, maxDigits);
        QCOMPARE(run.value, value);
        QCOMPARE(run.length, std::size_t(length));
    }

    // Each row gives a sign, the integer and fraction digits and a decimal exponent, and expects
    // the double nearest to ±integer.fraction × 10^exponent. For "zeros around", 000.000123 × 10^2
    // is 0.0123. With 5200 fraction zeros and then a 1, the fraction is 10^-5201, and times
    // 10^5213 that is 10^12.
    void decimalToDouble_data() {
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QByteArray>("integer");
        QTest::addColumn<QByteArray>("fraction");
        QTest::addColumn<qlonglong>("exponent");
        QTest::addColumn<double>("value");
        const double inf = std::numeric_limits<double>::infinity();
        newRow("123.45") << false << QByteArray("123") << QByteArray("45") << 0LL << 123.45;
        newRow("-.5") << true << QByteArray() << QByteArray("5") << 0LL << -0.5;
        newRow("1e3") << false << QByteArray("1") << QByteArray() << 3LL << 1000.0;
        newRow("zeros around") << false << QByteArray("000") << QByteArray("000123") << 2LL
                               << 0.0123;
        newRow("trailing zeros") << false << QByteArray("1200") << QByteArray("00") << -2LL << 12.0;
        newRow("0.1") << false << QByteArray("0") << QByteArray("1") << 0LL << 0.1;
        // Halfway between 1 and the next double: to even, so 1.
        newRow("halfway to even") << false << QByteArray("1")
                                  << QByteArray(
                                         "00000000000000011102230246251565404236316680908203125")
                                  << 0LL << 1.0;
        // One digit past the exact halfway value tips the rounding up to the next double above 1.
        newRow("just above halfway")
            << false << QByteArray("1")
            << QByteArray("000000000000000111022302462515654042363166809082031251") << 0LL
            << std::nextafter(1.0, 2.0);
        // 17976931348623157 × 10^292 is 1.7976931348623157e308, the largest finite double.
        newRow("largest double") << false << QByteArray("17976931348623157") << QByteArray()
                                 << 292LL << std::numeric_limits<double>::max();
        newRow("beyond the largest") << false << QByteArray("18") << QByteArray() << 307LL << inf;
        newRow("far beyond") << true << QByteArray("1") << QByteArray() << 400LL << -inf;
        // An exponent of 10^18 must still give infinity.
        newRow("exponent far beyond")
            << false << QByteArray("1") << QByteArray() << 1'000'000'000'000'000'000LL << inf;
        newRow("smallest subnormal") << false << QByteArray("5") << QByteArray() << -324LL
                                     << std::numeric_limits<double>::denorm_min();
        // 2e-324 is below half the smallest subnormal, so it rounds to zero; the row above it,
        // 5e-324, rounds up to that subnormal.
        newRow("below half the smallest")
            << false << QByteArray("2") << QByteArray() << -324LL << 0.0;
        newRow("far below") << true << QByteArray("1") << QByteArray() << -400LL << -0.0;
        // Leading zeros of the fraction bring an exponent back into range.
        newRow("zeros then a large exponent")
            << false << QByteArray("0") << QByteArray(5200, '0') + "1" << 5213LL << 1e12;
        // With no nonzero digit the exponent has no effect and only the sign is left, as -0.0.
        newRow("no digit") << true << QByteArray() << QByteArray() << 5LL << -0.0;
        newRow("zeros only") << true << QByteArray("000") << QByteArray("0") << 9LL << -0.0;
    }
    // ::decimalToDouble is needed below because this slot hides the free function of that name.
    void decimalToDouble() {
        QFETCH(bool, negative);
        QFETCH(QByteArray, integer);
        QFETCH(QByteArray, fraction);
        QFETCH(qlonglong, exponent);
        QFETCH(double, value);
        const double read =
            ::decimalToDouble(negative, integer.toStdString(), fraction.toStdString(), exponent);
        // Bit for bit, so that the sign of a zero counts.
        QCOMPARE(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(value));
    }
};

// QTEST_APPLESS_MAIN writes main without creating an application object.
QTEST_APPLESS_MAIN(TestDecimalDigits)
#include "test_decimal_digits.moc"

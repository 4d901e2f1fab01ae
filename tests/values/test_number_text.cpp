// The number-text rules on their edge cases: the folding table, the two
// readers and the 13-digit form. Full-width texts are written as Chinese
// literals, which the compiler turns into GB18030 bytes.
#include <QtTest>

#include <bit>
#include <clocale>
#include <cmath>
#include <limits>

#include "number_text.h"
#include "row_name.h"

namespace {

// The table columns hold QByteArray, while the functions under test are given std::string; these
// two helpers convert between them.
QByteArray bytes(const std::string& s) {
    return QByteArray::fromStdString(s);
}
std::string text(const QByteArray& b) {
    return b.toStdString();
}

// The long texts behind the exponent-cap rows: 10^-(zeros+1) scaled back up.
QByteArray tinyTimesTenTo(int zeros, const char* exponent) {
    // tinyTimesTenTo(5199, "5200") gives "0.", 5199 zeros, then "1e5200": that is 10^-5200 ×
    // 10^5200, which is 1.
    return "0." + QByteArray(zeros, '0') + "1e" + exponent;
}

}  // namespace

class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    // The readers must not follow a locale that a GUI toolkit may switch on.
    void initTestCase() { std::setlocale(LC_ALL, "C"); }

    // Row 3, lead 0xA3 with a trail from 0xA1 to 0xFE, folds to the ASCII byte trail − 0x80: A3 A1
    // gives 0x21 '!', A3 A4 gives '$' and A3 FE gives '~'. Of row 1, lead 0xA1, only A1 A1 (the
    // ideographic space), A1 AB and the stars A1 EE and A1 EF fold. Every other double-byte
    // character stays as it is.
    void foldFullWidth_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("folded");
        newRow("ascii") << QByteArray("ab 1.5") << QByteArray("ab 1.5");
        newRow("digits and point") << QByteArray("１２３．５") << QByteArray("123.5");
        newRow("signs and letters") << QByteArray("＋－Ｅｅ：／") << QByteArray("+-Ee:/");
        newRow("row 3 first") << QByteArray("\xA3\xA1") << QByteArray("!");
        newRow("yen to dollar") << QByteArray("\xA3\xA4") << QByteArray("$");
        newRow("macron to tilde") << QByteArray("\xA3\xFE") << QByteArray("~");
        // Trails 0xA0 and 0xFF lie outside the folded range, so both pairs stay.
        newRow("row 3 outside") << QByteArray("\xA3\xA0\xA3\xFF") << QByteArray("\xA3\xA0\xA3\xFF");
        newRow("ideographic space") << QByteArray(
                                           "\xA1\xA1"
                                           "1")
                                    << QByteArray(" 1");
        newRow("full-width tilde") << QByteArray("\xA1\xAB") << QByteArray("~");
        newRow("stars") << QByteArray("\xA1\xEE\xA1\xEF") << QByteArray("**");
        newRow("row 1 other") << QByteArray("\xA1\xA2\xA1\xAC") << QByteArray("\xA1\xA2\xA1\xAC");
        newRow("chinese kept") << QByteArray("100元") << QByteArray("100元");
        // The byte after a lead byte belongs to it, even when it is ASCII.
        newRow("ascii trail") << QByteArray(
                                     "\x81"
                                     "1x")
                              << QByteArray(
                                     "\x81"
                                     "1x");
        // A lead byte cut off by the text's end is dropped, not kept.
        newRow("cut off lead") << QByteArray("12\xA3") << QByteArray("12");
        newRow("empty") << QByteArray() << QByteArray();
    }
    void foldFullWidth() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, folded);
        QCOMPARE(bytes(FoldFullWidth(text(input))), folded);
    }

    // Results are compared as NumberToText shows them.
    void textToNumber_data() {
        // After folding, leading whitespace is skipped, ideographic space included, and one sign
        // may stand directly before the mantissa. The exponent takes e, E, d or D with an optional
        // sign; without digits it is ignored, so "1e+" reads as 1. Reading stops at the first byte
        // that fits nowhere, and a text with no mantissa digit reads as 0.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("shown");
        newRow("plain") << QByteArray("123.45") << QByteArray("123.45");
        newRow("spaces, unit") << QByteArray("  -12.5kg") << QByteArray("-12.5");
        newRow("plus") << QByteArray("+7") << QByteArray("7");
        newRow("leading zeros") << QByteArray("00012") << QByteArray("12");
        newRow("1e3") << QByteArray("1e3") << QByteArray("1000");
        newRow("1E3") << QByteArray("1E3") << QByteArray("1000");
        newRow("1d3") << QByteArray("1d3") << QByteArray("1000");
        newRow("1D-2") << QByteArray("1D-2") << QByteArray("0.01");
        newRow("1e") << QByteArray("1e") << QByteArray("1");
        newRow("1e+") << QByteArray("1e+") << QByteArray("1");
        newRow(".5") << QByteArray(".5") << QByteArray("0.5");
        newRow("5.") << QByteArray("5.") << QByteArray("5");
        newRow("empty") << QByteArray() << QByteArray("0");
        newRow("point alone") << QByteArray(".") << QByteArray("0");
        newRow("minus alone") << QByteArray("-") << QByteArray("0");
        newRow("abc") << QByteArray("abc") << QByteArray("0");
        newRow("--5") << QByteArray("--5") << QByteArray("0");
        newRow("+-5") << QByteArray("+-5") << QByteArray("0");
        newRow("space after sign") << QByteArray("- 5") << QByteArray("0");
        newRow("tab, line feed, space") << QByteArray("\t\n 42") << QByteArray("42");
        newRow("ideographic space") << QByteArray("　42") << QByteArray("42");
        newRow("full-width") << QByteArray("１２３．５") << QByteArray("123.5");
        newRow("full-width minus") << QByteArray("－５") << QByteArray("-5");
        // There is no digit grouping: reading stops at the comma.
        newRow("grouping") << QByteArray("1,234") << QByteArray("1");
        newRow("two points") << QByteArray("1.2.3") << QByteArray("1.2");
        newRow("inner space") << QByteArray("12 34") << QByteArray("12");
        newRow("sign after mantissa") << QByteArray("5+3") << QByteArray("5");
        // Neither hexadecimal nor the words inf and nan are read; each gives 0.
        newRow("hex") << QByteArray("0x1A") << QByteArray("0");
        newRow("inf") << QByteArray("inf") << QByteArray("0");
        newRow("nan") << QByteArray("nan") << QByteArray("0");
        newRow("yuan") << QByteArray("100元") << QByteArray("100");
        // The full-width yen folds to '$', which cannot start a number, so the text reads as 0.
        newRow("full-width yen") << QByteArray("￥100") << QByteArray("0");
        // 1e400 overflows to infinity, shown as 1.#INF.
        newRow("1e400") << QByteArray("1e400") << QByteArray("1.#INF");
        newRow("-1e400") << QByteArray("-1e400") << QByteArray("-1.#INF");
        newRow("1e-400") << QByteArray("1e-400") << QByteArray("0");
        newRow("-0") << QByteArray("-0") << QByteArray("0");
        // Texts shown by NumberToText read back: 1e+013 is 10^13 again, while 1.#INF and -1.#IND
        // stop at '#' and keep only their leading digit.
        newRow("shown 1e+013") << QByteArray("1e+013") << QByteArray("1e+013");
        newRow("shown 1.#INF") << QByteArray("1.#INF") << QByteArray("1");
        newRow("shown -1.#IND") << QByteArray("-1.#IND") << QByteArray("-1");
        // Read back and shown again, the largest double comes out at 13 significant digits.
        newRow("largest finite") << QByteArray("1.7976931348623157e308")
                                 << QByteArray("1.797693134862e+308");
        // 1.7976931348623159e308 lies past where rounding still stays at the largest double, so it
        // gives infinity.
        newRow("just overflows") << QByteArray("1.7976931348623159e308") << QByteArray("1.#INF");
        newRow("smallest subnormal")
            << QByteArray("4.9406564584124654e-324") << QByteArray("4.940656458412e-324");
        // This value sits just below half the smallest subnormal and rounds to 0.
        newRow("below half the subnormal")
            << QByteArray("2.4703282292062327e-324") << QByteArray("0");
        // The zeros on both sides of the point carry no weight: 0.000125 × 10^3 is 0.125.
        newRow("zeros move the point") << QByteArray("000.000125e3") << QByteArray("0.125");
        // An exponent with more digits than 64 bits can hold still reads as a huge or tiny power,
        // giving infinity here and 0 in the next row.
        newRow("huge exponent digits")
            << QByteArray("1e99999999999999999999999") << QByteArray("1.#INF");
        newRow("tiny exponent digits")
            << QByteArray("1e-99999999999999999999999") << QByteArray("0");
        // A zero mantissa stays 0 whatever the exponent.
        newRow("zero, huge exponent") << QByteArray("0e999999") << QByteArray("0");
        // An exponent above 5200 counts as 5201, so a mantissa of 10^-5201
        // comes back to 1 for any such exponent.
        newRow("exponent 5200 kept") << tinyTimesTenTo(5199, "5200") << QByteArray("1");
        // 5200 zeros and then a 1 is 10^-5201, and 10^5201 brings it back to 1.
        newRow("exponent 5201") << tinyTimesTenTo(5200, "5201") << QByteArray("1");
        // The exponent 99999 is read as 5201, so this too gives 1 rather than infinity.
        newRow("exponent capped") << tinyTimesTenTo(5200, "99999") << QByteArray("1");
        // 400 nines times 10^-400 is 1 − 10^-400, which rounds to the double 1.
        newRow("long mantissa") << QByteArray(400, '9') + "e-400" << QByteArray("1");
    }
    // Each row is read and then shown, so both functions work on every row.
    void textToNumber() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, shown);
        QCOMPARE(bytes(NumberToText(TextToNumber(text(input)))), shown);
    }

    // Only a mantissa with digits carries its sign into a zero result.
    void signOfZero_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("negative");
        newRow("-0") << QByteArray("-0") << true;
        newRow("-0.000e5") << QByteArray("-0.000e5") << true;
        // -1e-400 underflows to zero yet keeps the minus of its mantissa.
        newRow("-1e-400") << QByteArray("-1e-400") << true;
        newRow("0") << QByteArray("0") << false;
        // A sign with no mantissa digit after it yields +0.
        newRow("minus alone") << QByteArray("-") << false;
        newRow("minus point") << QByteArray("-.") << false;
        newRow("minus word") << QByteArray("-abc") << false;
    }
    // -0.0 equals 0.0, so std::signbit is what tells the two zeros apart.
    void signOfZero() {
        QFETCH(QByteArray, input);
        QFETCH(bool, negative);
        const double v = TextToNumber(text(input));
        QCOMPARE(v, 0.0);
        QCOMPARE(std::signbit(v), negative);
    }

    // Only the integer digits are read, under the same skipping, folding and sign rules. Reading
    // stops at '.', 'e' or any other byte, and a result past the 64-bit range is held at the
    // qint64 limit of its sign.
    void textToInteger_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<qint64>("value");
        const QByteArray nines(30, '9');
        newRow("plain") << QByteArray("123") << qint64(123);
        newRow("spaces, minus") << QByteArray("  -45") << qint64(-45);
        newRow("plus") << QByteArray("+7") << qint64(7);
        newRow("fraction") << QByteArray("12.9") << qint64(12);
        // The exponent is not applied: reading stops at 'e'.
        newRow("exponent") << QByteArray("1e3") << qint64(1);
        newRow("empty") << QByteArray() << qint64(0);
        newRow("abc") << QByteArray("abc") << qint64(0);
        newRow("--5") << QByteArray("--5") << qint64(0);
        newRow("space after sign") << QByteArray("- 5") << qint64(0);
        newRow("hex") << QByteArray("0x10") << qint64(0);
        newRow("full-width") << QByteArray("１２") << qint64(12);
        newRow("full-width minus") << QByteArray("－１２") << qint64(-12);
        newRow("ideographic space") << QByteArray("　8") << qint64(8);
        newRow("int32 max") << QByteArray("2147483647") << qint64(2147483647);
        // The range is 64 bits, not 32: 2147483648 comes back whole.
        newRow("past int32 max") << QByteArray("2147483648") << qint64(2147483648);
        newRow("int32 min") << QByteArray("-2147483648") << qint64(-2147483648);
        newRow("3000000000") << QByteArray("3000000000") << qint64(3000000000);
        newRow("2^32") << QByteArray("4294967296") << qint64(4294967296);
        newRow("99999999999") << QByteArray("99999999999") << qint64(99999999999);
        newRow("int64 max") << QByteArray("9223372036854775807")
                            << std::numeric_limits<qint64>::max();
        newRow("past int64 max") << QByteArray("9223372036854775808")
                                 << std::numeric_limits<qint64>::max();
        newRow("int64 min") << QByteArray("-9223372036854775808")
                            << std::numeric_limits<qint64>::min();
        // One past the lowest qint64 is held at the lowest.
        newRow("past int64 min") << QByteArray("-9223372036854775809")
                                 << std::numeric_limits<qint64>::min();
        newRow("thirty 9s") << nines << std::numeric_limits<qint64>::max();
        newRow("minus thirty 9s") << "-" + nines << std::numeric_limits<qint64>::min();
        // Forty leading zeros add nothing, so they cannot push the value toward the limit.
        newRow("leading zeros") << QByteArray(40, '0') + "17" << qint64(17);
    }
    void textToInteger() {
        QFETCH(QByteArray, input);
        QFETCH(qint64, value);
        QCOMPARE(TextToInteger(text(input)), value);
    }

    // The same reading on the text as it is: only what folding would have
    // changed reads otherwise.
    void leadingInteger_data() {
        // Without folding, a full-width digit, minus or ideographic space starts with a lead byte.
        // As the first byte it gives 0, after "1" it ends the run at 1, and a lead cut off after
        // "3" leaves 3.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<qint64>("value");
        newRow("spaces, minus, unit") << QByteArray(" \t-45kg") << qint64(-45);
        newRow("plus") << QByteArray("+7") << qint64(7);
        newRow("fraction") << QByteArray("12.9") << qint64(12);
        newRow("space after sign") << QByteArray("- 5") << qint64(0);
        newRow("full-width digits") << QByteArray("１２") << qint64(0);
        newRow("full-width minus") << QByteArray("－12") << qint64(0);
        newRow("ideographic space") << QByteArray("　8") << qint64(0);
        newRow("full-width digit ends the run") << QByteArray("1２") << qint64(1);
        newRow("lead byte cut off") << QByteArray("3\xB3") << qint64(3);
        newRow("thirty 9s") << QByteArray(30, '9') << std::numeric_limits<qint64>::max();
        newRow("minus thirty 9s") << "-" + QByteArray(30, '9')
                                  << std::numeric_limits<qint64>::min();
    }
    void leadingInteger() {
        QFETCH(QByteArray, input);
        QFETCH(qint64, value);
        QCOMPARE(::leadingInteger(text(input)), value);
    }

    // NumberToText rounds to 13 significant digits and drops trailing zeros and a bare point. A
    // rounded value from 0.0001 up to below 10^13 in size is written plainly, so 1/3 shows as
    // 0.3333333333333. Anything else takes the exponent form with a signed exponent of at least
    // three digits, so 0.00001 shows as 1e-005. Zero of either sign is 0.
    void numberToText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("shown");
        // 100/30 is 3.3333…, and 13 significant digits leave twelve 3s after the point.
        newRow("100/30") << 100.0 / 30 << QByteArray("3.333333333333");
        newRow("1000/30") << 1000.0 / 30 << QByteArray("33.33333333333");
        newRow("3500/30") << 3500.0 / 30 << QByteArray("116.6666666667");
        newRow("1/3") << 1.0 / 3 << QByteArray("0.3333333333333");
        newRow("2/3") << 2.0 / 3 << QByteArray("0.6666666666667");
        newRow("0.1+0.2") << 0.1 + 0.2 << QByteArray("0.3");
        newRow("3000") << 3000.0 << QByteArray("3000");
        newRow("3000.5") << 3000.5 << QByteArray("3000.5");
        newRow("-5") << -5.0 << QByteArray("-5");
        newRow("1234567.891") << 1234567.891 << QByteArray("1234567.891");
        newRow("1e12") << 1e12 << QByteArray("1000000000000");
        newRow("9999999999999") << 9999999999999.0 << QByteArray("9999999999999");
        // 9999999999999.5 rounds at 13 digits to 10^13 and so moves to the exponent form.
        newRow("9999999999999.5") << 9999999999999.5 << QByteArray("1e+013");
        newRow("1e13") << 1e13 << QByteArray("1e+013");
        // Fifteen digits are cut to 13 and shown with the exponent +014.
        newRow("123456789012345") << 123456789012345.0 << QByteArray("1.234567890123e+014");
        newRow("0.0001") << 0.0001 << QByteArray("0.0001");
        newRow("0.000123456") << 0.000123456 << QByteArray("0.000123456");
        newRow("0.00001") << 0.00001 << QByteArray("1e-005");
        newRow("1.5e300") << 1.5e300 << QByteArray("1.5e+300");
        newRow("largest finite") << std::numeric_limits<double>::max()
                                 << QByteArray("1.797693134862e+308");
        newRow("smallest subnormal")
            << std::numeric_limits<double>::denorm_min() << QByteArray("4.940656458412e-324");
        // The trailing 5 of 1.2345678901235 is expected to round the last shown digit up to 4.
        newRow("17 digits first") << 1.2345678901235 << QByteArray("1.234567890124");
        newRow("zero") << 0.0 << QByteArray("0");
        newRow("negative zero") << -0.0 << QByteArray("0");
        newRow("+inf") << HUGE_VAL << QByteArray("1.#INF");
        newRow("-inf") << -HUGE_VAL << QByteArray("-1.#INF");
        newRow("longest text") << -1.2345678901234e-100 << QByteArray("-1.234567890123e-100");
        newRow("-0.00001234") << -0.00001234 << QByteArray("-1.234e-005");
        // 0.99999999999996 rounds at 13 digits to 1.
        newRow("carry in plain form") << 0.99999999999996 << QByteArray("1");
        // Rounding carries 0.000099999999999996 up to 0.0001, which lies in the plain range.
        newRow("carry to exponent form") << 0.000099999999999996 << QByteArray("0.0001");
        // 0.000099999999999 stays below 0.0001 after rounding, so it takes the exponent form with
        // the 11 significant digits left once trailing zeros drop.
        newRow("1e-5 boundary") << 0.000099999999999 << QByteArray("9.9999999999e-005");
        newRow("1e100") << 1e100 << QByteArray("1e+100");
        newRow("1e-300") << 1e-300 << QByteArray("1e-300");
    }
    void numberToText() {
        QFETCH(double, value);
        QFETCH(QByteArray, shown);
        QCOMPARE(bytes(NumberToText(value)), shown);
    }

    // NaNs are given by their bits, since their payload decides the text.
    void specialValues_data() {
        // All rows have every exponent bit set and a nonzero mantissa. With the sign set and only
        // the quiet bit set, the text is -1.#IND, while the same bits without the sign give
        // 1.#QNAN. Any other quiet NaN shows as 1.#QNAN or -1.#QNAN by its sign, and a clear quiet
        // bit gives 1.#SNAN or -1.#SNAN.
        QTest::addColumn<quint64>("bits");
        QTest::addColumn<QByteArray>("shown");
        newRow("negative default NaN") << Q_UINT64_C(0xFFF8000000000000) << QByteArray("-1.#IND");
        newRow("positive default NaN") << Q_UINT64_C(0x7FF8000000000000) << QByteArray("1.#QNAN");
        newRow("negative quiet payload")
            << Q_UINT64_C(0xFFF8000000000001) << QByteArray("-1.#QNAN");
        newRow("positive quiet payload") << Q_UINT64_C(0x7FFFFFFFFFFFFFFF) << QByteArray("1.#QNAN");
        newRow("positive signalling") << Q_UINT64_C(0x7FF0000000000001) << QByteArray("1.#SNAN");
        newRow("negative signalling") << Q_UINT64_C(0xFFF7FFFFFFFFFFFF) << QByteArray("-1.#SNAN");
    }
    void specialValues() {
        QFETCH(quint64, bits);
        QFETCH(QByteArray, shown);
        QCOMPARE(bytes(NumberToText(std::bit_cast<double>(bits))), shown);
    }

    // volatile makes the subtraction happen at run time, so the NaN shown is the one the processor
    // produces; the row expects the text of the negative default NaN.
    void infinityLessInfinity() {
        volatile double inf = HUGE_VAL;
        QCOMPARE(bytes(NumberToText(inf - inf)), QByteArray("-1.#IND"));
    }
};

// No application object is created.
QTEST_APPLESS_MAIN(TestNumberText)
#include "test_number_text.moc"

// The settings-file format as tables of texts: what a key reads as in a text
// and in a file's bytes (sections, keys, blanks, quotes, letter case, line
// ends, trail bytes that look like syntax, UTF-8 and UTF-16, the C text and
// the cut of a long value), and the text or bytes a write makes by the record
// rule, whatever the earlier value held.
#include <QtTest>
#include <optional>
#include <string>

#include "file_bytes.h"
#include "profile_text.h"
#include "row_name.h"
#include "settings_bytes.h"

namespace {

// The record as "保存" writes it.
QByteArray withRecord(const QByteArray& bytes, const std::string& value) {
    // Fixes the record's section and key, so every bytesWith row writes the same pair; tests that
    // save more than once feed its result back in as the next file, so each call starts from the
    // bytes the previous save left.
    return fromStd(profileBytesWith(text(bytes), "金额消费记录", "金额消费", value));
}

}  // namespace

// Each data function's rows feed the test method of the same name without "_data", and each QFETCH
// must name a column that the data function added, with the same type.
class TestProfileText : public QObject {
    Q_OBJECT

private slots:
    // Found or not: an empty value is a value, no key is none.
    void valueIn_data() {
        // Each row must supply its values with << in this column order; a row with a value of the
        // wrong type or count fails when the test runs.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("expected");
        // The lookup passes "A" and "K" for a text holding "[a]" and "k", so a match ignores ASCII
        // letter case; the blanks around "=" and the CRLF line end are left out of the value.
        newRow("letter case and blanks") << QByteArray("[a]\r\nk = v\r\n") << QByteArray("A")
                                         << QByteArray("K") << true << QByteArray("v");
        newRow("quotes keep their blanks") << QByteArray("[a]\nk=' v '") << QByteArray("a")
                                           << QByteArray("k") << true << QByteArray(" v ");
        // This row and the "not found" rows below all expect an empty QByteArray, so only the
        // found column tells an empty value from a missing key.
        newRow("empty value") << QByteArray("[a]\nk=") << QByteArray("a") << QByteArray("k") << true
                              << QByteArray();
        newRow("no section") << QByteArray("[b]\nk=1") << QByteArray("a") << QByteArray("k")
                             << false << QByteArray();
        newRow("no key") << QByteArray("[a]\nj=1") << QByteArray("a") << QByteArray("k") << false
                         << QByteArray();
        // A line with no "=" is not taken as a key line, even when its text is the key.
        newRow("line without equals sign")
            << QByteArray("[a]\nk") << QByteArray("a") << QByteArray("k") << false << QByteArray();
        newRow("empty text") << QByteArray() << QByteArray("a") << QByteArray("k") << false
                             << QByteArray();
    }
    void valueIn() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(bool, found);
        QFETCH(QByteArray, expected);
        // The test calls ::text because the QFETCH local named text hides the helper function of
        // the same name.
        const std::optional<std::string> value =
            profileValueIn(::text(text), ::text(section), ::text(key));
        QCOMPARE(value.has_value(), found);
        // value_or turns a missing value into an empty string, so not-found rows also check that
        // expected is empty.
        QCOMPARE(fromStd(value.value_or(std::string())), expected);
    }

    // A file's bytes in, the value as the platform call's buffer holds it out.
    void valueInBytes_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("defaultValue");
        QTest::addColumn<QByteArray>("expected");

        // Only the "found" row uses this text; the other rows spell out their own bytes.
        const QByteArray total("[保存]\r\n数据=3000\r\n");
        newRow("found") << total << QByteArray("保存") << QByteArray("数据") << QByteArray()
                        << QByteArray("3000");
        newRow("empty file") << QByteArray() << QByteArray("保存") << QByteArray("数据")
                             << QByteArray() << QByteArray();
        // A missing section gives back the default "d"; rows with an empty default cannot tell the
        // default from an empty value.
        newRow("missing section") << QByteArray("[其他]\r\n数据=1\r\n") << QByteArray("保存")
                                  << QByteArray("数据") << QByteArray("d") << QByteArray("d");
        newRow("missing key") << QByteArray("[保存]\r\n其他=1\r\n") << QByteArray("保存")
                              << QByteArray("数据") << QByteArray() << QByteArray();
        // The key sits under [其他], so it does not count for [保存], although it follows it in the
        // file.
        newRow("key of the next section")
            << QByteArray("[保存]\r\n[其他]\r\n数据=1\r\n") << QByteArray("保存")
            << QByteArray("数据") << QByteArray() << QByteArray();
        // A key line before the first section header belongs to no section, so it does not match.
        newRow("key before any section") << QByteArray("数据=1\r\n[保存]\r\n") << QByteArray("保存")
                                         << QByteArray("数据") << QByteArray() << QByteArray();
        // Section and key match across ASCII case both ways: "SaVe" and "sAVE", "ToTaL" and
        // "total".
        newRow("letter case") << QByteArray("[SaVe]\r\nToTaL=7\r\n") << QByteArray("sAVE")
                              << QByteArray("total") << QByteArray() << QByteArray("7");
        // 癆 is B0 41 and 癮 is B0 61: their trail bytes spell "A" and "a".
        newRow("trail bytes do not fold") << QByteArray("[s]\r\n\xB0\x41=1\r\n") << QByteArray("s")
                                          << QByteArray("\xB0\x61") << QByteArray() << QByteArray();
        // Spaces and tabs are trimmed around the brackets, the section name, the key and the
        // value, but not inside them, so "3000元" keeps all its bytes.
        newRow("blanks") << QByteArray(" \t[ 保存 ]\t\r\n  数据 \t=  3000元 \t\r\n")
                         << QByteArray("保存") << QByteArray("数据") << QByteArray()
                         << QByteArray("3000元");
        newRow("double quotes") << QByteArray("[s]\r\nk = \" 30 \" \r\n") << QByteArray("s")
                                << QByteArray("k") << QByteArray() << QByteArray(" 30 ");
        newRow("single quotes") << QByteArray("[s]\r\nk='吃'\r\n") << QByteArray("s")
                                << QByteArray("k") << QByteArray() << QByteArray("吃");
        // Quotes are removed only when the first and last characters are the same kind of quote;
        // here they differ, so the raw value is kept.
        newRow("unmatched quotes") << QByteArray("[s]\r\nk=\"30'\r\n") << QByteArray("s")
                                   << QByteArray("k") << QByteArray() << QByteArray("\"30'");
        // A single quote character is both first and last, yet it is kept, so removing quotes
        // needs at least two characters.
        newRow("lone quote") << QByteArray("[s]\r\nk=\"\r\n") << QByteArray("s") << QByteArray("k")
                             << QByteArray() << QByteArray("\"");
        // With no "=" the key is treated as missing, so the default "d" comes back.
        newRow("line without equals sign")
            << QByteArray("[保存]\r\n数据\r\n") << QByteArray("保存") << QByteArray("数据")
            << QByteArray("d") << QByteArray("d");
        // An empty value counts as found, so the default "d" is not used.
        newRow("empty value is no default")
            << QByteArray("[保存]\r\n数据=\r\n") << QByteArray("保存") << QByteArray("数据")
            << QByteArray("d") << QByteArray();
        // A line starting with ";" is a comment, so its key is not seen.
        newRow("comment") << QByteArray("[保存]\r\n;数据=1\r\n") << QByteArray("保存")
                          << QByteArray("数据") << QByteArray() << QByteArray();
        // Only the first "=" splits the key from the value; later ones stay in the value.
        newRow("equals sign in value") << QByteArray("[s]\r\nk=a=b\r\n") << QByteArray("s")
                                       << QByteArray("k") << QByteArray() << QByteArray("a=b");
        // "k" and "K" are the same key by case, and the first line wins.
        newRow("first of two keys") << QByteArray("[s]\r\nk=1\r\nK=2\r\n") << QByteArray("s")
                                    << QByteArray("k") << QByteArray() << QByteArray("1");
        // The first [s] has no k, so the lookup goes on to the second [s] block and finds 2 there.
        newRow("section given twice")
            << QByteArray("[s]\r\na=1\r\n[t]\r\n[s]\r\nk=2") << QByteArray("s") << QByteArray("k")
            << QByteArray() << QByteArray("2");
        // Bare LF line ends split lines like CRLF, so "其他=1" does not run into the value.
        newRow("LF lines") << QByteArray("[保存]\n数据=3000\n其他=1\n") << QByteArray("保存")
                           << QByteArray("数据") << QByteArray() << QByteArray("3000");
        // Bare CR ends lines as well.
        newRow("CR lines") << QByteArray("[保存]\r数据=3000\r其他=1\r") << QByteArray("保存")
                           << QByteArray("数据") << QByteArray() << QByteArray("3000");
        newRow("no line end at the end")
            << QByteArray("[保存]\r\n数据=3000") << QByteArray("保存") << QByteArray("数据")
            << QByteArray() << QByteArray("3000");
        // 乚 is 81 5D, 乕 is 81 5B, 乗 is 81 5C: "]", "[" and "\" as trail bytes.
        newRow("trail byte ] in a section name")
            << QByteArray("[a\x81\x5D]\r\nk=1\r\n") << QByteArray("a\x81\x5D") << QByteArray("k")
            << QByteArray() << QByteArray("1");
        newRow("trail byte [ in a key")
            << QByteArray("[s]\r\n\x81\x5B=1\r\n") << QByteArray("s") << QByteArray("\x81\x5B")
            << QByteArray() << QByteArray("1");
        newRow("trail byte \\ in a key and value")
            << QByteArray("[s]\r\n\x81\x5C=\x81\x5C\r\n") << QByteArray("s")
            << QByteArray("\x81\x5C") << QByteArray() << QByteArray("\x81\x5C");
        // 腯 is C4 5D: the name must not end at its trail byte.
        newRow("trail byte ] before the real one")
            << QByteArray("[\xC4\x5D]\r\nk=1\r\n") << QByteArray("\xC4\x5D") << QByteArray("k")
            << QByteArray() << QByteArray("1");
        // 10300 bytes go in and 10239 come out, so the value is cut to at most 10239 bytes; the
        // next row shows 10239 bytes are kept whole.
        newRow("value over the limit")
            << QByteArray("[s]\r\nk=") + QByteArray(10300, 'x') << QByteArray("s")
            << QByteArray("k") << QByteArray() << QByteArray(10239, 'x');
        newRow("value at the limit")
            << QByteArray("[s]\r\nk=") + QByteArray(10239, 'x') + "\r\n"
            << QByteArray("s") << QByteArray("k") << QByteArray() << QByteArray(10239, 'x');

        // The UTF-8, BOM, code page 936 and UTF-16 rows all pass the same section and key bytes
        // and expect the same value bytes, so the file's encoding is detected and the value comes
        // out in one encoding.
        newRow("UTF-8") << u8(u8"[保存]\r\n数据=3000元\r\n") << QByteArray("保存")
                        << QByteArray("数据") << QByteArray() << QByteArray("3000元");
        newRow("UTF-8 with BOM") << kBom + u8(u8"[保存]\r\n数据=3000元\r\n") << QByteArray("保存")
                                 << QByteArray("数据") << QByteArray() << QByteArray("3000元");
        newRow("code page 936 twin")
            << QByteArray("[\xB1\xA3\xB4\xE6]\r\n\xCA\xFD\xBE\xDD=3000\xD4\xAA\r\n")
            << QByteArray("保存") << QByteArray("数据") << QByteArray() << QByteArray("3000元");
        newRow("UTF-16 LE with BOM")
            << utf16(u"[保存]\r\n数据=3000元\r\n"_qs, false) << QByteArray("保存")
            << QByteArray("数据") << QByteArray() << QByteArray("3000元");
        newRow("UTF-16 BE with BOM")
            << utf16(u"[保存]\r\n数据=3000元\r\n"_qs, true) << QByteArray("保存")
            << QByteArray("数据") << QByteArray() << QByteArray("3000元");
        // A character outside the two-byte range comes out as the four bytes in the expected
        // column.
        newRow("UTF-16 beyond code page 936")
            << utf16(u"[s]\r\nk=\U00020000\r\n"_qs, false) << QByteArray("s") << QByteArray("k")
            << QByteArray() << QByteArray("\x95\x32\x82\x36");
        // A zero byte ends a C text, as it ends the platform call's buffer.
        newRow("UTF-16 U+0000 in the value")
            << utf16(u"[s]\r\nk=30"_qs + QChar(0) + u"00\r\n"_qs, false) << QByteArray("s")
            << QByteArray("k") << QByteArray() << QByteArray("30");
        // The literal is split so that "\0" is not read together with the "00" after it as one
        // octal escape, and the explicit length keeps the bytes after the zero.
        newRow("zero byte in the value")
            << QByteArray(
                   "[s]\r\nk=30\0"
                   "00\r\n",
                   13)
            << QByteArray("s") << QByteArray("k") << QByteArray() << QByteArray("30");
        // Cut within 10239 bytes at a character's end: 吃 would end at 10240.
        newRow("cut before a double-byte character")
            << QByteArray("[s]\r\nk=") + QByteArray(10238, 'x') + "吃饭" << QByteArray("s")
            << QByteArray("k") << QByteArray() << QByteArray(10238, 'x');
        // 10237 bytes plus the two bytes of 吃 make exactly 10239, so 吃 is kept and only 饭 is cut.
        newRow("double-byte character at the limit")
            << QByteArray("[s]\r\nk=") + QByteArray(10237, 'x') + "吃饭" << QByteArray("s")
            << QByteArray("k") << QByteArray() << QByteArray(10237, 'x') + "吃";
        // 10236 bytes plus the four-byte character would make 10240, so the whole character is
        // dropped rather than split.
        newRow("cut before a four-byte character")
            << QByteArray("[s]\r\nk=") + QByteArray(10236, 'x') + "\x95\x32\x82\x36"
            << QByteArray("s") << QByteArray("k") << QByteArray() << QByteArray(10236, 'x');
        // The BOM at the start does not stop an ASCII-only section header from matching.
        newRow("BOM before ASCII")
            << kBom + "[save]\r\ntotal=5\r\n"
            << QByteArray("save") << QByteArray("total") << QByteArray() << QByteArray("5");
        // With no bytes the default is returned, but it is cut too: 10238 plus the two bytes of 吃
        // makes 10240, so 吃 is dropped.
        newRow("no bytes, default cut likewise")
            << QByteArray() << QByteArray("s") << QByteArray("k") << QByteArray(10238, 'x') + "吃"
            << QByteArray(10238, 'x');
    }
    // The default is passed as the fourth argument; rows with an empty default leave that column
    // empty.
    void valueInBytes() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, defaultValue);
        QFETCH(QByteArray, expected);
        QCOMPARE(
            fromStd(profileValueInBytes(text(file), text(section), text(key), text(defaultValue))),
            expected);
    }

    // The text layer alone, as its contract shows it.
    void textWith_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");
        // An empty text gets the section header and the key line, each ended by CRLF.
        newRow("empty text") << QByteArray() << QByteArray("v") << QByteArray("[a]\r\nk=v\r\n");
        // The old value runs to the end of the text, so the "[b]" line after it is replaced along
        // with the "1".
        newRow("key replaced to the end") << QByteArray("[a]\r\nk=1\r\n[b]\r\n") << QByteArray("3")
                                          << QByteArray("[a]\r\nk=3\r\n");
        // The text has no final line end, so "\r\n" is added after "j=1" before the new section;
        // the existing LF stays as it is.
        newRow("new section after an open line")
            << QByteArray("[b]\nj=1") << QByteArray() << QByteArray("[b]\nj=1\r\n[a]\r\nk=\r\n");
        newRow("new key in the last section") << QByteArray("[a]\r\nj=1\r\n") << QByteArray("v")
                                              << QByteArray("[a]\r\nj=1\r\nk=v\r\n");
        // The section [a] is not last, so its lines move behind [b], keeping their LF ends, and
        // only the new key line uses CRLF.
        newRow("section moved to the end") << QByteArray("[a]\nj=1\n[b]\nx=2") << QByteArray("v")
                                           << QByteArray("[b]\nx=2\r\n[a]\nj=1\nk=v\r\n");
        // Unlike the bytes of a file, a text is taken as it is.
        newRow("zero byte kept") << QByteArray() << QByteArray("v\0w", 3)
                                 << QByteArray("[a]\r\nk=v\0w\r\n", 12);
    }
    // Section "a" and key "k" are fixed, so the rows vary only the text and the value.
    void textWith() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        QCOMPARE(fromStd(profileTextWith(::text(text), "a", "k", ::text(value))), expected);
    }

    // A file's bytes in, the bytes a save of the record leaves out.
    void bytesWith_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected");

        newRow("new file") << QByteArray() << QByteArray("吃饭：12")
                           << QByteArray("[金额消费记录]\r\n金额消费=吃饭：12\r\n");
        newRow("empty file") << QByteArray() << QByteArray("1")
                             << QByteArray("[金额消费记录]\r\n金额消费=1\r\n");
        newRow("empty value") << QByteArray() << QByteArray()
                              << QByteArray("[金额消费记录]\r\n金额消费=\r\n");
        // Line ends inside the value are written as they are, and one CRLF is added after it, so a
        // value ending in "余额" ends the file with "余额\r\n".
        newRow("lines of the value")
            << QByteArray() << QByteArray("吃饭：12\r\n购物：3\r\n\r\n余额")
            << QByteArray(
                   "[金额消费记录]\r\n金额消费=吃饭：12\r\n购物："
                   "3\r\n\r\n余额\r\n");
        newRow("new section after an open last line")
            << QByteArray("[保存]\r\n数据=3000") << QByteArray("v")
            << QByteArray("[保存]\r\n数据=3000\r\n[金额消费记录]\r\n金额消费=v\r\n");
        // New lines are always written with CRLF, even into a file whose other lines end with LF.
        newRow("new section in an LF file")
            << QByteArray("[a]\nb=1\n\n") << QByteArray("v")
            << QByteArray("[a]\nb=1\n\n[金额消费记录]\r\n金额消费=v\r\n");
        newRow("new key in the last section")
            << QByteArray("[a]\r\nb=2\r\n[金额消费记录]\r\n其他=1\r\n\r\n") << QByteArray("v")
            << QByteArray("[a]\r\nb=2\r\n[金额消费记录]\r\n其他=1\r\n\r\n金额消费=v\r\n");
        // The key goes last, so its next value can run to the file's end;
        // its section moves there with it rather than coming twice.
        newRow("new key where its section is not the last")
            << QByteArray("[金额消费记录]\r\n其他=1\r\n\r\n[a]\r\nb=2\r\n") << QByteArray("v")
            << QByteArray("[a]\r\nb=2\r\n[金额消费记录]\r\n其他=1\r\n\r\n金额消费=v\r\n");
        // Only the last block of the record's section moves to the end; the first block stays in
        // place, and "d=4" gets "\r\n" because it had no line end.
        newRow("new key, its section twice and not last, no line end")
            << QByteArray("[金额消费记录]\nx=1\n[a]\nb=2\n[金额消费记录]\ny=3\n[c]\nd=4")
            << QByteArray("v")
            << QByteArray(
                   "[金额消费记录]\nx=1\n[a]\nb=2\n[c]\nd=4\r\n[金额消费记录]\ny=3\n金额消费="
                   "v\r\n");
        newRow("one-line value replaced")
            << QByteArray("[a]\r\nb=2\r\n[金额消费记录]\r\n金额消费=旧\r\n") << QByteArray("新")
            << QByteArray("[a]\r\nb=2\r\n[金额消费记录]\r\n金额消费=新\r\n");
        // Every line of the old value, blank lines included, is replaced by the new value.
        newRow("multi-line value replaced")
            << QByteArray("[a]\r\nb=2\r\n[金额消费记录]\r\n金额消费=旧1\r\n旧2\r\n\r\n旧3\r\n")
            << QByteArray("新1\r\n新2")
            << QByteArray("[a]\r\nb=2\r\n[金额消费记录]\r\n金额消费=新1\r\n新2\r\n");
        // The rule of docs/behaviour.md: from the key line to the file's end
        // is the earlier value, whatever its lines look like.
        newRow("earlier value with a section line")
            << QByteArray("[金额消费记录]\r\n金额消费=一\r\n[备注]\r\n旧尾巴\r\n")
            << QByteArray("第二") << QByteArray("[金额消费记录]\r\n金额消费=第二\r\n");
        newRow("earlier value with its own section and key lines")
            << QByteArray(
                   "[金额消费记录]\r\n金额消费=一\r\n[金额消费记录]\r\n金额消费=二\r\n[a]\r\nb=1")
            << QByteArray("第二") << QByteArray("[金额消费记录]\r\n金额消费=第二\r\n");
        // The [a] section after the key is taken as part of the old value and removed.
        newRow("lines after the record are part of it")
            << QByteArray("[金额消费记录]\r\n金额消费=旧\r\n[a]\r\nb=2\r\n") << QByteArray("新")
            << QByteArray("[金额消费记录]\r\n金额消费=新\r\n");
        newRow("multi-line value at the end replaced")
            << QByteArray("[金额消费记录]\r\n金额消费=旧1\r\n旧2\r\n旧3") << QByteArray("新")
            << QByteArray("[金额消费记录]\r\n金额消费=新\r\n");
        // The section line is kept byte for byte, but the key line is rewritten as plain
        // "key=value" with no blanks.
        newRow("names in another case and blanks")
            << QByteArray("[ 金额消费记录 ]\r\n  金额消费 = 旧\r\n") << QByteArray("新")
            << QByteArray("[ 金额消费记录 ]\r\n金额消费=新\r\n");
        // Comments, blank lines, lone CR and LF ends, quotes and trail bytes that look like
        // brackets all pass through unchanged; only the key line and what follows it change.
        newRow("other lines kept byte for byte")
            << QByteArray(
                   ";note\n  x = 1 \n[a]\rb = "
                   "\"2\"\r\n\t\r\n[c]\n乚\x81\x5D\n[金额消费记录]\n其他=1\n金额消费=旧\r\n")
            << QByteArray("新")
            << QByteArray(
                   ";note\n  x = 1 \n[a]\rb = "
                   "\"2\"\r\n\t\r\n[c]\n乚\x81\x5D\n[金额消费记录]\n其他=1\n金额消费=新\r\n");
        // A C text ends at its zero byte; the file never holds one.
        newRow("zero byte ends the value") << QByteArray() << QByteArray("吃饭\0后面", 9)
                                           << QByteArray("[金额消费记录]\r\n金额消费=吃饭\r\n");
        // The BOM and UTF-8 encoding of the file are kept, and the new lines are written in UTF-8.
        newRow("UTF-8 file stays UTF-8")
            << kBom + u8(u8"[保存]\r\n数据=3000\r\n") << QByteArray("吃饭：12")
            << kBom + u8(u8"[保存]\r\n数据=3000\r\n[金额消费记录]\r\n金额消费=吃饭：12\r\n");
    }
    void bytesWith() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        // The value passes through text before writing, so the zero-byte row shows where a C text
        // ends.
        QCOMPARE(withRecord(file, text(value)), expected);
    }

    // UTF-16 files stay UTF-16 of their byte order, byte-order mark kept.
    void bytesWithUtf16_data() {
        QTest::addColumn<bool>("bigEndian");
        newRow("little-endian") << false;
        newRow("big-endian") << true;
    }
    void bytesWithUtf16() {
        QFETCH(bool, bigEndian);
        // The written value holds a line that looks like a section header; the write still keeps
        // it as part of the record.
        const QByteArray after =
            withRecord(utf16(u"[保存]\r\n数据=3000\r\n"_qs, bigEndian), "吃饭：12\r\n[备注]");
        QCOMPARE(
            after,
            utf16(u"[保存]\r\n数据=3000\r\n[金额消费记录]\r\n金额消费=吃饭：12\r\n[备注]\r\n"_qs,
                  bigEndian));
        // Reading stops at the end of the key line, so only the first line of the record comes
        // back, not "[备注]".
        QCOMPARE(fromStd(profileValueInBytes(text(after), "金额消费记录", "金额消费")),
                 QByteArray("吃饭：12"));
    }

    // Records of different lengths, each replacing the last: the text ends
    // with the last record only, the other section untouched.
    void tenSavesLeaveOneRecord() {
        // The start section is not the record's section, so each save must leave it unchanged.
        const QByteArray start("[保存]\r\n数据=1000\r\n");
        QByteArray file = start;
        std::string record;
        for (int save = 0; save < 10; ++save) {
            record.clear();
            // (save * 7) % 5 + 1 gives between 1 and 5 lines: save 0 writes 1 line, save 1 writes
            // 3, and save 9 writes 4; the lines switch between "吃饭：N" and "[备注N]".
            for (int line = 0; line < (save * 7) % 5 + 1; ++line)
                record += (line % 2 ? "[备注" : "吃饭：") + std::to_string(save * 10 + line) +
                          (line % 2 ? "]\r\n" : "\r\n");
            file = withRecord(file, record);
        }
        // The record already ends with CRLF and the write adds another, so the file ends with a
        // blank line; only the record of save 9 is left.
        QCOMPARE(file, start + "[金额消费记录]\r\n金额消费=" + fromStd(record) + "\r\n");
        // After ten saves the first section is still readable with its first value.
        QCOMPARE(fromStd(profileValueInBytes(text(file), "保存", "数据")), QByteArray("1000"));
    }

    // Whatever the earlier value held, a second save leaves the text as a
    // first save of the second value would: one record.
    void savingTwiceLeavesOneRecord_data() {
        QTest::addColumn<QByteArray>("earlier");
        // Each earlier value holds something that a reader might take as file syntax.
        newRow("a note in brackets") << QByteArray("吃饭：12\r\n[备注]\r\n旧尾巴");
        newRow("the record's own section and key")
            << QByteArray("[金额消费记录]\r\n金额消费=假的\r\n");
        newRow("another file's section") << QByteArray("[保存]\r\n数据=5");
        // Holds blank lines, lone brackets, an empty section name, a comment holding a section and
        // a line that is only "=".
        newRow("blank and bracket lines") << QByteArray("\r\n\r\n  [\r\n]\r\n[]\r\n;[x]\r\n=\r\n");
        newRow("lone CR and LF") << QByteArray("a\rb\nc\r\n\r[备注]\r");
        // An empty earlier value still leaves an empty record that the second save replaces.
        newRow("empty") << QByteArray();
    }
    void savingTwiceLeavesOneRecord() {
        QFETCH(QByteArray, earlier);
        const QByteArray start("[保存]\r\n数据=1000\r\n");
        // The first save writes the earlier value; the second must leave exactly what a single
        // save of "第二" on the start would leave.
        QCOMPARE(withRecord(withRecord(start, text(earlier)), "第二"),
                 start + "[金额消费记录]\r\n金额消费=第二\r\n");
    }
};

// The tests need no application object; the moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_APPLESS_MAIN(TestProfileText)
#include "test_profile_text.moc"
